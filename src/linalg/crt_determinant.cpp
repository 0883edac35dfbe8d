// Integer determinants and adjoints by Chinese remaindering.
//
// The number of primes is counted on the product-prime table (16-bit primes) and shown, but the
// residues are taken modulo the large primes below 92000099 (26 bits each), so that about 40%
// as many eliminations are needed; the integer rebuilt is the same, since both products exceed
// the bound on |det|. The entries are reduced modulo each prime directly, without a change of
// ground ring, into the row-major word matrix of the word kernels.
#include "linalg/crt_determinant.h"

#include <gmp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "linalg/word_elimination.h"
#include "numbers/kernels/kernels.h"
#include "numbers/tables/startup_tables.h"
#include "value/rational.h"

namespace zandrel {

namespace {

constexpr int kFirstCrtPrime = 6;       // of the product primes
constexpr int kLastCrtPrime = kProductPrimeCount;
constexpr int kDigitBitCount = 28;

// A GMP integer owned by a scope.
struct BigInt {
  mpz_t v;
  BigInt() { mpz_init(v); }
  ~BigInt() { mpz_clear(v); }
  BigInt(const BigInt&) = delete;
  BigInt& operator=(const BigInt&) = delete;
};

void MpzFromNumber(mpz_ptr out, const Number& n) {
  mp_limb_t* limbs = mpz_limbs_write(out, LimbsForDigits(n.count));
  const int32_t count = DigitsToLimbs(limbs, n.digits, n.count);
  mpz_limbs_finish(out, n.digits[n.count - 1] < 0 ? -count : count);
}

NumberRecord NumberFromMpz(mpz_srcptr z) {
  const auto limbs = static_cast<int32_t>(mpz_size(z));
  const auto count = static_cast<int32_t>(std::max<int64_t>(1, DigitsForLimbs(limbs)));
  std::vector<int32_t> digits(static_cast<size_t>(count), 0);
  LimbsToDigits(digits.data(), count, mpz_limbs_read(z), limbs, mpz_sgn(z) < 0 ? -1 : 1);
  NumberRecord n = NewNumberRecord();
  NumFromDigits(*n, count, digits.data());
  return n;
}

int64_t BitLength(const Number& n) {
  const int32_t top = n.digits[n.count - 1];
  return int64_t{kDigitBitCount} * (n.count - 1) + std::bit_width(static_cast<uint32_t>(top < 0 ? -top : top));
}

// The n x n integer matrix in a form that reduces quickly modulo a word prime: entries below 2^62
// in magnitude as machine integers, larger ones as GMP integers beside them.
class IntegerMatrix {
 public:
  IntegerMatrix(Quoly* const* table, int64_t n) : n_(n), small_(static_cast<size_t>(n * n)) {
    for (int64_t j = 0; j < n; ++j) {
      for (int64_t i = 0; i < n; ++i) {
        const Number& x = *table[i + j * n]->numerator.number;
        const size_t at = static_cast<size_t>(i * n + j);  // row-major
        if (BitLength(x) <= 62) {
          int64_t v = 0;
          for (int32_t k = x.count - 1; k >= 0; --k) v = v * (int64_t{1} << kDigitBitCount) + x.digits[k];
          small_[at] = v;
        } else {
          big_.emplace_back(at, std::make_unique<BigInt>());
          MpzFromNumber(big_.back().second->v, x);
        }
      }
    }
  }
  int64_t Size() const { return n_; }

  // words := the entries modulo p, row-major.
  void Reduce(uint32_t p, uint32_t* words) const {
    const int64_t sp = p;
    for (size_t k = 0; k < small_.size(); ++k) {
      const int64_t r = small_[k] % sp;
      words[k] = static_cast<uint32_t>(r < 0 ? r + sp : r);
    }
    for (const auto& [at, value] : big_) words[at] = static_cast<uint32_t>(mpz_fdiv_ui(value->v, p));
  }

