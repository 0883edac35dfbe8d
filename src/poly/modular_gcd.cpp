// The modular gcd methods.
//
// Images modulo a prime are computed by the gcd driver itself, in the ground ring Z/p borrowed for
// the purpose (PrimeImageRing). Combining images, by the Chinese remainder theorem over the
// integers or by interpolation in a variable over Z/p, works on flat arrays of terms: the packed
// monomial keys of packed_terms.h, in decreasing order, with one word (or one GMP integer) per
// term; only the finished polynomial goes back into nodes.
//
// Every gcd these methods return has been proved by exact division of both operands: a prime or an
// evaluation point that is unlucky, or a combination that merely stopped changing, can make a
// wrong candidate, and the proof turns it down (the method then goes on or gives up).
#include "poly/modular_gcd.h"

#include <gmp.h>

#include <algorithm>
#include <map>
#include <bit>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "numbers/integer/random.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "numbers/tables/startup_tables.h"
#include "poly/gcd_helpers.h"
#include "poly/dense_modular.h"
#include "poly/packed_terms.h"
#include "poly/residue_words.h"
#include "poly/poly_arith.h"
#include "poly/poly_divide.h"
#include "poly/poly_gcd.h"
#include "poly/term_list.h"
#include "poly/uni_gcd_dense.h"

namespace zandrel {

using packed::CanonicalBuilder;
using packed::KeyShape;

// ---- The borrowed ground ring ---------------------------------------------------------------------

PrimeImageRing::PrimeImageRing(int32_t p)
    : wordMode_(WordMode),
      modularRing_(ModularRing),
      finiteField_(FiniteField),
      gf256_(GF256),
      gf65536_(GF65536),
      prime_(ModulusIsPrime),
      modulus_(Modulus) {
  WordMode = true;
  ModularRing = true;
  FiniteField = GF256 = GF65536 = false;
  ModulusIsPrime = true;
  Modulus = p;
}

PrimeImageRing::~PrimeImageRing() {
  WordMode = wordMode_;
  ModularRing = modularRing_;
  FiniteField = finiteField_;
  GF256 = gf256_;
  GF65536 = gf65536_;
  ModulusIsPrime = prime_;
  Modulus = modulus_;
}

namespace {

// |n| mod p for a rational-form n, and n mod p in 0..p-1.
// (Every prime of these methods is below 2^27: r 2^28 + d fits in 64 bits.)
uint32_t MagnitudeModPrime(const Number& n, uint32_t p) {
  if (n.count == 1) return static_cast<uint32_t>(n.digits[0] < 0 ? -n.digits[0] : n.digits[0]) % p;
  const ResidueWords words(p);
  uint64_t r = 0;
  for (int32_t i = n.count - 1; i >= 0; --i) {
    const int32_t d = n.digits[i];
    r = words.Reduce((r << kDigitBits) + static_cast<uint32_t>(d < 0 ? -d : d));
  }
  return static_cast<uint32_t>(r);
}

uint32_t NumberModPrime(const Number& n, uint32_t p) {
  const uint32_t r = MagnitudeModPrime(n, p);
  return r != 0 && n.digits[n.count - 1] < 0 ? p - r : r;
}

bool DividesLeadingNumber(int32_t p, const PolyNode* a) {
  return MagnitudeModPrime(LeadingNumber(a), static_cast<uint32_t>(p)) == 0;
}

// The inverse of a modulo the prime p (a not divisible by p), independent of the ground ring.
uint32_t InverseModPrime(uint32_t a, uint32_t p) {
  int64_t r0 = p, r1 = a % p, s0 = 0, s1 = 1;
  while (r1 != 0) {
    const int64_t q = r0 / r1;
    std::tie(r0, r1) = std::pair(r1, r0 - q * r1);
    std::tie(s0, s1) = std::pair(s1, s0 - q * s1);
  }
  return static_cast<uint32_t>(s0 < 0 ? s0 + p : s0);
}

void Message(bool extra, const std::string& text) {
  if (InformativeComments && (!extra || ExtraVerbosity)) WriteLine(text);
}

// ---- Flat polynomials ---------------------------------------------------------------------------

// Terms in decreasing key order with one word each (residues of the current ring).
struct WordTerms {
  std::vector<uint64_t> keys;
  std::vector<int32_t> words;
};

// The shape that holds every monomial of a, of b and of any of their divisors.
bool ShapeFor(KeyShape& shape, const PolyNode* a, const PolyNode* b, bool rational) {
  return packed::ShapeForProduct(shape, packed::ProfileOperand(a, rational), packed::ProfileOperand(b, rational));
}

// A word-mode polynomial as terms of the shape.
WordTerms PackWords(const PolyNode* p, const KeyShape& shape) {
  packed::PackedTerms packedTerms;
  packed::PackTerms(packedTerms, p, shape, 0);
  WordTerms terms;
  terms.keys = std::move(packedTerms.keys);
  terms.words.reserve(terms.keys.size());
  for (const Number* c : packedTerms.coefficients) terms.words.push_back(c->word);
  return terms;
}

// A rational-mode polynomial's residues modulo the prime as terms of the shape.
WordTerms PackResidues(const PolyNode* p, const KeyShape& shape, uint32_t prime) {
  packed::PackedTerms packedTerms;
  packed::PackTerms(packedTerms, p, shape, 0);
  WordTerms terms;
  for (size_t i = 0; i < packedTerms.keys.size(); ++i) {
    const uint32_t w = NumberModPrime(*packedTerms.coefficients[i], prime);
    if (w == 0) continue;
    terms.keys.push_back(packedTerms.keys[i]);
    terms.words.push_back(static_cast<int32_t>(w));
  }
  return terms;
}

// The word-mode polynomial of the terms (keys decreasing, words non-zero).
OwnedPoly BuildWords(const WordTerms& terms, const KeyShape& shape) {
  CanonicalBuilder builder(shape);
  for (size_t i = 0; i < terms.keys.size(); ++i) builder.AppendKey(terms.keys[i]).word = terms.words[i];
  return builder.Finish();
}

// Terms in any order, with repeated keys, as WordTerms: sorted, equal keys added, zeros dropped.
// Terms already in order (a value put in for the innermost variable keeps it) are not sorted.
WordTerms Collect(std::vector<std::pair<uint64_t, int32_t>>& raw) {
  const auto decreasing = [](const auto& x, const auto& y) { return x.first > y.first; };
  if (!std::is_sorted(raw.begin(), raw.end(), decreasing)) std::sort(raw.begin(), raw.end(), decreasing);
  WordTerms terms;
  for (size_t i = 0; i < raw.size();) {
    int32_t sum = 0;
    const uint64_t key = raw[i].first;
    for (; i < raw.size() && raw[i].first == key; ++i) sum = ModAdd(Modulus, sum, raw[i].second);
    if (sum != 0) {
      terms.keys.push_back(key);
      terms.words.push_back(sum);
    }
  }
  return terms;
}

// The exponent of the level at `depth` in a key.
uint64_t ExponentAt(const KeyShape& shape, int depth, uint64_t key) {
  return (key / shape.weight[depth]) % shape.radix[depth];
}

// The highest exponent of the variable at `depth` in the terms.
uint64_t DegreeIn(const WordTerms& p, const KeyShape& shape, int depth) {
  uint64_t degree = 0;
  for (uint64_t key : p.keys) degree = std::max(degree, ExponentAt(shape, depth, key));
  return degree;
}

// p with the variable at `depth` below its level replaced by the word c.
WordTerms EvaluateAt(const WordTerms& p, const KeyShape& shape, int depth, int32_t c) {
  const uint64_t top = DegreeIn(p, shape, depth);
  std::vector<int32_t> powers(top + 1, 1);
  for (uint64_t e = 1; e <= top; ++e) powers[e] = ModMul(powers[e - 1], c);
  std::vector<std::pair<uint64_t, int32_t>> raw;
  raw.reserve(p.keys.size());
  for (size_t i = 0; i < p.keys.size(); ++i) {
    const uint64_t e = ExponentAt(shape, depth, p.keys[i]);
    raw.emplace_back(p.keys[i] - e * shape.weight[depth], ModMul(p.words[i], powers[e]));
  }
  return Collect(raw);
}

// For each depth below p's level, whether p's variable there occurs in p.
void MarkOccurring(const PolyNode* p, int depth, std::vector<bool>& occurs) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) continue;
    if (p->exponent != 0) occurs[depth] = true;
    MarkOccurring(p->coefficient.poly, depth + 1, occurs);
  }
}

