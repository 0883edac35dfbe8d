// The prime lists of the modular algorithms: small, medium, big and large primes (first
// start-up stage), and the product primes with their running products and the constants of
// mixed-radix Chinese remaindering (second stage).
//
// Every list is ascending, which the reading checks besides the last entries that the files'
// own checks test; the running products are checked against the primes by multiplying them out
// (a few hundred short products), so a damaged product never reaches a Chinese remainder.
#include <cassert>

#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/modular_word.h"
#include "numbers/tables/startup_files.h"
#include "numbers/tables/startup_tables.h"
#include "core/errors.h"

namespace zandrel {

int32_t SmallPrimes[kSmallPrimeCount + 1];
int32_t MediumPrimes[kMediumPrimeCount + 1];
int32_t BigPrimes[kBigPrimeCount + 1];
int32_t LargePrimes[kLargePrimeCount + 1];
uint16_t ShortPrimes[kShortPrimeCount + 1];
Number ProductPrimes[kProductPrimeCount + 1];
int32_t CrtCoefficients[kCrtCoefficientCount + 1];
Number PrimeProducts[kPrimeProductLast + 1];

namespace {

constexpr int64_t kPrimeListBytes = 28844;
constexpr int32_t kLastMediumPrime = 42349;
constexpr int32_t kLastBigPrime = 65521;
constexpr int32_t kLastLargePrime = 92000099;
constexpr int32_t kLastProductPrime = 48869;
constexpr int kFirstShortPrime = 8;        // the 16-bit primes start at small prime 8 (19)
constexpr int kFirstFileProductPrime = 6;  // product primes 1..5 are fixed
constexpr int32_t kFixedProductPrimes[kFirstFileProductPrime] = {0, 3001, 16087, 16273, 16339, 19997};
constexpr int32_t kLastProductDigits = 332;

// Fills table[1..count] from `next`; true when every entry was read and the list ascends.
template <class Reader>
bool ReadAscending(Reader& file, int32_t* table, int count, int64_t limit) {
  bool ascending = true;
  for (int i = 1; i <= count; ++i) {
    const int64_t value = file.Next();
    table[i] = value > 0 && value < limit ? static_cast<int32_t>(value) : 0;
    ascending &= table[i] > table[i - 1];
  }
  return ascending && file.Intact();
}

// primes.bin: the small primes, then the medium primes.
void ReadPrimesFile() {
  RecordReader file;
  file.Open("primes.bin", "can't find primes.bin.");
  const bool small = ReadAscending(file, SmallPrimes, kSmallPrimeCount, kDigitBase);
  const bool medium = ReadAscending(file, MediumPrimes, kMediumPrimeCount, kDigitBase);
  const bool mediumChecked = StartupCheck(MediumPrimes[kMediumPrimeCount] == kLastMediumPrime,
                                          "primelist file is damaged, medium.");
  const bool smallChecked = StartupCheck(SmallPrimes[kSmallPrimeCount] != 0, "primelist file is damaged, small.");
  SetTableReady(DataTable::SmallPrimes, small && smallChecked);
  SetTableReady(DataTable::MediumPrimes, medium && mediumChecked);
}

void ReadBigPrimes() {
  RecordReader file;
  file.Open("bprimes.bin", "can't find bprimes.bin.");
  const bool read = ReadAscending(file, BigPrimes, kBigPrimeCount, kDigitBase);
  const bool checked = StartupCheck(BigPrimes[kBigPrimeCount] == kLastBigPrime, "bprimes file is damaged.");
  SetTableReady(DataTable::BigPrimes, read && checked);
}

void ReadLargePrimes() {
  TextReader file;
  file.Open("lrgpmesw", "can't find lrgpmesw.");
  const bool read = ReadAscending(file, LargePrimes, kLargePrimeCount, kDigitBase);
  const bool checked = StartupCheck(LargePrimes[kLargePrimeCount] == kLastLargePrime, "lrgpmesw file is damaged.");
  SetTableReady(DataTable::LargePrimes, read && checked);
}

// ---- Product primes -------------------------------------------------------------------------

// The modulus set for a computation at start-up, put back when the computation ends.
class TemporaryModulus {
 public:
  explicit TemporaryModulus(int32_t m) : saved_(Modulus) {
    assert(!FiniteField);
    Modulus = m;
  }
  ~TemporaryModulus() { Modulus = saved_; }
  TemporaryModulus(const TemporaryModulus&) = delete;
  TemporaryModulus& operator=(const TemporaryModulus&) = delete;