 private:
  int64_t n_;
  std::vector<int64_t> small_;
  std::vector<std::pair<size_t, std::unique_ptr<BigInt>>> big_;
};

// log2 of the Hadamard bound, by columns: sum of (m(j) + 1) plus half the sum of
// (bitlength(c(j)) + 1), m(j) the largest bit length in column j, c(j) its non-zero entries.
int64_t HadamardExponent(Quoly* const* table, int64_t n) {
  int64_t bits = 0, counts = 0;
  for (int64_t j = 0; j < n; ++j) {
    int64_t widest = 0, nonZero = 0;
    for (int64_t i = 0; i < n; ++i) {
      const int64_t b = BitLength(*table[i + j * n]->numerator.number);
      widest = std::max(widest, b);
      nonZero += b != 0;
    }
    bits += widest + 1;
    counts += std::bit_width(static_cast<uint64_t>(nonZero)) + 1;
  }
  return bits + (counts + 1) / 2;
}

// Digit count and leading digit (base 2^28) of a positive Number, or of 2^e.
struct Magnitude {
  int64_t digits;
  int64_t leading;
  bool AtLeast(const Magnitude& b) const {
    return digits > b.digits || (digits == b.digits && leading >= b.leading);
  }
};
Magnitude PowerOfTwo(int64_t e) { return {e / kDigitBitCount + 1, int64_t{1} << (e % kDigitBitCount)}; }
Magnitude ProductMagnitude(int i) {
  if (i < kPrimeProductFirst) return {1, 1};  // no prime before the first
  const Number& p = PrimeProducts[i];
  return {p.count, p.digits[p.count - 1]};
}

// The number of product primes for the bound 2^e, or 0 when the tables cannot reach it.
int PrimesForBound(int64_t e) {
  const Magnitude bound = PowerOfTwo(e);
  const int64_t quarterSteps = 7 * bound.digits / 4;
  if (quarterSteps > kLastCrtPrime - 5) return 0;
  for (int64_t i = std::max<int64_t>(kFirstCrtPrime, quarterSteps + 4); i <= kLastCrtPrime; ++i) {
    if (ProductMagnitude(static_cast<int>(i)).AtLeast(bound)) return static_cast<int>(i) - kFirstCrtPrime + 1;
  }
  return 0;
}

// The progress of a CRT computation: a heading with the number of product primes, then their
// count. The work is done with fewer, larger primes; the count advances in proportion, every
// step shown.
class CrtProgress {
 public:
  CrtProgress(std::string_view heading, int shown, int used) : shown_(shown), used_(used) {
    ++ProgressDepth;
    if (InformativeComments) ProgressNote(true, true, true, shown, heading);
  }
  ~CrtProgress() { --ProgressDepth; }
  CrtProgress(const CrtProgress&) = delete;
  CrtProgress& operator=(const CrtProgress&) = delete;
  void Done(int primes) {
    const int upTo = static_cast<int>((int64_t{shown_} * primes + used_ - 1) / used_);
    for (; count_ < upTo; ++count_) {
      if (InformativeComments) ProgressNote(false, false, false, count_ + 1, " ");
    }
  }