std::vector<bool> OccurringDepths(const PolyNode* p, int levels) {
  std::vector<bool> occurs(levels + 1, false);
  MarkOccurring(p, 0, occurs);
  return occurs;
}

// The highest exponent of the variable `depth` levels below p's.
int32_t DegreeAtDepth(const PolyNode* p, int depth) {
  int32_t degree = 0;
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) continue;
    degree = std::max(degree, depth == 0 ? p->exponent : DegreeAtDepth(p->coefficient.poly, depth - 1));
    if (depth == 0) break;
  }
  return degree;
}

// The coefficient of the leading power of p's variable: a polynomial one level down or a number.
const PolyNode* LeadingCoefficient(const PolyNode* p) { return p->isNumber ? p : p->coefficient.poly; }

}  // namespace

// ---- Images ------------------------------------------------------------------------------------------

OwnedPoly ReduceModPrime(const PolyNode* p) {
  TermList list;
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      NumberRecord c = NewNumberRecord();
      c->word = static_cast<int32_t>(NumberModPrime(*p->coefficient.number, static_cast<uint32_t>(Modulus)));
      list.AppendNumber(std::move(c));
    } else {
      list.AppendCoefficient(ReduceModPrime(p->coefficient.poly).release(), p->exponent);
    }
  }
  return OwnedPoly(list.Finish());
}

int OccurringVariables(PolyVar* var, const PolyNode* a, const PolyNode* b) {
  const int levels = PolyVarCount - var->level;
  const std::vector<bool> inA = OccurringDepths(a, levels), inB = OccurringDepths(b, levels);
  int count = 0;
  for (int depth = 0; depth <= levels; ++depth) count += inA[depth] || inB[depth];
  return count;
}

bool ProvedDivisor(PolyVar* var, const PolyNode* m, const PolyNode* n) {
  PolyNode* copy = CopyPoly(n);
  TrialFlags flags;
  flags.consumeN = true;
  flags.pretest = true;  // a point where m does not divide n ends the test early; no verdict is final
  const bool divides = trial_poly_divide_noq(flags, var, m, copy);
  GivePoly(copy);
  return divides;
}

// ---- The multi-modular gcd over the integers ------------------------------------------------------

namespace {

struct BigInt {
  mpz_t v;
  BigInt() { mpz_init(v); }
  BigInt(BigInt&& other) noexcept {
    mpz_init(v);
    mpz_swap(v, other.v);
  }
  BigInt& operator=(BigInt&& other) noexcept {
    mpz_swap(v, other.v);
    return *this;
  }
  ~BigInt() { mpz_clear(v); }
  BigInt(const BigInt&) = delete;
  BigInt& operator=(const BigInt&) = delete;
};

void MpzFromNumber(mpz_ptr out, const Number& n) {
  mp_limb_t* limbs = mpz_limbs_write(out, LimbsForDigits(n.count));
  const int32_t count = DigitsToLimbs(limbs, n.digits, n.count);
  mpz_limbs_finish(out, n.digits[n.count - 1] < 0 ? -count : count);
}

void NumberFromMpz(Number& n, mpz_srcptr z, std::vector<int32_t>& digits) {
  const auto limbs = static_cast<int32_t>(mpz_size(z));
  const auto count = static_cast<int32_t>(std::max<int64_t>(1, DigitsForLimbs(limbs)));
  digits.assign(static_cast<size_t>(count), 0);
  LimbsToDigits(digits.data(), count, mpz_limbs_read(z), limbs, mpz_sgn(z) < 0 ? -1 : 1);
  NumFromDigits(n, count, digits.data());
}

// The most base-2^28 digits of a number of p.
int32_t LargestDigitCount(const PolyNode* p) {
  int32_t most = 0;
  for (; p != nullptr; p = p->next) {
    most = std::max(most, p->isNumber ? p->coefficient.number->count : LargestDigitCount(p->coefficient.poly));
  }
  return most;
}

// The primes of the method: the primes just below the largest modulus from a random start, then the
// 16-bit primes. The larger the primes, the fewer images a gcd needs.
class PrimeSequence {
 public:
  PrimeSequence() : index_(74 - RandomWord15() % 64) {}
  // The next prime; 0 when both tables are used up.
  int32_t Next() {
    if (!sixteenBit_) {
      if (index_ <= kLargePrimeCount) return LargePrimes[index_++];
      sixteenBit_ = true;
      index_ = 1;
    }
    return index_ <= kBigPrimeCount ? BigPrimes[index_++] : 0;
  }

