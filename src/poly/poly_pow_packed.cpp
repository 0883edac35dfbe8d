// The graded power recurrence on packed terms (see poly_pow_packed.h). The terms of f and of the
// power are kept by total degree; the sum for each degree k is gathered in a hash table of
// accumulators keyed by packed monomial, divided by c k, and appended as the block of degree k.
// The canonical form is built once at the end, from all terms sorted by key.
#include "poly/poly_pow_packed.h"

#include <gmp.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <functional>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "numbers/integer/big_int.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/ground_ring.h"
#include "poly/packed_terms.h"

namespace zandrel {

namespace {

using namespace packed;

// ---- Coefficient arithmetic ------------------------------------------------------------------------
//
// Each arithmetic has Coef (a coefficient of f or of the power), Scaled (a coefficient of f times a
// weight of the recurrence), Acc (a sum of Scaled times Coef) and Divisor (c k, prepared).

// Machine words: coefficients of the power below 2^62 and sums below 2^126, as the caller proved.
class WordArith {
 public:
  using Coef = int64_t;
  using Scaled = Int128;
  using Acc = Int128;
  // The exact quotient by an odd divisor is the product by its inverse modulo 2^64; the power of
  // two is shifted out first.
  struct Divisor {
    int shift;
    uint64_t inverse;
  };

  Coef FromNumber(const Number& n) { return WordValue(n); }
  Coef Power(const Coef& c, int64_t n) {
    Coef power = 1;
    for (int64_t i = 0; i < n; ++i) power *= c;
    return power;
  }
  static void Scale(Scaled& s, int64_t weight, const Coef& c) { s = static_cast<Int128>(weight) * c; }
  static void Start(Acc& a, const Scaled& s, const Coef& g) { a = s * g; }
  static void Add(Acc& a, const Scaled& s, const Coef& g) { a += s * g; }
  static Divisor MakeDivisor(const Coef& c, int64_t k) {
    const Int128 divisor = static_cast<Int128>(c) * k;
    const auto low = static_cast<uint64_t>(divisor);
    const int shift = std::countr_zero(low);
    const uint64_t odd = static_cast<uint64_t>(divisor >> shift);
    uint64_t inverse = odd;  // correct to 3 bits; each step doubles them
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    return {shift, inverse};
  }
  // q := a / divisor; whether q is non-zero.
  static bool Quotient(Coef& q, const Acc& a, const Divisor& divisor) {
    q = static_cast<int64_t>(static_cast<uint64_t>(a >> divisor.shift) * divisor.inverse);
    return q != 0;
  }
  static void Fill(Number& out, const Coef& c) { NumSetInt64(out, c); }
};

class BigArith {
 public:
  using Coef = BigInt;
  using Scaled = BigInt;
  using Acc = BigInt;
  using Divisor = BigInt;

  Coef FromNumber(const Number& n) {
    Coef c;
    MpzFromNumber(c.v, n);
    return c;
  }
  Coef Power(const Coef& c, int64_t n) {
    Coef power;
    mpz_pow_ui(power.v, c.v, static_cast<unsigned long>(n));
    return power;
  }
  static void Scale(Scaled& s, int64_t weight, const Coef& c) { mpz_mul_si(s.v, c.v, weight); }
  static void Start(Acc& a, const Scaled& s, const Coef& g) { mpz_mul(a.v, s.v, g.v); }
  static void Add(Acc& a, const Scaled& s, const Coef& g) { mpz_addmul(a.v, s.v, g.v); }
  static Divisor MakeDivisor(const Coef& c, int64_t k) {
    Divisor divisor;
    mpz_mul_si(divisor.v, c.v, k);
    return divisor;
  }
  static bool Quotient(Coef& q, const Acc& a, const Divisor& divisor) {
    mpz_divexact(q.v, a.v, divisor.v);
    return mpz_sgn(q.v) != 0;
  }
  void Fill(Number& out, const Coef& c) {
    const auto limbs = static_cast<int32_t>(mpz_size(c.v));
    const auto count = static_cast<int32_t>(DigitsForLimbs(limbs));
    digits_.resize(count);
    LimbsToDigits(digits_.data(), count, mpz_limbs_read(c.v), limbs, mpz_sgn(c.v));
    NumFromDigits(out, count, digits_.data());
  }

 private:
  std::vector<int32_t> digits_;
};

// ---- Terms by degree ---------------------------------------------------------------------------------

// Terms grouped by total degree: those of degree d are [start[d], start[d + 1]).
template <class Coef>
struct GradedTerms {
  std::vector<int64_t> start{0};
  std::vector<uint64_t> keys;
  std::vector<Coef> coefs;
  int64_t TopDegree() const { return static_cast<int64_t>(start.size()) - 2; }
  void CloseDegree() { start.push_back(static_cast<int64_t>(keys.size())); }
};

// ---- Accumulators by key -----------------------------------------------------------------------------

// A hash table (linear probing, at most half full) from monomial keys to accumulators numbered in
// the order their keys arrive. Key 0 is the empty mark: the monomial 1 is never accumulated.
template <class Acc>
class KeyAccumulators {
 public:
  KeyAccumulators() { Rebuild(64); }