 private:
  int shown_, used_, count_ = 0;
};

// The large primes, from the largest down, whose product exceeds 2^(bits+1), leaving out those
// that divide `avoid` (when given).
std::vector<uint32_t> WordPrimesBeyond(int64_t bits, mpz_srcptr avoid = nullptr) {
  std::vector<uint32_t> primes;
  double total = 0;
  for (int k = kLargePrimeCount; k >= 1 && total <= static_cast<double>(bits) + 2; --k) {
    const auto p = static_cast<uint32_t>(LargePrimes[k]);
    if (avoid != nullptr && mpz_divisible_ui_p(avoid, p)) continue;
    primes.push_back(p);
    total += std::log2(static_cast<double>(p));
  }
  return primes;
}

uint32_t MulMod(uint64_t a, uint64_t b, uint32_t p) { return static_cast<uint32_t>(a * b % p); }

uint32_t InverseMod(uint32_t a, uint32_t p) {
  int64_t r0 = p, r1 = a, s0 = 0, s1 = 1;
  while (r1 != 0) {
    const int64_t q = r0 / r1;
    r0 = std::exchange(r1, r0 - q * r1);
    s0 = std::exchange(s1, s0 - q * s1);
  }
  return static_cast<uint32_t>(s0 < 0 ? s0 + p : s0);
}

// Rebuilds integers from residues modulo primes p(0..k): mixed-radix (Garner) digits in words,
// then Horner's rule on GMP integers.
class Garner {
 public:
  explicit Garner(const std::vector<uint32_t>& primes) : primes_(primes), inverses_(primes.size()) {
    for (size_t k = 0; k < primes.size(); ++k) {
      uint32_t before = 1;
      for (size_t j = 0; j < k; ++j) before = MulMod(before, primes[j], primes[k]);
      inverses_[k] = k == 0 ? 1 : InverseMod(before, primes[k]);
    }
  }
  // value := the integer in [0, P) with the given residues, P the product of the primes.
  void Rebuild(const uint32_t* residues, mpz_t value, std::vector<uint32_t>& digits) const {
    const size_t count = primes_.size();
    digits.assign(count, 0);
    for (size_t k = 0; k < count; ++k) {
      const uint32_t p = primes_[k];
      uint64_t sofar = 0;  // the digits' value modulo p, by Horner's rule from the top
      for (size_t j = k; j-- > 0;) sofar = (sofar * (primes_[j] % p) + digits[j]) % p;
      const uint64_t difference = (residues[k] + p - sofar) % p;
      digits[k] = MulMod(difference, inverses_[k], p);
    }
    mpz_set_ui(value, 0);
    for (size_t k = count; k-- > 0;) {
      mpz_mul_ui(value, value, primes_[k]);
      mpz_add_ui(value, value, digits[k]);
    }
  }
  void Product(mpz_t product) const {
    mpz_set_ui(product, 1);
    for (uint32_t p : primes_) mpz_mul_ui(product, product, p);
  }

 private:
  const std::vector<uint32_t>& primes_;
  std::vector<uint32_t> inverses_;
};

// Rebuilds many integers from residues modulo the same primes, as the sum of residue times
// basis element (the basis element of p(k) is 1 modulo p(k) and 0 modulo the others), reduced
// into the symmetric range of the product P.
class CrtBasis {
 public:
  explicit CrtBasis(const std::vector<uint32_t>& primes) : basis_(primes.size()) {
    mpz_set_ui(product_.v, 1);
    for (uint32_t p : primes) mpz_mul_ui(product_.v, product_.v, p);
    mpz_fdiv_q_2exp(half_.v, product_.v, 1);
    for (size_t k = 0; k < primes.size(); ++k) {
      BigInt& b = *(basis_[k] = std::make_unique<BigInt>());
      mpz_divexact_ui(b.v, product_.v, primes[k]);
      const uint32_t inverse = InverseMod(static_cast<uint32_t>(mpz_fdiv_ui(b.v, primes[k])), primes[k]);
      mpz_mul_ui(b.v, b.v, inverse);
    }
  }
  void Symmetric(const uint32_t* residues, mpz_t value) const {
    mpz_set_ui(value, 0);
    for (size_t k = 0; k < basis_.size(); ++k) mpz_addmul_ui(value, basis_[k]->v, residues[k]);
    mpz_fdiv_r(value, value, product_.v);
    if (mpz_cmp(value, half_.v) > 0) mpz_sub(value, value, product_.v);
  }