 private:
  int index_;
  bool sixteenBit_ = false;
};

bool Univariate(const PolyNode* p) { return AllCoefficientsNumbers(p); }

// The residues of a univariate rational-form polynomial, from the constant term up.
DensePoly DenseResidues(const PolyNode* p, uint32_t prime) {
  DensePoly dense(static_cast<size_t>(LevelDegree(p)) + 1, 0);
  for (; p != nullptr; p = p->next) {
    const Number& c = p->isNumber ? *p->coefficient.number : *p->coefficient.poly->coefficient.number;
    dense[p->isNumber ? 0 : static_cast<size_t>(p->exponent)] = NumberModPrime(c, prime);
  }
  return dense;
}

// ---- The gcd of flat polynomials over Z/p with numbers as leading coefficients ----
//
// For operands whose leading coefficients in the main variable x are numbers the gcd is monic in
// x, and so is its image at any value of another variable y; an image of too high a degree in x
// (an unlucky value) has a factor that the true one lacks. Images at successive values of y,
// computed the same way down to the univariate gcd on word arrays, are interpolated by Newton's
// form until one more value changes nothing or the degree bound in y is reached. The result is a
// candidate: the callers prove it, or use it as an image that a proof over the integers checks.

// The exponent of x in a term.
int32_t MainExponent(const KeyShape& shape, uint64_t key) { return static_cast<int32_t>(ExponentAt(shape, 0, key)); }

// The monic univariate gcd of terms that only involve x.
WordTerms UnivariateFlatGcd(const WordTerms& a, const WordTerms& b, const KeyShape& shape) {
  auto dense = [&](const WordTerms& p) {
    DensePoly d(static_cast<size_t>(MainExponent(shape, p.keys.front())) + 1, 0);
    for (size_t i = 0; i < p.keys.size(); ++i) d[static_cast<size_t>(MainExponent(shape, p.keys[i]))] = static_cast<uint32_t>(p.words[i]);
    return d;
  };
  DensePoly x = dense(a), y = dense(b);
  if (x.size() < y.size()) std::swap(x, y);
  DenseGcd(hgcd_cut, x, y, nullptr);
  DenseMakeMonic(x);
  WordTerms g;
  for (size_t e = x.size(); e-- > 0;) {
    if (x[e] == 0) continue;
    g.keys.push_back(e * shape.weight[0]);
    g.words.push_back(static_cast<int32_t>(x[e]));
  }
  return g;
}

// Newton's interpolation in the variable at `depth`, one value at a time.
class NewtonInterpolation {
 public:
  NewtonInterpolation(const KeyShape& shape, int depth) : shape_(shape), depth_(depth) {}

  // Forgets every value.
  void Reset() {
    basis_.clear();
    terms_.clear();
  }

  // Adds the image at y = c; whether the interpolant changed.
  bool Add(int32_t c, const WordTerms& image) {
    current_ = c;
    if (basis_.empty()) {
      basis_ = {WordNegate(c), 1};
      for (size_t i = 0; i < image.keys.size(); ++i) terms_[image.keys[i]] = {image.words[i]};
      return true;
    }
    const int32_t scale = ModInverse(Evaluate(basis_, c));
    bool changed = false;
    size_t j = 0;
    for (auto& [key, poly] : terms_) {
      while (j < image.keys.size() && image.keys[j] > key) Insert(image.keys[j], image.words[j], scale, changed), ++j;
      const int32_t v = j < image.keys.size() && image.keys[j] == key ? image.words[j++] : 0;
      changed |= Update(poly, v, scale);
    }
    for (; j < image.keys.size(); ++j) Insert(image.keys[j], image.words[j], scale, changed);
    for (auto& [key, poly] : pending_) terms_[key] = std::move(poly);
    pending_.clear();
    // basis := basis * (y - c)
    basis_.push_back(0);
    for (size_t k = basis_.size() - 1; k > 0; --k) basis_[k] = ModAdd(Modulus, basis_[k - 1], ModMul(basis_[k], WordNegate(c)));
    basis_[0] = ModMul(basis_[0], WordNegate(c));
    return changed;
  }

  // The interpolant as terms; false when a power of y lies beyond the shape.
  bool Result(WordTerms& result) const {
    std::vector<std::pair<uint64_t, int32_t>> raw;
    for (const auto& [key, poly] : terms_) {
      for (size_t e = 0; e < poly.size(); ++e) {
        if (poly[e] == 0) continue;
        if (e >= shape_.radix[depth_]) return false;
        raw.emplace_back(key + e * shape_.weight[depth_], poly[e]);
      }
    }
    result = Collect(raw);
    return true;
  }

 private:
  static int32_t Evaluate(const std::vector<int32_t>& poly, int32_t c) {
    int32_t value = 0;
    for (size_t k = poly.size(); k-- > 0;) value = ModAdd(Modulus, ModMul(value, c), poly[k]);
    return value;
  }
  // poly := poly + (v - poly(c)) / basis(c) * basis, `scale` being 1 / basis(c).
  bool Update(std::vector<int32_t>& poly, int32_t v, int32_t scale) const {
    const int32_t delta = ModMul(ModSub(Modulus, Evaluate(poly, current_), v), scale);
    if (delta == 0) return false;
    if (poly.size() < basis_.size()) poly.resize(basis_.size(), 0);
    for (size_t k = 0; k < basis_.size(); ++k) poly[k] = ModAdd(Modulus, poly[k], ModMul(delta, basis_[k]));
    return true;
  }
  void Insert(uint64_t key, int32_t v, int32_t scale, bool& changed) {
    std::vector<int32_t> poly;
    changed |= Update(poly, v, scale);
    pending_.emplace_back(key, std::move(poly));
  }

