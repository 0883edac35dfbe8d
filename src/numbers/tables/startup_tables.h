// The constant tables built at start-up from the data files: prime lists and prime products for
// the modular algorithms, factorial checkpoints and binomial rows, the finite-field tables and
// the index of the characteristic-polynomial data. The finite-field tables live with the field
// arithmetic (finite_field.h).
//
// Tables are 1-based where their users count from 1 (entry 0 unused). A table whose file is
// missing or damaged keeps zeros and is not ready (table_readiness.h).
#pragma once

#include <cstdint>

#include "numbers/integer/number.h"
#include "numbers/ring/table_readiness.h"

namespace zandrel {

// The second start-up stage: the product primes from primepr.bin, their coefficient table and
// running products, the 16-bit primes, and the words of the small binomial entries.
void BuildPrimeTables();

// ---- Prime lists (prime_tables.cpp) ----------------------------------------------------------

constexpr int kSmallPrimeCount = 1229;   // all primes below 10000
constexpr int kMediumPrimeCount = 2466;  // ending at 42349
constexpr int kBigPrimeCount = 1516;     // ending at 65521
constexpr int kLargePrimeCount = 2000;   // ending at 92000099
constexpr int kShortPrimeCount = 201;
constexpr int kProductPrimeCount = 604;
constexpr int kPrimeProductFirst = 7;    // prime products are numbered 7..605
constexpr int kPrimeProductLast = 605;
constexpr int kCrtCoefficientCount = 598;

extern int32_t SmallPrimes[kSmallPrimeCount + 1];
extern int32_t MediumPrimes[kMediumPrimeCount + 1];
extern int32_t BigPrimes[kBigPrimeCount + 1];
extern int32_t LargePrimes[kLargePrimeCount + 1];
extern uint16_t ShortPrimes[kShortPrimeCount + 1];  // small primes 8..208; ready with them
// Entries 1..5 are fixed, 6..604 come from primepr.bin; each holds its value also as its word.
extern Number ProductPrimes[kProductPrimeCount + 1];
// Entry i - 6 for i = 7..604: the product over j = 6..i-1 of 1 / ProductPrimes[j], modulo
// ProductPrimes[i] (the constants of mixed-radix Chinese remaindering).
extern int32_t CrtCoefficients[kCrtCoefficientCount + 1];
// Entry i for i = 7..605: the product of ProductPrimes[6..i-1].
extern Number PrimeProducts[kPrimeProductLast + 1];

// ---- Factorials and binomial coefficients (factorial_tables.cpp) ------------------------------

constexpr int kCheckpointCount = 22;
constexpr int kBinomialEntryCount = 1900;
constexpr int kBinomialWordCount = 80;   // the entries of rows n = 3..30
constexpr int kBinomialTableTop = 150;   // rows n = 3, 6, ..., 150

// Ascending arguments k_0..k_21 and their factorials; k_0! and k_1! = 10! also as words.
extern int32_t FactorialCheckpoints[kCheckpointCount];
extern Number CheckpointFactorials[kCheckpointCount];
// C(n, k) for n = 3, 6, ..., 150 and k = 1..n/2, at BinomialEntryIndex(n, k).
extern Number BinomialEntries[kBinomialEntryCount + 1];
int BinomialEntryIndex(int32_t n, int32_t k);

// ---- Characteristic-polynomial data (charpoly_tables.cpp) -----------------------------------

constexpr int kCharPolyRows = 37;
constexpr int kCharPolyMaxDegree = kCharPolyRows;

// Record positions in charpdat.bin of the values (i, j), i = 1..37, j = 1..i+1.
extern int32_t CharPolyIndex[kCharPolyRows + 1][kCharPolyRows + 2];

// One value of charpdat.bin as stored: a numerator polynomial over a denominator (1 when the
// value has none); coefficients[c] is the coefficient of x^(degree - c). Gives its digits back
// when it goes out of scope.
struct CharPolyValue {
  Number denominator{};
  int32_t degree = -1;
  Number coefficients[kCharPolyMaxDegree + 1]{};

  CharPolyValue() = default;
  CharPolyValue(const CharPolyValue&) = delete;
  CharPolyValue& operator=(const CharPolyValue&) = delete;
  ~CharPolyValue();
};

// Reads the value (i, j) from charpdat.bin (rational form, whatever the mode). False when the
// data are missing or damaged or (i, j) lies outside the table; the value is then empty.
bool ReadCharPolyValue(int i, int j, CharPolyValue& value);

}  // namespace zandrel