  // The accumulator of key; fresh tells whether it was just made (and holds garbage).
  Acc& At(uint64_t key, bool& fresh) {
    if (2 * (keys_.size() + 1) > table_.size()) Rebuild(2 * table_.size());
    size_t i = Hash(key);
    while (table_[i].key != key && table_[i].key != 0) i = (i + 1) & mask_;
    fresh = table_[i].key == 0;
    if (!fresh) return accs_[table_[i].slot];
    const auto slot = static_cast<uint32_t>(keys_.size());
    table_[i] = {key, slot};
    keys_.push_back(key);
    positions_.push_back(i);
    if (accs_.size() <= slot) accs_.emplace_back();
    return accs_[slot];
  }
  size_t Used() const { return keys_.size(); }
  uint64_t Key(size_t slot) const { return keys_[slot]; }
  const Acc& Value(size_t slot) const { return accs_[slot]; }
  // Forgets every key; the accumulators are kept for reuse.
  void Clear() {
    for (const size_t i : positions_) table_[i].key = 0;
    keys_.clear();
    positions_.clear();
  }

 private:
  struct Entry {
    uint64_t key;
    uint32_t slot;
  };
  size_t Hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> shift_) & mask_; }
  void Rebuild(size_t size) {
    table_.assign(size, Entry{0, 0});
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
    for (size_t slot = 0; slot < keys_.size(); ++slot) {
      size_t i = Hash(keys_[slot]);
      while (table_[i].key != 0) i = (i + 1) & mask_;
      table_[i] = {keys_[slot], static_cast<uint32_t>(slot)};
      positions_[slot] = i;
    }
  }

  std::vector<Entry> table_;
  size_t mask_ = 0;
  int shift_ = 64;
  std::vector<uint64_t> keys_;     // by slot
  std::vector<size_t> positions_;  // by slot: where its key sits in the table
  std::vector<Acc> accs_;
};

// ---- The recurrence ----------------------------------------------------------------------------------

template <class Arith>
class GradedPower {
 public:
  using Coef = typename Arith::Coef;

  GradedPower(const PackedTerms& f, const std::vector<int64_t>& degrees, int64_t n) : n_(n) {
    const int64_t top = *std::max_element(degrees.begin(), degrees.end());
    std::vector<int64_t> order(degrees.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) { return degrees[a] < degrees[b]; });
    auto next = order.begin();
    for (int64_t d = 0; d <= top; ++d) {
      for (; next != order.end() && degrees[*next] == d; ++next) {
        f_.keys.push_back(f.keys[*next]);
        f_.coefs.push_back(arith_.FromNumber(*f.coefficients[*next]));
      }
      f_.CloseDegree();
    }
  }

  // The power, its parts computed degree by degree; `expectedTerms` sizes the arrays.
  OwnedPoly Compute(const KeyShape& shape, double expectedTerms) {
    const auto reserve = static_cast<size_t>(std::min(std::ceil(expectedTerms) + 1, double{1 << 20}));
    g_.keys.reserve(reserve);
    g_.coefs.reserve(reserve);
    const Coef& c = f_.coefs[0];  // the constant term: the only term of degree 0
    g_.keys.push_back(0);
    g_.coefs.push_back(arith_.Power(c, n_));
    g_.CloseDegree();
    const int64_t top = f_.TopDegree();
    for (int64_t k = 1; k <= n_ * top; ++k) {
      CheckInterrupt();
      for (int64_t d = 1; d <= std::min(k, top); ++d) AccumulateProducts(d, (n_ + 1) * d - k, k - d);
      const typename Arith::Divisor divisor = Arith::MakeDivisor(c, k);
      for (size_t slot = 0; slot < sums_.Used(); ++slot) {
        Coef q;
        if (!Arith::Quotient(q, sums_.Value(slot), divisor)) continue;
        g_.keys.push_back(sums_.Key(slot));
        g_.coefs.push_back(std::move(q));
      }
      g_.CloseDegree();
      sums_.Clear();
    }
    return Build(shape);
  }

 private:
  // sums += weight f_d g_e, term by term.
  void AccumulateProducts(int64_t d, int64_t weight, int64_t e) {
    if (weight == 0) return;
    const int64_t fBegin = f_.start[d], fEnd = f_.start[d + 1];
    scaled_.resize(std::max<size_t>(scaled_.size(), fEnd - fBegin));
    for (int64_t i = fBegin; i < fEnd; ++i) Arith::Scale(scaled_[i - fBegin], weight, f_.coefs[i]);
    for (int64_t j = g_.start[e]; j < g_.start[e + 1]; ++j) {
      const uint64_t gKey = g_.keys[j];
      const Coef& gCoef = g_.coefs[j];
      for (int64_t i = fBegin; i < fEnd; ++i) {
        bool fresh;
        typename Arith::Acc& sum = sums_.At(f_.keys[i] + gKey, fresh);
        if (fresh) {
          Arith::Start(sum, scaled_[i - fBegin], gCoef);
        } else {
          Arith::Add(sum, scaled_[i - fBegin], gCoef);
        }
      }
    }
  }

  OwnedPoly Build(const KeyShape& shape) {
    std::vector<std::pair<uint64_t, int64_t>> order(g_.keys.size());
    for (size_t t = 0; t < order.size(); ++t) order[t] = {g_.keys[t], static_cast<int64_t>(t)};
    std::sort(order.begin(), order.end(), std::greater<>());
    CanonicalBuilder builder(shape);
    for (const auto& [key, t] : order) arith_.Fill(builder.AppendKey(key), g_.coefs[t]);
    return builder.Finish();
  }

  int64_t n_;
  Arith arith_;
  GradedTerms<Coef> f_, g_;
  KeyAccumulators<typename Arith::Acc> sums_;
  std::vector<typename Arith::Scaled> scaled_;
};