  const KeyShape& shape_;
  int depth_;
  std::vector<int32_t> basis_;  // the product of (y - c) over the values so far
  std::map<uint64_t, std::vector<int32_t>, std::greater<>> terms_;
  std::vector<std::pair<uint64_t, std::vector<int32_t>>> pending_;  // keys new in the image being added
  int32_t current_ = 0;                                             // the value being added
};

// The monic gcd in x of a and b (leading coefficients in x numbers) whose other variables are
// those at `depths`; false when the values run out or a power leaves the shape.
bool FlatGcd(const WordTerms& a, const WordTerms& b, const KeyShape& shape, std::vector<int> depths, WordTerms& g) {
  if (depths.empty()) {
    g = UnivariateFlatGcd(a, b, shape);
    return true;
  }
  const int depth = depths.back();
  depths.pop_back();
  const uint64_t bound = std::min(DegreeIn(a, shape, depth), DegreeIn(b, shape, depth));
  NewtonInterpolation interpolation(shape, depth);
  int32_t lowest = -1;
  uint64_t used = 0;
  int32_t c = 1 + Rand31() % std::max(1, Modulus / 2);
  for (int32_t tried = 0; tried < Modulus; ++tried, c = c + 1 == Modulus ? 0 : c + 1) {
    CheckInterrupt();
    WordTerms image;
    if (!FlatGcd(EvaluateAt(a, shape, depth, c), EvaluateAt(b, shape, depth, c), shape, depths, image)) return false;
    const int32_t degree = MainExponent(shape, image.keys.front());
    if (lowest >= 0 && degree > lowest) continue;
    if (degree < lowest || lowest < 0) {
      interpolation.Reset();
      lowest = degree;
      used = 0;
    }
    const bool changed = interpolation.Add(c, image);
    if ((!changed && used > 0) || ++used > bound) return interpolation.Result(g);
  }
  return false;
}

// The depths of the variables below the main one that occur in a or b.
std::vector<int> OtherVariables(const PolyNode* a, const PolyNode* b, int levels) {
  const std::vector<bool> inA = OccurringDepths(a, levels), inB = OccurringDepths(b, levels);
  std::vector<int> depths;
  for (int depth = 1; depth <= levels; ++depth) {
    if (inA[depth] || inB[depth]) depths.push_back(depth);
  }
  return depths;
}

bool NumberLeading(const PolyNode* p) { return p->isNumber || p->coefficient.poly->isNumber; }

// The monic gcd of the images of a and b modulo p, as terms of the shape; false when p lowers a
// degree. Univariate images go straight to the dense gcd on word arrays.
bool GcdImage(PolyVar* var, int32_t p, const PolyNode* a, const PolyNode* b, const KeyShape& shape,
              WordTerms& image) {
  PrimeImageRing ring(p);
  if (Univariate(a) && Univariate(b)) {
    DensePoly x = DenseResidues(a, static_cast<uint32_t>(p)), y = DenseResidues(b, static_cast<uint32_t>(p));
    if (x.back() == 0 || y.back() == 0) return false;
    if (x.size() < y.size()) std::swap(x, y);
    DenseGcd(hgcd_cut, x, y, nullptr);
    DenseMakeMonic(x);
    image.keys.clear();
    image.words.clear();
    for (size_t e = x.size(); e-- > 0;) {
      if (x[e] == 0) continue;
      image.keys.push_back(e);
      image.words.push_back(static_cast<int32_t>(x[e]));
    }
    return true;
  }
  // p divides neither leading number: the degrees in x stay.
  if (NumberLeading(a) && NumberLeading(b) &&
      FlatGcd(PackResidues(a, shape, static_cast<uint32_t>(p)), PackResidues(b, shape, static_cast<uint32_t>(p)),
              shape, OtherVariables(a, b, PolyVarCount - var->level), image)) {
    return true;
  }
  const OwnedPoly x = ReduceModPrime(a), y = ReduceModPrime(b);
  if (LevelDegree(x.get()) != LevelDegree(a) || LevelDegree(y.get()) != LevelDegree(b)) return false;
  PolyNode* g = nullptr;
  polygcd(var, false, true, false, g, x.get(), y.get());
  const OwnedPoly monic(g);
  image = PackWords(monic.get(), shape);
  return true;
}

// A polynomial over the integers known modulo M: its coefficients in the symmetric range.
class CrtCombination {
 public:
  CrtCombination() { mpz_set_ui(modulus_.v, 1); }

  bool Empty() const { return keys_.empty(); }
  uint64_t LeadingKey() const { return keys_.front(); }
  mpz_srcptr Modulus() const { return modulus_.v; }
  size_t Digits() const { return mpz_sizeinbase(modulus_.v, 2) / kDigitBits + 1; }
  bool UsesPrime(uint32_t p) const { return mpz_fdiv_ui(modulus_.v, p) == 0; }

  // Starts again from the image alone: c * (image words), lifted.
  void Restart(const WordTerms& image, uint32_t p, uint32_t scale) {
    keys_.clear();
    coefficients_.clear();
    mpz_set_ui(modulus_.v, 1);
    Fold(image, p, scale);
  }

  // Folds in scale * image modulo p in mixed-radix form; whether any coefficient changed.
  bool Fold(const WordTerms& image, uint32_t p, uint32_t scale) {
    const uint32_t inverse = InverseModPrime(static_cast<uint32_t>(mpz_fdiv_ui(modulus_.v, p)), p);
    std::vector<uint64_t> keys;
    std::vector<BigInt> coefficients;
    keys.reserve(std::max(keys_.size(), image.keys.size()));
    coefficients.reserve(keys.capacity());
    bool changed = false;
    size_t i = 0, j = 0;
    while (i < keys_.size() || j < image.keys.size()) {
      const bool mine = i < keys_.size() && (j == image.keys.size() || keys_[i] >= image.keys[j]);
      const bool theirs = j < image.keys.size() && (i == keys_.size() || image.keys[j] >= keys_[i]);
      const uint64_t key = mine ? keys_[i] : image.keys[j];
      BigInt c;
      if (mine) c = std::move(coefficients_[i++]);
      const uint64_t v = theirs ? uint64_t{static_cast<uint32_t>(image.words[j++])} * scale % p : 0;
      const uint64_t old = mpz_fdiv_ui(c.v, p);
      uint64_t delta = (v + p - old) % p * inverse % p;
      if (delta != 0) {
        changed = true;
        if (delta > p / 2) {
          mpz_submul_ui(c.v, modulus_.v, p - delta);
        } else {
          mpz_addmul_ui(c.v, modulus_.v, delta);
        }
      }
      if (mpz_sgn(c.v) != 0) {
        keys.push_back(key);
        coefficients.push_back(std::move(c));
      }
    }
    keys_ = std::move(keys);
    coefficients_ = std::move(coefficients);
    mpz_mul_ui(modulus_.v, modulus_.v, p);
    return changed;
  }

  // The primitive polynomial of the coefficients, with a positive leading number (rational mode).
  OwnedPoly Primitive(const KeyShape& shape) const {
    BigInt content;
    for (const BigInt& c : coefficients_) mpz_gcd(content.v, content.v, c.v);
    if (mpz_sgn(coefficients_.front().v) < 0) mpz_neg(content.v, content.v);
    CanonicalBuilder builder(shape);
    BigInt quotient;
    std::vector<int32_t> digits;
    for (size_t i = 0; i < keys_.size(); ++i) {
      mpz_divexact(quotient.v, coefficients_[i].v, content.v);
      NumberFromMpz(builder.AppendKey(keys_[i]), quotient.v, digits);
    }
    return builder.Finish();
  }

