// Builds the prime tables primes.bin, bprimes.bin, lrgpmesw and primepr.bin in the directory
// given as the argument.
//
// The lists are runs of consecutive primes, chained so that each starts where another ends:
// - small primes (1229): every prime below 10000.
// - medium primes (2466): the 2466 largest primes up to 42349, that is 17021..42349.
// - product primes: the program fixes entries 1..5 (3001, 16087, 16273, 16339, 19997); the file
//   holds entries 6..604, the 599 primes after 42349 up to 48869. The auxiliary-prime search
//   walks the medium primes and then the product primes from entry 6 on: 3065 primes in a row.
// - prime products (599): for i = 7..605, the product of product-prime entries 6..i-1, the
//   modulus that Chinese remaindering over those primes reaches. The last, over all 599 primes,
//   has 9270 bits, so 332 digits in base 2^28.
// - big primes (1516): the primes after 48869 up to 65521, the largest prime below 2^16. The
//   first of them, 48871, is the check prime of the minimal polynomial, so it must lie outside
//   every product.
// - large primes (2000): the 2000 largest primes up to the largest modulus, 92000099; the
//   product of two of them is exact in double precision.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "data_output.h"
#include "natural.h"

namespace {

using datagen::Natural;
using datagen::RecordFile;
using datagen::Require;
using Primes = std::vector<int32_t>;

constexpr int kProductPrimesInFile = 599;
constexpr int kLastProductDigits = 332;

bool IsPrime(int32_t n) {
  if (n < 4) return n >= 2;
  if (n % 2 == 0 || n % 3 == 0) return false;
  for (int32_t d = 5; d <= n / d; d += 6) {
    if (n % d == 0 || n % (d + 2) == 0) return false;
  }
  return true;
}

// Every prime in [first, last], ascending.
Primes PrimesBetween(int32_t first, int32_t last) {
  Primes primes;
  for (int32_t n = first; n <= last; ++n) {
    if (IsPrime(n)) primes.push_back(n);
  }
  return primes;
}

// The `count` largest primes up to `last`, ascending.
Primes PrimesEndingAt(int32_t last, int count) {
  Primes primes(count);
  for (int i = count - 1; i >= 0; --i, --last) {
    while (!IsPrime(last)) --last;
    primes[i] = last;
  }
  return primes;
}

void Expect(const Primes& primes, int count, int32_t last, const std::string& name) {
  Require(static_cast<int>(primes.size()) == count && primes.back() == last,
          name + ": expected " + std::to_string(count) + " primes ending at " + std::to_string(last));
}

void PutAll(RecordFile& file, const Primes& primes) {
  for (int32_t p : primes) file.Put(p);
}

// primes.bin: the small primes, then the medium primes.
RecordFile SmallAndMediumPrimes() {
  const Primes small = PrimesBetween(2, 9999);
  const Primes medium = PrimesEndingAt(42349, 2466);
  Expect(small, 1229, 9973, "primes.bin, small primes");
  RecordFile file;
  PutAll(file, small);
  PutAll(file, medium);
  Require(file.Size() == 1229 + 2466, "primes.bin: wrong record count");
  Require(file[1228] != 0, "primes.bin: small entry 1229 is zero");
  Require(file[1228 + 2466] == 42349, "primes.bin: medium entry 2466 is not 42349");
  return file;
}

// primepr.bin: product-prime entries 6..604, then their running products.
RecordFile ProductPrimes() {
  const Primes primes = PrimesBetween(42350, 48869);
  Expect(primes, kProductPrimesInFile, 48869, "primepr.bin, product primes");
  RecordFile file;
  PutAll(file, primes);
  Natural product(datagen::kBinaryBase, 1);
  for (int32_t p : primes) {
    product.MultiplyBy(p);
    file.PutNumber(product);
  }
  return file;
}

// Walks primepr.bin as the program reads it and applies its checks.
void CheckProductPrimes(const RecordFile& file) {
  Require(file[kProductPrimesInFile - 1] == 48869, "primepr.bin: entry 604 is not 48869");
  int position = kProductPrimesInFile;
  int digits = 0;
  for (int i = 7; i <= 605; ++i) {
    digits = file[position];
    position += 1 + digits;
  }
  Require(position == file.Size(), "primepr.bin: products do not fill the file");
  Require(digits == kLastProductDigits, "primepr.bin: the last product does not have 332 digits");
}

RecordFile BigPrimes() {
  const Primes primes = PrimesBetween(48870, 65521);
  Expect(primes, 1516, 65521, "bprimes.bin");
  RecordFile file;
  PutAll(file, primes);
  return file;
}

datagen::TextFile LargePrimes() {
  const Primes primes = PrimesEndingAt(92000099, 2000);
  Expect(primes, 2000, 92000099, "lrgpmesw");
  datagen::TextFile file;
  for (int32_t p : primes) file.Put(p);
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_prime_tables DATA_DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path directory(argv[1]);
  const RecordFile primes = SmallAndMediumPrimes();
  const RecordFile products = ProductPrimes();
  CheckProductPrimes(products);
  const RecordFile big = BigPrimes();
  datagen::TextFile large = LargePrimes();
  primes.Write(directory / "primes.bin");
  products.Write(directory / "primepr.bin");
  big.Write(directory / "bprimes.bin");
  large.Write(directory / "lrgpmesw");
  return 0;
}