 private:
  int32_t saved_;
};

void SetProductPrime(int i, int32_t p) {
  NumSetDigit(ProductPrimes[i], p);
  ProductPrimes[i].word = p;
}

// Entries 6..604: ascending primes below 2^16, where the start-up arithmetic (ModMulBy) works.
bool ReadFileProductPrimes(RecordReader& file) {
  bool ascending = true;
  int32_t previous = 1;
  for (int i = kFirstFileProductPrime; i <= kProductPrimeCount; ++i) {
    int32_t p = file.Next();
    if (p <= previous || p >= 65536) p = 0;
    ascending &= p != 0;
    SetProductPrime(i, p);
    previous = p;
  }
  return ascending && file.Intact();
}

// Coefficient i - 6 is the product of 1 / p_j over j = 6..i-1 modulo p_i. The inverse of the
// product equals the product of the inverses, so one inversion per prime suffices.
bool ComputeCrtCoefficients() {
  for (int i = kFirstFileProductPrime + 1; i <= kProductPrimeCount; ++i) {
    const int32_t p = ProductPrimes[i].word;
    const TemporaryModulus modulus(p);
    int32_t product = 1;
    for (int j = kFirstFileProductPrime; j < i; ++j) product = ModMulBy(p, product, ProductPrimes[j].word);
    if (product == 0) return false;
    CrtCoefficients[i - kFirstFileProductPrime] = ModInverse(product);
  }
  return true;
}

// Products 7..605. Each is checked against the one before it times the next prime, formed in
// a plain digit array.
bool ReadPrimeProducts(RecordReader& file, int32_t& lastCount) {
  bool consistent = true;
  int32_t expected[kLastProductDigits + 1] = {1};
  int32_t expectedCount = 1;
  for (int i = kPrimeProductFirst; i <= kPrimeProductLast; ++i) {
    lastCount = file.Next();
    Number& product = PrimeProducts[i];
    if (!file.NextPositiveDigits(lastCount, kLastProductDigits, product)) {
      NumSetDigit(product, 0);
      consistent = false;
      continue;
    }
    SystemDataSize += int64_t{kDigitNodeBytes} * product.count;
    if (!consistent) continue;
    expectedCount = MulDigit(expected, expected, expectedCount, ProductPrimes[i - 1].word);
    consistent = expectedCount <= kLastProductDigits &&
                 CompareMagnitudes(product.digits, product.count, expected, expectedCount) == 0;
  }
  return consistent && file.Intact();
}

}  // namespace

void ReadPrimeLists() {
  ReadPrimesFile();
  ReadBigPrimes();
  ReadLargePrimes();
  SystemDataSize += kPrimeListBytes;
}

void ReadProductPrimes() {
  RecordReader file;
  file.Open("primepr.bin", "can't find primepr.bin.");
  SystemDataSize += int64_t{kProductPrimeCount} * kNumberRecordBytes + 4 * kCrtCoefficientCount;
  for (int i = 1; i < kFirstFileProductPrime; ++i) SetProductPrime(i, kFixedProductPrimes[i]);
  bool primesReady = ReadFileProductPrimes(file);
  SystemDataSize += int64_t{kProductPrimeCount} * 26;
  if (ProductPrimes[kProductPrimeCount].word != kLastProductPrime) {
    InternalErrorMessage("error in primeprods, last prime.");
    primesReady = false;
  }
  for (int32_t& coefficient : CrtCoefficients) coefficient = 0;
  primesReady = primesReady && ComputeCrtCoefficients();
  SetTableReady(DataTable::ProductPrimes, primesReady);
  int32_t lastCount = 0;
  const bool productsRead = ReadPrimeProducts(file, lastCount);
  if (lastCount != kLastProductDigits) InternalErrorMessage("error in primeprods, last num_prod.");
  SetTableReady(DataTable::PrimeProducts, primesReady && productsRead && lastCount == kLastProductDigits);
}

void CopyShortPrimes() {
  for (int i = 1; i <= kShortPrimeCount; ++i) ShortPrimes[i] = static_cast<uint16_t>(SmallPrimes[kFirstShortPrime - 1 + i]);
}

}  // namespace zandrel