 private:
  std::vector<uint64_t> keys_;
  std::vector<BigInt> coefficients_;
  BigInt modulus_;
};


// ---- Division proved by quotients modulo large primes (univariate) ----

// 1 / f mod x^k (f(0) non-zero) over Z/p, by Newton's iteration.
DensePoly SeriesInverse(uint32_t p, const DensePoly& f, size_t k) {
  const ResidueWords w(p);
  DensePoly g{InverseModPrime(f[0], p)}, fg, correction;
  for (size_t have = 1; have < k;) {
    const size_t next = std::min(2 * have, k);
    // g := g + g (1 - f g) mod x^next; 1 - f g vanishes below x^have.
    DensePoly head(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(std::min(f.size(), next)));
    DenseModularProduct(p, fg, head, g);
    fg.resize(next, 0);
    DensePoly error(next - have);
    for (size_t i = have; i < next; ++i) error[i - have] = w.Sub(0, fg[i]);
    while (!error.empty() && error.back() == 0) error.pop_back();
    DenseModularProduct(p, correction, g, error);
    g.resize(next, 0);
    for (size_t i = 0; i < correction.size() && have + i < next; ++i) g[have + i] = w.Add(g[have + i], correction[i]);
    have = next;
  }
  return g;
}

// The quotient n / d over Z/p when d divides n (deg n >= deg d, lc d a unit); false otherwise.
bool DenseExactQuotient(uint32_t p, const DensePoly& d, const DensePoly& n, DensePoly& quotient) {
  const size_t k = n.size() - d.size() + 1;
  DensePoly reversedN(n.rbegin(), n.rbegin() + static_cast<std::ptrdiff_t>(k));
  const DensePoly reversedD(d.rbegin(), d.rend());
  while (!reversedN.empty() && reversedN.back() == 0) reversedN.pop_back();
  DensePoly product;
  DenseModularProduct(p, product, reversedN, SeriesInverse(p, reversedD, k));
  product.resize(k, 0);
  quotient.assign(product.rbegin(), product.rend());
  while (!quotient.empty() && quotient.back() == 0) quotient.pop_back();
  DenseModularProduct(p, product, quotient, d);
  return product == n;
}

// The coefficients of a univariate rational-form polynomial as GMP integers, constant term first.
std::vector<BigInt> DenseIntegers(const PolyNode* p) {
  std::vector<BigInt> dense(static_cast<size_t>(LevelDegree(p)) + 1);
  for (; p != nullptr; p = p->next) {
    const Number& c = p->isNumber ? *p->coefficient.number : *p->coefficient.poly->coefficient.number;
    MpzFromNumber(dense[p->isNumber ? 0 : static_cast<size_t>(p->exponent)].v, c);
  }
  return dense;
}

size_t LargestBits(const std::vector<BigInt>& p) {
  size_t bits = 0;
  for (const BigInt& c : p) bits = std::max(bits, mpz_sizeinbase(c.v, 2));
  return bits;
}

DensePoly DenseModulo(const std::vector<BigInt>& p, uint32_t prime) {
  DensePoly dense(p.size());
  for (size_t i = 0; i < p.size(); ++i) dense[i] = static_cast<uint32_t>(mpz_fdiv_ui(p[i].v, prime));
  while (!dense.empty() && dense.back() == 0) dense.pop_back();
  return dense;
}

// Whether the univariate d (primitive, not constant) divides n over the integers. The quotients
// modulo large primes are combined into Q with d Q = n modulo their product M; once
// |d| |Q| min(len d, len Q) + |n| < M / 2 in the largest coefficients, d Q = n holds exactly. A
// prime modulo which d does not divide n disproves it.
bool ProvedUnivariateDivisor(const PolyNode* d, const PolyNode* n) {
  if (LevelDegree(n) < LevelDegree(d)) return false;
  const std::vector<BigInt> divisor = DenseIntegers(d), dividend = DenseIntegers(n);
  const size_t divisorBits = LargestBits(divisor), dividendBits = LargestBits(dividend);
  const size_t length = std::min(divisor.size(), dividend.size() - divisor.size() + 1);
  const auto lengthBits = static_cast<size_t>(std::bit_width(length));
  std::vector<BigInt> quotient(dividend.size() - divisor.size() + 1);
  BigInt modulus, scratch;
  mpz_set_ui(modulus.v, 1);
  for (int index = kLargePrimeCount; index > 0; --index) {
    CheckInterrupt();
    const auto p = static_cast<uint32_t>(LargePrimes[index]);
    if (mpz_fdiv_ui(divisor.back().v, p) == 0) continue;
    DensePoly q;
    if (!DenseExactQuotient(p, DenseModulo(divisor, p), DenseModulo(dividend, p), q)) return false;
    q.resize(quotient.size(), 0);
    const uint32_t inverse = InverseModPrime(static_cast<uint32_t>(mpz_fdiv_ui(modulus.v, p)), p);
    for (size_t i = 0; i < quotient.size(); ++i) {
      const uint64_t old = mpz_fdiv_ui(quotient[i].v, p);
      const uint64_t delta = (q[i] + p - old) % p * inverse % p;
      if (delta > p / 2) {
        mpz_submul_ui(quotient[i].v, modulus.v, static_cast<uint32_t>(p - delta));
      } else if (delta != 0) {
        mpz_addmul_ui(quotient[i].v, modulus.v, static_cast<uint32_t>(delta));
      }
    }
    mpz_mul_ui(modulus.v, modulus.v, p);
    const size_t productBits = divisorBits + LargestBits(quotient) + lengthBits;
    if (std::max(productBits, dividendBits) + 2 < mpz_sizeinbase(modulus.v, 2)) return true;
  }
  return false;
}

// Whether the primitive candidate divides n: by quotients modulo primes when both are univariate,
// else by trial division.
bool ProvedFactor(PolyVar* var, const PolyNode* candidate, const PolyNode* n) {
  if (Univariate(candidate) && Univariate(n)) return ProvedUnivariateDivisor(candidate, n);
  return ProvedDivisor(var, candidate, n);
}

// The value modulo the prime of a rational-form polynomial whose variable `depth` levels below the
// first takes the value point[depth].
uint32_t ValueModPrime(const PolyNode* p, size_t depth, const std::vector<uint32_t>& point, uint32_t prime) {
  const uint64_t x = point[depth];
  uint64_t value = 0;
  int32_t previous = -1;
  for (; p != nullptr; p = p->next) {
    const int32_t e = p->isNumber ? 0 : p->exponent;
    for (int32_t k = e; previous >= 0 && k < previous; ++k) value = value * x % prime;
    value += p->isNumber ? NumberModPrime(*p->coefficient.number, prime)
                         : ValueModPrime(p->coefficient.poly, depth + 1, point, prime);
    value %= prime;
    previous = e;
  }
  for (int32_t k = 0; k < previous; ++k) value = value * x % prime;
  return static_cast<uint32_t>(value);
}

// The univariate image modulo the prime of p with its older variables at the point.
DensePoly PointImage(const PolyNode* p, const std::vector<uint32_t>& point, uint32_t prime) {
  DensePoly dense(static_cast<size_t>(LevelDegree(p)) + 1, 0);
  for (; p != nullptr; p = p->next) {
    dense[p->isNumber ? 0 : static_cast<size_t>(p->exponent)] =
        p->isNumber ? NumberModPrime(*p->coefficient.number, prime) : ValueModPrime(p->coefficient.poly, 1, point, prime);
  }
  return dense;
}

// The degree of the gcd of the images of a and b modulo p with the older variables at random
// points (a bound of the true degree); -1 when no point kept the leading coefficients.
int32_t DegreeAtPoints(const PolyNode* a, const PolyNode* b, int32_t p) {
  const auto prime = static_cast<uint32_t>(p);
  std::vector<uint32_t> point(static_cast<size_t>(PolyVarCount) + 1, 0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (uint32_t& v : point) v = 2 + static_cast<uint32_t>(Rand31()) % (prime - 3);
    DensePoly x = PointImage(a, point, prime), y = PointImage(b, point, prime);
    if (x.back() == 0 || y.back() == 0) continue;
    if (x.size() < y.size()) std::swap(x, y);
    DenseGcd(hgcd_cut, x, y, nullptr);
    return DenseDegree(x);
  }
  return -1;
}

}  // namespace

