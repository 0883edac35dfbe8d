// Integer determinants and adjoints by Chinese remaindering.
//
// The number of primes is counted on the product-prime table (16-bit primes), from the bound by
// bit lengths, and shown; the work is done otherwise, with the same integer as the result:
// - the residues are taken modulo the large primes below 92000099 (26 bits each), whose product
//   must exceed twice Hadamard's bound (the lengths of the columns, found in floating point with
//   a margin), the result taken in the symmetric range;
// - from size 16 on, a divisor of the determinant found by lifting (determinant_divisor.h) leaves
//   only the quotient to be found from residues, which needs a few primes instead of hundreds.
// The entries are reduced modulo each prime directly, without a change of ground ring, into the
// row-major word matrix of the word kernels.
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
#include "linalg/determinant_divisor.h"
#include "linalg/word_elimination.h"
#include "numbers/integer/big_int.h"
#include "numbers/kernels/kernels.h"
#include "numbers/tables/startup_tables.h"
#include "value/rational.h"

namespace zandrel {

namespace {

constexpr int kFirstCrtPrime = 6;  // of the product primes
constexpr int kLastCrtPrime = kProductPrimeCount;
constexpr int64_t kMostQuarterDigits = 599;  // 7d div 4 for a bound of d digits, at most
constexpr int64_t kLiftingSize = 16;         // from this size on a divisor is found by lifting first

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
  return int64_t{kDigitBits} * (n.count - 1) + std::bit_width(static_cast<uint32_t>(top < 0 ? -top : top));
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
          for (int32_t k = x.count - 1; k >= 0; --k) v = v * (int64_t{1} << kDigitBits) + x.digits[k];
          small_[at] = v;
        } else {
          big_.emplace_back(at, std::make_unique<BigInt>());
          MpzFromNumber(big_.back().second->v, x);
        }
      }
    }
  }
  int64_t Size() const { return n_; }
  const int64_t* Rows() const { return small_.data(); }

  // log2 of the product of the columns' Euclidean lengths (Hadamard's bound), from above; a column
  // with an entry beyond the machine integers counts as its widest entry times the square root of
  // its length.
  double ColumnBits() const {
    std::vector<long double> squares(static_cast<size_t>(n_), 0);
    std::vector<double> wide(static_cast<size_t>(n_), 0);
    for (size_t k = 0; k < small_.size(); ++k) {
      const auto v = static_cast<long double>(small_[k]);
      squares[k % n_] += v * v;
    }
    for (const auto& [at, value] : big_) {
      double& w = wide[at % n_];
      w = std::max(w, static_cast<double>(mpz_sizeinbase(value->v, 2)) + 0.5 * std::log2(double(n_)));
    }
    double bits = 0;
    for (int64_t j = 0; j < n_; ++j) {
      bits += std::max(wide[j], 0.5 * double(std::log2(std::max<long double>(1, squares[j]))));
    }
    return bits * (1 + 1e-12) + 1;
  }

  // Whether the lifting of determinant_divisor.h applies: machine integers whose absolute row
  // sums stay below 2^61.
  bool SuitsLifting() const {
    if (!big_.empty()) return false;
    for (int64_t i = 0; i < n_; ++i) {
      long double sum = 0;
      for (int64_t j = 0; j < n_; ++j) sum += std::fabs(static_cast<long double>(small_[i * n_ + j]));
      if (sum >= 0x1p60L) return false;
    }
    return true;
  }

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
  bool AtLeast(const Magnitude& b) const { return digits > b.digits || (digits == b.digits && leading >= b.leading); }
};
Magnitude PowerOfTwo(int64_t e) { return {e / kDigitBits + 1, int64_t{1} << (e % kDigitBits)}; }
Magnitude ProductMagnitude(int i) {
  if (i < kPrimeProductFirst) return {1, 1};  // no prime before the first
  const Number& p = PrimeProducts[i];
  return {p.count, p.digits[p.count - 1]};
}