 private:
  BigInt product_, half_;
  std::vector<std::unique_ptr<BigInt>> basis_;
};

WordRing ResidueRing(uint32_t p) {
  const uint64_t top = p - 1;
  return {WordSums::Residues, p, static_cast<int64_t>((~uint64_t{0} - top) / (top * top)), false};
}

// The determinant modulo each prime.
std::vector<uint32_t> DeterminantResidues(const IntegerMatrix& a, const std::vector<uint32_t>& primes,
                                          CrtProgress& progress) {
  const int64_t n = a.Size();
  std::vector<uint32_t> words(static_cast<size_t>(n * n)), residues;
  for (uint32_t p : primes) {
    CheckInterrupt();
    a.Reduce(p, words.data());
    residues.push_back(WordDeterminant(ResidueRing(p), words.data(), n));
    progress.Done(static_cast<int>(residues.size()));
  }
  return residues;
}

// The determinant from its residues: [0, P) by the Garner digits, and the parity of the
// determinant (its residue modulo 2) tells whether it is that value or that value minus P.
void DeterminantFromResidues(const IntegerMatrix& a, const std::vector<uint32_t>& primes,
                             const std::vector<uint32_t>& residues, mpz_t det) {
  std::vector<uint32_t> words(static_cast<size_t>(a.Size() * a.Size())), digits;
  a.Reduce(2, words.data());
  const uint32_t parity = WordDeterminant(ResidueRing(2), words.data(), a.Size());
  Garner(primes).Rebuild(residues.data(), det, digits);
  if (mpz_odd_p(det) != static_cast<int>(parity)) {
    BigInt product;
    Garner(primes).Product(product.v);
    mpz_sub(det, det, product.v);
  }
}

}  // namespace

std::optional<NumberRecord> IntegerDeterminant(Quoly* const* table, int64_t n) {
  const int64_t e = HadamardExponent(table, n);
  const int shown = PrimesForBound(e);
  if (shown == 0) return std::nullopt;
  const std::vector<uint32_t> primes = WordPrimesBeyond(e);
  CrtProgress progress("CRT. number of primes needed is ", shown, static_cast<int>(primes.size()));
  const IntegerMatrix a(table, n);
  const std::vector<uint32_t> residues = DeterminantResidues(a, primes, progress);
  BigInt det;
  DeterminantFromResidues(a, primes, residues, det.v);
  return NumberFromMpz(det.v);
}

bool AdjointByCrt(Quoly* const* table, int64_t n, const Number& det, bool invert, Quoly** output) {
  const int64_t e = HadamardExponent(table, n);
  const int shown = PrimesForBound(e);
  if (shown == 0) return false;
  BigInt bigDet;
  MpzFromNumber(bigDet.v, det);
  // The adjoint's entries are minors of size n - 1, below 2^(e-1) in magnitude.
  const std::vector<uint32_t> primes = WordPrimesBeyond(e, bigDet.v);
  const IntegerMatrix a(table, n);
  const size_t entries = static_cast<size_t>(n * n);
  std::vector<uint32_t> residues(entries * primes.size());  // prime k's adjoint from entry k * n^2
  {
    CrtProgress progress("Modular algorithm, counting to ", shown, static_cast<int>(primes.size()));
    for (size_t k = 0; k < primes.size(); ++k) {
      const uint32_t p = primes[k];
      uint32_t* words = residues.data() + k * entries;
      a.Reduce(p, words);
      WordInverse(ResidueRing(p), words, n);  // p does not divide the determinant
      const uint32_t d = static_cast<uint32_t>(mpz_fdiv_ui(bigDet.v, p));
      for (size_t x = 0; x < entries; ++x) words[x] = MulMod(words[x], d, p);
      progress.Done(static_cast<int>(k + 1));
    }
  }
  if (InformativeComments) {
    WriteLineEnd();
    WriteText(std::string(static_cast<size_t>(3 * ProgressDepth), ' '));
    WriteText("Finishing up Chinese Remainder Theorem.");
    FlushOutput();
  }
  const CrtBasis basis(primes);
  BigInt value;
  std::vector<uint32_t> column(primes.size());
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) {
      CheckInterrupt();
      for (size_t k = 0; k < primes.size(); ++k) column[k] = residues[k * entries + static_cast<size_t>(i * n + j)];
      basis.Symmetric(column.data(), value.v);
      NumberRecord entry = NumberFromMpz(value.v);
      Quoly*& out = output[i + j * n];
      if (invert) {
        Value ratio(TakeQuoly());
        IntDivInt(*ratio, *entry, det);
        out = ratio.release();
      } else {
        out = NewNumberValue(std::move(entry));
      }
    }
  }
  return true;
}

}  // namespace zandrel