ModularDegree ModularDegreeTest(const Number* primes, int count, PolyVar* var, const PolyNode* a,
                                const PolyNode* b) {
  ModularDegree result;
  for (int i = 0; i < count; ++i) {
    const int32_t p = primes[i].word;
    if (DividesLeadingNumber(p, a) || DividesLeadingNumber(p, b)) continue;
    result.ran = true;
    if (Univariate(a) && Univariate(b)) {
      WordTerms image;
      GcdImage(var, p, a, b, KeyShape{}, image);
      result.prime = p;
      result.degree = static_cast<int32_t>(image.keys.front());
      result.constant = result.degree == 0;
      result.exponents = std::move(image.keys);
      result.words = std::move(image.words);
      result.degreeZero = result.degree == 0;
      break;
    }
    // Only the degree is wanted: the older variables are given values as well. Whether a gcd free
    // of the variable is a number would take the whole image, and is left open.
    PrimeImageRing ring(p);
    result.degree = DegreeAtPoints(a, b, p);
    if (result.degree < 0) {
      const OwnedPoly x = ReduceModPrime(a), y = ReduceModPrime(b);
      PolyNode* g = nullptr;
      polygcd(var, false, true, false, g, x.get(), y.get());
      const OwnedPoly image(g);
      result.degree = LevelDegree(image.get());
      result.constant = IsConstant(image.get());
    }
    result.degreeZero = result.degree == 0;
    break;
  }
  return result;
}

bool BasicModMethod(PolyVar* var, PolyNode*& g, const PolyNode* a, const PolyNode* b, const ModularDegree* known) {
  KeyShape shape;
  if (!ShapeFor(shape, a, b, true)) return false;
  BigInt gamma, leading;
  MpzFromNumber(gamma.v, LeadingNumber(a));
  MpzFromNumber(leading.v, LeadingNumber(b));
  mpz_gcd(gamma.v, gamma.v, leading.v);
  const size_t digitBound = 4 * static_cast<size_t>(std::max(LargestDigitCount(a), LargestDigitCount(b)));
  PrimeSequence primes;
  CrtCombination result;
  WordTerms image;
  const bool univariate = Univariate(a) && Univariate(b);
  int used = 0;
  // The degree test's univariate image is the first: a and b are its operands divided by integers.
  const bool reuse = univariate && known != nullptr && known->prime != 0;
  for (;;) {
    CheckInterrupt();
    const int32_t p = reuse && used == 0 ? known->prime : primes.Next();
    if (p == 0) return false;
    if (DividesLeadingNumber(p, a) || DividesLeadingNumber(p, b) || result.UsesPrime(static_cast<uint32_t>(p))) {
      continue;
    }
    if (used > 10 && result.Digits() > digitBound) return false;
    if (reuse && used == 0) {
      image.keys = known->exponents;
      image.words = known->words;
    } else if (!GcdImage(var, p, a, b, shape, image)) {
      continue;
    }
    const auto prime = static_cast<uint32_t>(p);
    const auto scale = static_cast<uint32_t>(mpz_fdiv_ui(gamma.v, prime));
    // Whether the combination is worth proving now: the first image when gamma is small, any
    // univariate one (its proof is cheap and fails fast), else once one more prime changed nothing.
    bool ready;
    if (used++ == 0 || image.keys.front() < result.LeadingKey()) {
      // The first image, or one of lower degree than every image before: those were unlucky.
      ready = univariate || (used == 1 && 2 * scale < prime);
      result.Restart(image, prime, scale);
    } else if (image.keys.front() > result.LeadingKey()) {
      Message(true, " *** Alert. spurious factor in gcd. " + std::to_string(p) + " " +
                        std::to_string(MainExponent(shape, image.keys.front())) + " " +
                        std::to_string(MainExponent(shape, result.LeadingKey())));
      continue;
    } else {
      const bool gammaBelowModulus = mpz_cmp(gamma.v, result.Modulus()) < 0;
      const bool changed = result.Fold(image, prime, scale);
      ready = univariate || (!changed && gammaBelowModulus);
    }
    if (!ready) continue;
    if (result.Empty()) {
      InternalError(true, "Basic mod method. r is nil.");
      return false;
    }
    OwnedPoly candidate = result.Primitive(shape);
    // A constant image proves the primitive operands coprime.
    if (IsConstant(candidate.get()) ||
        (ProvedFactor(var, candidate.get(), b) && ProvedFactor(var, candidate.get(), a))) {
      Deliver(g, IsConstant(candidate.get()) ? ConstantPoly(1).release() : candidate.release());
      return true;
    }
  }
}

// ---- Evaluation and interpolation over Z/p ---------------------------------------------------------