// ---- Reach -------------------------------------------------------------------------------------------

// The key shape of f^n: f's exponents at each level times n; false when they leave the exponent
// range or the box leaves 63 bits.
bool ShapeForPower(KeyShape& shape, const OperandProfile& f, int64_t n) {
  OperandProfile power = f;
  for (int32_t& e : power.maxExponent) {
    if (static_cast<int64_t>(e) * n > INT32_MAX) return false;
    e = static_cast<int32_t>(e * n);
  }
  return ShapeForProduct(shape, power, OperandProfile{});
}

// The total degree of each term.
std::vector<int64_t> TermDegrees(const PackedTerms& f, const KeyShape& shape) {
  std::vector<int64_t> degrees(f.keys.size());
  std::vector<uint32_t> exponents(shape.levels);
  for (size_t t = 0; t < degrees.size(); ++t) {
    shape.Decode(f.keys[t], 0, exponents.data());
    degrees[t] = std::accumulate(exponents.begin(), exponents.end(), int64_t{0});
  }
  return degrees;
}

// An estimate of the terms of f^j: at most the products of j of f's terms, C(terms + j - 1, j),
// and at most the box of f^j's exponents.
double PowerTermsEstimate(const OperandProfile& f, int64_t j) {
  const auto terms = static_cast<double>(f.terms), jj = static_cast<double>(j);
  const double products = std::exp(std::lgamma(terms + jj) - std::lgamma(terms) - std::lgamma(jj + 1));
  double box = 1;
  for (const int32_t e : f.maxExponent) box *= jj * e + 1;
  return std::min(products, box);
}

// The recurrence meets each term of f with each term of f^n once; repeated multiplication meets
// them with the terms of every f^j, j < n.
bool RecurrenceWorthwhile(const OperandProfile& f, int64_t n) {
  const double target = PowerTermsEstimate(f, n);
  double below = 0;
  for (int64_t j = 1; j < n && below < target; ++j) below += PowerTermsEstimate(f, j);
  return below >= target;
}

// Whether machine words hold the power's coefficients (below (sum |f|)^n < 2^62) and the sums of
// the recurrence (below (n + 1) D (sum |f|)^(n + 1) < 2^126).
bool WordsSuffice(const PackedTerms& f, int64_t n, int64_t topDegree) {
  BigInt norm, term, bound;
  for (const Number* c : f.coefficients) {
    MpzFromNumber(term.v, *c);
    mpz_abs(term.v, term.v);
    mpz_add(norm.v, norm.v, term.v);
  }
  if (mpz_sizeinbase(norm.v, 2) * static_cast<double>(n) > 200) return false;
  mpz_pow_ui(bound.v, norm.v, static_cast<unsigned long>(n));
  if (mpz_sizeinbase(bound.v, 2) > 62) return false;
  mpz_mul(bound.v, bound.v, norm.v);
  mpz_mul_si(bound.v, bound.v, (n + 1) * topDegree);
  return mpz_sizeinbase(bound.v, 2) <= 126;
}

}  // namespace

bool PackedPolyPower(PolyNode*& out, const PolyNode* f, int64_t n) {
  if (WordMode || n < 2 || IsConstant(f)) return false;
  const OperandProfile profile = ProfileOperand(f, true);
  if (profile.negativeExponent || profile.terms < 2) return false;
  KeyShape shape;
  if (!ShapeForPower(shape, profile, n)) return false;
  PackedTerms terms;
  PackTerms(terms, f, shape, profile.terms);
  if (terms.keys.back() != 0) return false;  // no constant term
  if (!RecurrenceWorthwhile(profile, n)) return false;
  const std::vector<int64_t> degrees = TermDegrees(terms, shape);
  const int64_t top = *std::max_element(degrees.begin(), degrees.end());
  const double expectedTerms = PowerTermsEstimate(profile, n);
  OwnedPoly power = WordsSuffice(terms, n, top)
                        ? GradedPower<WordArith>(terms, degrees, n).Compute(shape, expectedTerms)
                        : GradedPower<BigArith>(terms, degrees, n).Compute(shape, expectedTerms);
  PolyNode* old = out;
  out = power.release();
  GivePoly(old);
  return true;
}

}  // namespace zandrel