// The number of product primes for the bound 2^e, or 0 when the tables cannot reach it.
int PrimesForBound(int64_t e) {
  const Magnitude bound = PowerOfTwo(e);
  const int64_t quarterDigits = 7 * bound.digits / 4;
  if (quarterDigits > kMostQuarterDigits) return 0;
  for (int64_t i = std::max<int64_t>(kFirstCrtPrime, quarterDigits + 4); i <= kLastCrtPrime; ++i) {
    if (ProductMagnitude(static_cast<int>(i)).AtLeast(bound)) return static_cast<int>(i) - kFirstCrtPrime + 1;
  }
  return 0;
}

// The progress of a CRT computation: a heading with the number of product primes, then their
// count. The work is done otherwise (fewer, larger primes; a divisor found by lifting); the count
// advances in proportion to it, every step shown.
class CrtProgress {
 public:
  CrtProgress(std::string_view heading, int shown) : shown_(shown), outerDepth_(ProgressDepth++) {
    if (InformativeComments) ProgressNote(true, true, true, shown, heading);
  }
  // The depth found is put back: the error routine may have reset it meanwhile.
  ~CrtProgress() { ProgressDepth = outerDepth_; }
  CrtProgress(const CrtProgress&) = delete;
  CrtProgress& operator=(const CrtProgress&) = delete;
  void Done(int64_t done, int64_t total) {
    const auto upTo = static_cast<int>((shown_ * done + total - 1) / total);
    for (; count_ < upTo; ++count_) {
      if (InformativeComments) ProgressNote(false, false, false, count_ + 1, " ");
    }
  }

 private:
  int64_t shown_;
  int outerDepth_;
  int count_ = 0;
};

// The large primes, from the largest down, whose product exceeds 2^(bits+2), leaving out those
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

// value := the integer of least magnitude with the given residues modulo the primes: mixed-radix
// (Garner) digits in words, then Horner's rule on GMP integers, then the symmetric range.
void Garner(const std::vector<uint32_t>& primes, const std::vector<uint32_t>& residues, mpz_t value) {
  std::vector<uint32_t> digits(primes.size());
  for (size_t k = 0; k < primes.size(); ++k) {
    const uint32_t p = primes[k];
    uint64_t sofar = 0, before = 1;  // the digits' value, and the product of the primes before, modulo p
    for (size_t j = k; j-- > 0;) sofar = (sofar * (primes[j] % p) + digits[j]) % p;
    for (size_t j = 0; j < k; ++j) before = before * primes[j] % p;
    digits[k] = MulMod((residues[k] + p - sofar) % p, ResidueInverse(static_cast<uint32_t>(before), p), p);
  }
  BigInt product, half;
  mpz_set_ui(value, 0);
  mpz_set_ui(product.v, 1);
  for (size_t k = primes.size(); k-- > 0;) {
    mpz_mul_ui(value, value, primes[k]);
    mpz_add_ui(value, value, digits[k]);
    mpz_mul_ui(product.v, product.v, primes[k]);
  }
  mpz_fdiv_q_2exp(half.v, product.v, 1);
  if (mpz_cmp(value, half.v) > 0) mpz_sub(value, value, product.v);
}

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
      const uint32_t inverse = ResidueInverse(static_cast<uint32_t>(mpz_fdiv_ui(b.v, primes[k])), primes[k]);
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