namespace {

// Distinct points for the interpolation, spread at random over 0..p-1.
class PointSequence {
 public:
  // The next point, `left` more being needed; -1 when none is left.
  int32_t Next(int32_t left) {
    const int32_t room = Modulus - 1 - (last_ < 0 ? 0 : last_);
    const int32_t step = room / left;
    if (step <= 0) return -1;
    if (last_ < 0) {
      last_ = step == 1 ? 0 : 1 + Rand31() % step;
    } else {
      last_ += 1 + Rand31() % step;
    }
    return last_;
  }

 private:
  int32_t last_ = -1;
};

// g_c scaled so that its leading coefficient is lc_c (both at var's level); false when the
// division is not exact.
bool ScaleToLeading(PolyVar* var, OwnedPoly& g, const PolyNode* lc) {
  const OwnedPoly lcG(WrappedLeadingCoefficient(g.get()));
  OwnedPoly factor;
  if (IsConstant(lcG.get())) {
    PolyNode* q = nullptr;
    FastestPolyQuot(q, lcG.get(), lc);
    factor.reset(q);
  } else {
    bool failed = false;
    PolyNode* q = nullptr;
    poly_divide(failed, var, q, lcG.get(), lc);
    factor.reset(q);
    if (failed) return false;
  }
  UpdateOwned(g, [&](PolyNode*& x) { MultiplyBy(var, x, factor.get()); });
  return true;
}

// One attempt: the gcd of a and b through images at D + 1 values of the variable at `depth`.
bool sub_mod_multivar_Chinese(PolyVar* var, int depth, int32_t bound, OwnedPoly& g, const PolyNode* a,
                              const PolyNode* b) {
  KeyShape shape;
  if (!ShapeFor(shape, a, b, false)) return false;
  // l: the gcd of the leading coefficients, which the gcd's leading coefficient divides.
  PolyNode* raw = nullptr;
  polygcd(NextVar(var), false, true, false, raw, LeadingCoefficient(a), LeadingCoefficient(b));
  const OwnedPoly l(WrapOnce(raw));
  const bool scaled = !IsConstant(l.get());
  const int32_t needed = bound + DegreeAtDepth(l.get(), depth) + 1;
  const WordTerms aTerms = PackWords(a, shape), bTerms = PackWords(b, shape);
  const WordTerms lTerms = scaled ? PackWords(l.get(), shape) : WordTerms{};
  PointSequence sequence;
  NewtonInterpolation interpolation(shape, depth);
  int32_t collected = 0;
  int32_t lowest = -1;  // the lowest degree of an image so far: higher ones are unlucky
  while (collected < needed) {
    CheckInterrupt();
    const int32_t c = sequence.Next(needed - collected);
    if (c < 0) return false;
    const OwnedPoly x = BuildWords(EvaluateAt(aTerms, shape, depth, c), shape);
    const OwnedPoly y = BuildWords(EvaluateAt(bTerms, shape, depth, c), shape);
    if (LevelDegree(x.get()) != LevelDegree(a) || LevelDegree(y.get()) != LevelDegree(b)) continue;
    PolyNode* image = nullptr;
    polygcd(var, false, true, false, image, x.get(), y.get());
    OwnedPoly gc(image);
    if (scaled && !ScaleToLeading(var, gc, BuildWords(EvaluateAt(lTerms, shape, depth, c), shape).get())) continue;
    const int32_t degree = LevelDegree(gc.get());
    if (lowest >= 0 && degree > lowest) continue;
    if (degree < lowest) {
      interpolation.Reset();
      collected = 0;
    }
    lowest = degree;
    interpolation.Add(c, PackWords(gc.get(), shape));
    ++collected;
  }
  WordTerms combined;
  if (!interpolation.Result(combined)) return false;
  OwnedPoly result = BuildWords(combined, shape);
  if (scaled && !IsConstant(result.get()) && LevelDegree(result.get()) > 0) {
    // The factor l brought in, free of var's variable: the content.
    PolyNode* c = nullptr;
    content(false, false, var, c, result.get());
    const OwnedPoly wrapped(WrapOnce(c));
    if (!IsConstant(wrapped.get())) {
      bool failed = false;
      PolyNode* q = nullptr;
      poly_divide(failed, var, q, wrapped.get(), result.get());
      OwnedPoly quotient(q);
      if (failed) {
        Message(false, "poly divide retry, sub_multivar 2");
        return false;
      }
      result = std::move(quotient);
    }
  }
  if (LevelDegree(result.get()) == 0) result = ConstantPoly(1);
  UpdateOwned(result, MakeMonic);
  g = std::move(result);
  return true;
}

// Whether g is the gcd of primitive a and b: a constant, or proved to divide both.
bool Verified(PolyVar* var, const PolyNode* g, const PolyNode* a, const PolyNode* b) {
  return IsConstant(g) || (ProvedDivisor(var, g, a) && ProvedDivisor(var, g, b));
}

// p with the variables of its level and of the level `depth` below exchanged.
OwnedPoly SwapLevels(const PolyNode* p, int depth) {
  KeyShape shape;
  ShapeFor(shape, p, p, false);
  KeyShape swapped = shape;
  std::swap(swapped.radix[0], swapped.radix[depth]);
  swapped.box = 1;
  for (int k = swapped.levels - 1; k >= 0; --k) {
    swapped.weight[k] = swapped.box;
    swapped.box *= swapped.radix[k];
  }
  const WordTerms terms = PackWords(p, shape);
  std::vector<std::pair<uint64_t, int32_t>> raw;
  std::vector<uint32_t> exponents(shape.levels);
  for (size_t i = 0; i < terms.keys.size(); ++i) {
    shape.Decode(terms.keys[i], 0, exponents.data());
    std::swap(exponents[0], exponents[depth]);
    uint64_t key = 0;
    for (int k = 0; k < shape.levels; ++k) key += exponents[k] * swapped.weight[k];
    raw.emplace_back(key, terms.words[i]);
  }
  return BuildWords(Collect(raw), swapped);
}

// The gcd of a and b, whose leading coefficients in x are numbers, by the flat evaluation and
// interpolation in every other variable at once, when the candidate divides both.
bool FlatGcdProved(PolyVar* var, const PolyNode* a, const PolyNode* b, PolyNode*& g) {
  KeyShape shape;
  WordTerms terms;
  if (!ShapeFor(shape, a, b, false) ||
      !FlatGcd(PackWords(a, shape), PackWords(b, shape), shape, OtherVariables(a, b, PolyVarCount - var->level), terms)) {
    return false;
  }
  OwnedPoly candidate = BuildWords(terms, shape);
  if (!Verified(var, candidate.get(), a, b)) return false;
  Deliver(g, candidate.release());
  return true;
}

// Up to three attempts; the bound is raised after a candidate that is not the gcd and moved by
// `secondStep` before the second attempt after a failure.
bool Attempts(PolyVar* var, int depth, int32_t bound, int32_t secondStep, const char* pass, const char* verified,
              OwnedPoly& g, const PolyNode* a, const PolyNode* b) {
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (sub_mod_multivar_Chinese(var, depth, std::max(bound, 1), g, a, b)) {
      if (Verified(var, g.get(), a, b)) return true;
      Message(false, std::string(verified) + std::to_string(attempt));
      g.reset();
      ++bound;
    } else {
      Message(true, std::string(pass) + std::to_string(attempt));
      if (attempt == 1) bound += secondStep;
    }
  }
  return false;
}

}  // namespace

