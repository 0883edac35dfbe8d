// Factorials and binomial coefficients.
//
// n! starts from the largest stored checkpoint k_i <= n and multiplies k_i! by the product
// P(k_i + 1, n) of the integers in between. P is formed by binary splitting,
// P(lo, hi) = P(lo, mid)·P(mid + 1, hi), so that the large products multiply operands of equal
// size, where the fast multiplication pays off.
//
// C(n, k) comes from the stored rows n = 3, 6, ..., 150 where it can: from the row just below
// n, or by climbing from row 150 with n - k fixed, C(i + 1, n - k) = C(i, n - k)·(i + 1) /
// (i + 1 - (n - k)); beyond that from three factorials. Modulo m no division is available, and
// Pascal's rule C(n, k) = C(n - 1, k) + C(n - 1, k - 1), once or twice, reaches a stored row.
#include "numbers/tables/factorial.h"

#include <algorithm>
#include <cassert>

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/local_number.h"
#include "numbers/ring/modular_word.h"
#include "numbers/tables/startup_tables.h"
#include "core/errors.h"
#include "core/interrupt.h"

namespace zandrel {

namespace {

constexpr int kBinomialTooLarge = 87;
constexpr int kFactorialTooLarge = 94;
constexpr int kWordBinomialTooLarge = 239;
constexpr int kWordFactorialTooLarge = 240;
constexpr int kFactorialInField = 350;

constexpr int32_t kWordFactorialLimit = 13;
constexpr int32_t kModularFactorialLimit = 46340;  // the largest n with n^2 < 2^31
constexpr int32_t kWordBinomialLimit = 30;
constexpr int32_t kRowBinomialLimit = 152;      // n whose row below is stored
constexpr int32_t kSteppedBinomialLimit = 500;  // (i + 1)(i + 2)(i + 3) stays below 2^28
constexpr int32_t kFactorialBinomialLimit = 1754;
constexpr int32_t kPairBinomialLimit = 16384;
constexpr int32_t kSplitBelow = 5;  // P(lo, hi) with fewer factors is multiplied out in turn
constexpr int kWordCheckpoints = 2;  // only k_0! and k_1! are kept as words

// ---- Factorials -------------------------------------------------------------------------------

// The largest of the first `candidates` checkpoints at most n; the first when none is.
int CheckpointAtMost(int32_t n, int candidates) {
  int i = 0;
  while (i + 1 < candidates && FactorialCheckpoints[i + 1] <= n) ++i;
  return i;
}

// product := lo·(lo + 1)···hi, 1 when lo > hi; 0 < lo, hi < 2^28.
void RangeProduct(int32_t lo, int32_t hi, Number& product) {
  if (hi - lo < kSplitBelow) {
    NumSetDigit(product, lo <= hi ? lo : 1);
    for (int32_t i = lo + 1; i <= hi; ++i) NumMulDigit(product, i, product);
    return;
  }
  CheckInterrupt();
  const int32_t mid = (lo + hi) / 2;
  LocalNumber upper;
  RangeProduct(lo, mid, product);
  RangeProduct(mid + 1, hi, upper);
  NumMul(product, product, upper);
}

// The same product modulo the modulus (hi < m); 0 as soon as a partial product is 0.
int32_t RangeProductMod(int32_t lo, int32_t hi) {
  if (hi - lo < kSplitBelow) {
    int32_t product = 1;
    for (int32_t i = lo; i <= hi && product != 0; ++i) product = ModMul(product, i);
    return product;
  }
  const int32_t mid = (lo + hi) / 2;
  const int32_t lower = RangeProductMod(lo, mid);
  if (lower == 0) return 0;
  const int32_t upper = RangeProductMod(mid + 1, hi);
  return upper == 0 ? 0 : ModMul(lower, upper);
}

void RationalFactorial(Number& n) {
  if (n.count != 1) ReportError(kFactorialTooLarge);
  RequireTable(DataTable::Factorials);
  const int32_t value = n.digits[0];
  const int i = CheckpointAtMost(value, kCheckpointCount);
  if (FactorialCheckpoints[i] == value) return NumCopy(n, CheckpointFactorials[i]);
  RangeProduct(FactorialCheckpoints[i] + 1, value, n);
  NumMul(n, n, CheckpointFactorials[i]);
}

void WordFactorial(Number& n) {
  if (n.word > kWordFactorialLimit) ReportError(kWordFactorialTooLarge);
  RequireTable(DataTable::Factorials);
  const int i = CheckpointAtMost(n.word, kWordCheckpoints);
  uint32_t product = static_cast<uint32_t>(CheckpointFactorials[i].word);
  for (int32_t f = FactorialCheckpoints[i] + 1; f <= n.word; ++f) product *= static_cast<uint32_t>(f);
  n.word = static_cast<int32_t>(product);
}

void ModularFactorial(Number& n) {
  if (FiniteField) ReportError(kFactorialInField);
  if (n.word > kModularFactorialLimit) ReportError(kFactorialTooLarge);
  if (n.word >= Modulus) {
    n.word = 0;
    return;
  }
  RequireTable(DataTable::Factorials);
  const int i = CheckpointAtMost(n.word, kCheckpointCount);
  const int32_t start = NumModWord(CheckpointFactorials[i]);  // a positive value: its residue
  if (FactorialCheckpoints[i] == n.word || start == 0) {
    n.word = start;
    return;
  }
  const int32_t rest = RangeProductMod(FactorialCheckpoints[i] + 1, n.word);
  n.word = rest == 0 ? 0 : ModMul(rest, start);
}

// ---- Binomial coefficients --------------------------------------------------------------------

// C(n, k) where the rule needs no table: k < 1 or n < 3.
int32_t EdgeBinomial(int32_t k, int32_t n) { return n == 2 && k == 1 ? 2 : 1; }

// C(n, 1) and C(n, 2), exact for n <= 16384.
int32_t PairBinomial(int32_t k, int32_t n) { return k == 1 ? n : n * (n - 1) / 2; }

// n := n / d, known to be exact.
void DivideExactly(Number& n, const Number& d) {
  LocalNumber remainder;
  NumDivModNonNeg(remainder, n, d, n);
  assert(remainder.count == 1 && remainder.digits[0] == 0);
}

void DivideExactly(Number& n, int32_t d) {
  LocalNumber divisor;
  NumSetDigit(divisor, d);
  DivideExactly(n, divisor);
}

// For n <= 152: n0 = 3·(n div 3) is a stored row, and
// C(n, k) = C(n0, k0)·(n0 + 1)···n / ((k0 + 1)···k) with k0 = k - (n - n0).
struct RowBelow {
  int32_t n0, k0, steps;
};
RowBelow StoredRowBelow(int32_t k, int32_t n) {
  const int32_t steps = n % 3;
  return {n - steps, k - steps, steps};
}

void RowBinomial(Number& result, int32_t k, int32_t n) {
  const RowBelow row = StoredRowBelow(k, n);
  if (row.k0 < 1) return NumSetDigit(result, PairBinomial(k, n));
  RequireTable(DataTable::Binomials);
  NumCopy(result, BinomialEntries[BinomialEntryIndex(row.n0, row.k0)]);
  for (int32_t t = 1; t <= row.steps; ++t) {
    NumMulDigit(result, row.n0 + t, result);
    DivideExactly(result, row.k0 + t);
  }
}

// For 153 <= n <= 500 and j = 150 - (n - k) > 2: climbs from C(150, j) to C(n, k), three rows
// at a time while they last.
void SteppedBinomial(Number& result, int32_t k, int32_t n) {
  RequireTable(DataTable::Binomials);
  const int32_t fixed = n - k;
  int32_t i = kBinomialTableTop;
  int32_t j = i - fixed;
  NumCopy(result, BinomialEntries[BinomialEntryIndex(i, j)]);
  for (; i + 3 <= n; i += 3, j += 3) {
    NumMulDigit(result, (i + 1) * (i + 2) * (i + 3), result);
    DivideExactly(result, (j + 1) * (j + 2) * (j + 3));
  }
  for (++i; i <= n; ++i) {
    NumMulDigit(result, i, result);
    DivideExactly(result, i - fixed);
  }
}

// n! / (k!·(n - k)!).
void FactorialBinomial(Number& result, int32_t k, int32_t n) {
  if (n > kFactorialBinomialLimit) ReportError(kBinomialTooLarge);
  if (k == 1 || (k == 2 && n <= kPairBinomialLimit)) return NumSetDigit(result, PairBinomial(k, n));
  LocalNumber lower, upper;
  NumSetDigit(result, n);
  Factorial(result);
  NumSetDigit(lower, k);
  Factorial(lower);
  NumSetDigit(upper, n - k);
  Factorial(upper);
  DivideExactly(result, lower);
  DivideExactly(result, upper);
}

void RationalBinomial(Number& result, int32_t k, int32_t n) {
  if (k > n / 2) k = n - k;
  if (k < 1 || n < 3) return NumSetDigit(result, EdgeBinomial(k, n));
  if (n <= kRowBinomialLimit) return RowBinomial(result, k, n);
  if (n <= kSteppedBinomialLimit && kBinomialTableTop - (n - k) > 2) return SteppedBinomial(result, k, n);
  FactorialBinomial(result, k, n);
}

// The row rule of RationalBinomial on the words of rows 3..30, in machine arithmetic.
int32_t WordBinomial(int32_t k, int32_t n) {
  if (n > kWordBinomialLimit) ReportError(kWordBinomialTooLarge);
  if (k > n / 2) k = n - k;
  if (k < 1 || n < 3) return EdgeBinomial(k, n);
  const RowBelow row = StoredRowBelow(k, n);
  if (row.k0 < 1) return PairBinomial(k, n);
  RequireTable(DataTable::Binomials);
  int64_t value = BinomialEntries[BinomialEntryIndex(row.n0, row.k0)].word;
  for (int32_t t = 1; t <= row.steps; ++t) value = value * (row.n0 + t) / (row.k0 + t);
  return static_cast<int32_t>(value);
}

// C(n, k) modulo the modulus for a stored row n and 1 <= k < n (the row holds k <= n / 2).
int64_t StoredResidue(int32_t k, int32_t n) {
  const Number& entry = BinomialEntries[BinomialEntryIndex(n, std::min(k, n - k))];
  return n <= kWordBinomialLimit ? entry.word % Modulus : NumModWord(entry);
}

int32_t ModularBinomial(int32_t k, int32_t n) {
  const int32_t m = Modulus;
  if (k > n / 2) k = n - k;
  if (ModulusIsPrime && k < m) {  // Lucas: C(n, k) = C(n mod m, k) for k < m
    n %= m;
    if (k > n) return 0;
    if (k > n / 2) k = n - k;
  }
  if (n > kBinomialTableTop) ReportError(kBinomialTooLarge);
  if (k < 1 || n < 3) return EdgeBinomial(k, n) % m;
  if (k <= 2) return PairBinomial(k, n) % m;
  RequireTable(DataTable::Binomials);
  const int32_t n0 = n - n % 3;
  switch (n % 3) {
    case 0:
      return static_cast<int32_t>(StoredResidue(k, n));
    case 1:
      return static_cast<int32_t>((StoredResidue(k, n0) + StoredResidue(k - 1, n0)) % m);
    default:
      return static_cast<int32_t>((StoredResidue(k, n0) + 2 * StoredResidue(k - 1, n0) + StoredResidue(k - 2, n0)) % m);
  }
}

}  // namespace

void Factorial(Number& n) {
  assert(!WordMode || n.word >= 0);  // the "!" operator refuses negative operands (error 108)
  if (ModularRing) {
    ModularFactorial(n);
  } else if (WordMode) {
    WordFactorial(n);
  } else {
    RationalFactorial(n);
  }
}

void Binomial(Number& result, int32_t k, int32_t n) {
  assert(k >= 0 && k <= n);
  if (ModularRing) {
    result.word = ModularBinomial(k, n);
  } else if (WordMode) {
    result.word = WordBinomial(k, n);
  } else {
    RationalBinomial(result, k, n);
  }
}

}  // namespace zandrel