// det := divisor * q for the integer q found from det modulo word primes, which exceed twice
// Hadamard's bound over the divisor; one more prime checks the product. False (det unset) when
// that check fails, which a true divisor never makes happen.
bool DeterminantOverDivisor(const IntegerMatrix& a, double columnBits, mpz_srcptr divisor, CrtProgress& progress,
                            int64_t workDone, mpz_t det) {
  const int64_t n = a.Size();
  const auto quotientBits =
      static_cast<int64_t>(std::ceil(columnBits)) - static_cast<int64_t>(mpz_sizeinbase(divisor, 2)) + 2;
  const bool check = mpz_cmp_ui(divisor, 1) != 0;
  std::vector<uint32_t> primes = WordPrimesBeyond(std::max<int64_t>(quotientBits, 1) + (check ? 27 : 0), divisor);
  std::vector<uint32_t> words(static_cast<size_t>(n * n)), residues;
  const int64_t total = workDone + static_cast<int64_t>(primes.size());
  for (uint32_t p : primes) {
    CheckInterrupt();
    a.Reduce(p, words.data());
    const uint32_t residue = WordDeterminant(ResidueWordRing(p), words.data(), n);
    residues.push_back(MulMod(residue, ResidueInverse(static_cast<uint32_t>(mpz_fdiv_ui(divisor, p)), p), p));
    progress.Done(workDone + static_cast<int64_t>(residues.size()), total);
  }
  const uint32_t checkPrime = check ? primes.back() : 0, checkResidue = check ? residues.back() : 0;
  if (check) {
    primes.pop_back();
    residues.pop_back();
  }
  Garner(primes, residues, det);
  if (check && mpz_fdiv_ui(det, checkPrime) != checkResidue) return false;
  mpz_mul(det, det, divisor);
  return true;
}

// The integer determinant: a divisor by lifting when the matrix suits it, then the quotient.
void Determinant(const IntegerMatrix& a, CrtProgress& progress, mpz_t det) {
  const double bits = a.ColumnBits();
  BigInt divisor;
  mpz_set_ui(divisor.v, 1);
  const bool lift = a.Size() >= kLiftingSize && a.SuitsLifting();
  if (lift &&
      !DeterminantDivisor(a.Rows(), a.Size(), bits, static_cast<uint32_t>(LargePrimes[kLargePrimeCount]), divisor.v)) {
    mpz_set_ui(divisor.v, 1);
  }
  const int64_t liftingWork = lift ? 1 : 0;
  if (DeterminantOverDivisor(a, bits, divisor.v, progress, liftingWork, det)) return;
  mpz_set_ui(divisor.v, 1);
  DeterminantOverDivisor(a, bits, divisor.v, progress, liftingWork, det);
}

}  // namespace

std::optional<NumberRecord> IntegerDeterminant(Quoly* const* table, int64_t n) {
  const int shown = PrimesForBound(HadamardExponent(table, n));
  if (shown == 0) return std::nullopt;
  CrtProgress progress("CRT. number of primes needed is ", shown);
  const IntegerMatrix a(table, n);
  BigInt det;
  Determinant(a, progress, det.v);
  return NumberFromMpz(det.v);
}

bool AdjointByCrt(Quoly* const* table, int64_t n, const Number& det, bool invert, Quoly** output) {
  const int shown = PrimesForBound(HadamardExponent(table, n));
  if (shown == 0) return false;
  BigInt bigDet;
  MpzFromNumber(bigDet.v, det);
  const IntegerMatrix a(table, n);
  // The adjoint's entries are minors of size n - 1; no column of a matrix with a non-zero
  // determinant is shorter than 1, so they lie within Hadamard's bound.
  const std::vector<uint32_t> primes = WordPrimesBeyond(static_cast<int64_t>(std::ceil(a.ColumnBits())), bigDet.v);
  const size_t entries = static_cast<size_t>(n * n);
  std::vector<uint32_t> residues(entries * primes.size());  // prime k's adjoint from entry k * n^2
  {
    CrtProgress progress("Modular algorithm, counting to ", shown);
    for (size_t k = 0; k < primes.size(); ++k) {
      const uint32_t p = primes[k];
      uint32_t* words = residues.data() + k * entries;
      a.Reduce(p, words);
      WordInverse(ResidueWordRing(p), words, n);  // p does not divide the determinant
      const uint32_t d = static_cast<uint32_t>(mpz_fdiv_ui(bigDet.v, p));
      for (size_t x = 0; x < entries; ++x) words[x] = MulMod(words[x], d, p);
      progress.Done(static_cast<int64_t>(k + 1), static_cast<int64_t>(primes.size()));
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