bool mod_multivar_Chinese(PolyVar* var, int32_t bound, PolyNode*& g, const PolyNode* a, const PolyNode* b) {
  const int32_t sizeA = WeightedSize(a), sizeB = WeightedSize(b);
  if (sizeA + sizeB <= 119 || (sizeA <= 94 && sizeB <= 94)) return false;
  const int levels = PolyVarCount - var->level;
  if (NumberLeading(a) && NumberLeading(b) && FlatGcdProved(var, a, b, g)) return true;
  const std::vector<bool> inA = OccurringDepths(a, levels), inB = OccurringDepths(b, levels);
  int depth = 1;
  while (depth <= levels && !inA[depth] && !inB[depth]) ++depth;
  if (depth > levels) return false;
  // The part of the gcd free of y is the gcd of the contents with respect to y.
  const int levelY = var->level + depth;
  PolyNode* raw = nullptr;
  general_content(var, raw, levelY, a);
  const OwnedPoly contentA(raw);
  raw = nullptr;
  general_content(var, raw, levelY, b);
  const OwnedPoly contentB(raw);
  raw = nullptr;
  polygcd(var, false, true, false, raw, contentA.get(), contentB.get());
  const OwnedPoly g0(raw);
  OwnedPoly x(CopyPoly(a)), y(CopyPoly(b));
  if (!IsConstant(g0.get())) {
    for (OwnedPoly* p : {&x, &y}) {
      bool failed = false;
      PolyNode* q = nullptr;
      poly_divide(failed, var, q, g0.get(), p->get());
      OwnedPoly quotient(q);
      if (failed) {
        Message(false, "mod multivar poly_divide retry");
        return false;
      }
      *p = std::move(quotient);
    }
    bound = std::max(bound - LevelDegree(g0.get()), 1);
  }
  OwnedPoly found;
  if (LevelDegree(x.get()) == 0 || LevelDegree(y.get()) == 0) {
    found = ConstantPoly(1);
  } else if (!Attempts(var, depth, bound, 1, "sub_mod_multivar_Chinese retry, 1 B, ",
                       "sub_mod_multivar_Chinese retry, 1 A, ", found, x.get(), y.get())) {
    const OwnedPoly xs = SwapLevels(x.get(), depth), ys = SwapLevels(y.get(), depth);
    const int32_t swappedBound = std::min(LevelDegree(xs.get()), LevelDegree(ys.get()));
    Message(false, "sub_mod_multivar_Chinese retry, swap levels " + std::to_string(swappedBound));
    OwnedPoly swappedGcd;
    if (!Attempts(var, depth, swappedBound, -1, "sub_mod_multivar_Chinese retry, 2 B, ",
                  "Sub_mod_multivar_Chinese retry, 2 A, ", swappedGcd, xs.get(), ys.get())) {
      Message(false, "*** Zandrel warning. mod_multivar_Chinese gave up, 4 passes. ");
      return false;
    }
    found = SwapLevels(swappedGcd.get(), depth);
    UpdateOwned(found, MakeMonic);
  }
  if (!IsConstant(g0.get())) UpdateOwned(found, [&](PolyNode*& p) { MultiplyBy(var, p, g0.get()); });
  UpdateOwned(found, MakeMonic);
  Deliver(g, found.release());
  return true;
}

// ---- Variables in one operand only ---------------------------------------------------------------

namespace {

// Values substituted for variables that occur in one operand only: a row chosen at random, the
// entry by level.
constexpr int kValueRows = 6;
constexpr int kValueColumns = 8;
constexpr int32_t kEvaluationValues[kValueRows][kValueColumns] = {
    {3, 5, 7, 11, 13, 17, 19, 23},       {29, 31, 37, 41, 43, 47, 53, 59},   {2, 9, 15, 21, 25, 27, 33, 35},
    {61, 67, 71, 73, 79, 83, 89, 97},   {4, 6, 8, 10, 12, 14, 16, 18},      {101, 103, 107, 109, 113, 127, 131, 137},
};

// p with the variable at `depth` replaced by a value of the table that keeps p's degree; the
// internal error when none does.
OwnedPoly SubstituteKeepingDegree(PolyVar* var, int depth, int row, const PolyNode* p, const char* failure) {
  KeyShape shape;
  ShapeFor(shape, p, p, false);
  const WordTerms terms = PackWords(p, shape);
  const int column = (var->level + depth) % kValueColumns;
  for (int r = 0; r < kValueRows; ++r) {
    const int32_t value = kEvaluationValues[(row + r) % kValueRows][column];
    OwnedPoly reduced = BuildWords(EvaluateAt(terms, shape, depth, FiniteField ? value : value % Modulus), shape);
    if (LevelDegree(reduced.get()) == LevelDegree(p)) return reduced;
  }
  InternalError(true, failure);
  return OwnedPoly(CopyPoly(p));
}

}  // namespace

bool find_missing_vars(PolyVar* var, OwnedPoly& a, OwnedPoly& b) {
  const int levels = PolyVarCount - var->level;
  const std::vector<bool> inA = OccurringDepths(a.get(), levels), inB = OccurringDepths(b.get(), levels);
  int onlyOne = 0;
  for (int depth = 1; depth <= levels; ++depth) onlyOne += inA[depth] != inB[depth];
  if (onlyOne <= 2) return false;
  const int row = RandomWord15() % kValueRows;
  for (int depth = 1; depth <= levels; ++depth) {
    if (inA[depth] == inB[depth]) continue;
    if (inA[depth]) {
      a = SubstituteKeepingDegree(var, depth, row, a.get(), "u deg changed, find_missing_vars, can't recover.");
    } else {
      b = SubstituteKeepingDegree(var, depth, row, b.get(), "v deg changed, find_missing_vars, can't recover.");
    }
  }
  return true;
}

}  // namespace zandrel
