// The tables built at start-up, against GMP and against the mathematics they stand for; and
// what a missing or damaged data file does: its message, and refusals instead of computations
// with empty tables.
#include <gmp.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "numbers/tables/factorial.h"
#include "numbers/ring/finite_field.h"
#include "test_number_oracle.h"
#include "test_startup_helpers.h"

namespace zandrel::test {
namespace {

class StartupTables : public ::testing::Test {
 protected:
  void SetUp() override { EnsureStartupTables(); }
};

TEST_F(StartupTables, EveryTableIsReady) {
  for (int t = 0; t < static_cast<int>(DataTable::Count); ++t) EXPECT_TRUE(TableReady(DataTable(t))) << "table " << t;
}

int32_t NextPrime(int32_t n) {
  Mpz p;
  mpz_set_si(p, n);
  mpz_nextprime(p, p);
  return static_cast<int32_t>(mpz_get_si(p));
}

struct PrimeList {
  const char* name;
  const int32_t* table;  // entries 1..count
  int count;
  int32_t first, last;
};

// Each list holds consecutive primes from its first entry to its last.
TEST_F(StartupTables, PrimeListsHoldConsecutivePrimes) {
  const PrimeList lists[] = {
      {"small", SmallPrimes, kSmallPrimeCount, 2, 9973},
      {"medium", MediumPrimes, kMediumPrimeCount, 17021, 42349},
      {"big", BigPrimes, kBigPrimeCount, NextPrime(48869), 65521},
      {"large", LargePrimes, kLargePrimeCount, LargePrimes[1], 92000099},
  };
  for (const PrimeList& list : lists) {
    SCOPED_TRACE(list.name);
    EXPECT_EQ(list.table[1], list.first);
    EXPECT_EQ(list.table[list.count], list.last);
    for (int i = 1; i < list.count; ++i) ASSERT_EQ(list.table[i + 1], NextPrime(list.table[i])) << "entry " << i;
  }
  EXPECT_GT(LargePrimes[1], 90000000);
  for (int i = 1; i <= kShortPrimeCount; ++i) ASSERT_EQ(ShortPrimes[i], SmallPrimes[i + 7]);
  EXPECT_EQ(ShortPrimes[1], 19);
}

// Product primes: five fixed ones, then the primes after 42349; each also as its word.
TEST_F(StartupTables, ProductPrimesTheirProductsAndCoefficients) {
  const int32_t fixed[] = {3001, 16087, 16273, 16339, 19997};
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(Holds(ProductPrimes[i], std::to_string(fixed[i - 1]).c_str()));
  int32_t expected = 42349;
  Mpz product, inverse, prime;
  mpz_set_ui(product, 1);
  for (int i = 6; i <= kProductPrimeCount; ++i) {
    expected = NextPrime(expected);
    ASSERT_EQ(ProductPrimes[i].word, expected) << "entry " << i;
    ASSERT_TRUE(Holds(ProductPrimes[i], std::to_string(expected).c_str()));
    if (i >= 7) {
      // the coefficient times the product of the primes before it is 1 modulo this prime
      mpz_set_si(prime, expected);
      ASSERT_NE(mpz_invert(inverse, product, prime), 0);
      ASSERT_EQ(CrtCoefficients[i - 6], static_cast<int32_t>(mpz_get_si(inverse))) << "entry " << i;
    }
    mpz_mul_si(product, product, expected);
    ASSERT_TRUE(Holds(PrimeProducts[i + 1], product)) << "product " << i + 1;
  }
  EXPECT_EQ(expected, 48869);
  EXPECT_EQ(PrimeProducts[kPrimeProductLast].count, 332);
}

TEST_F(StartupTables, FactorialCheckpoints) {
  EXPECT_LE(FactorialCheckpoints[0], 1);
  EXPECT_EQ(FactorialCheckpoints[1], 10);
  EXPECT_EQ(CheckpointFactorials[0].word, 1);
  EXPECT_EQ(CheckpointFactorials[1].word, 3628800);
  Mpz factorial;
  for (int i = 0; i < kCheckpointCount; ++i) {
    if (i > 0) {
      EXPECT_LT(FactorialCheckpoints[i - 1], FactorialCheckpoints[i]);
    }
    mpz_fac_ui(factorial, FactorialCheckpoints[i]);
    EXPECT_TRUE(Holds(CheckpointFactorials[i], factorial)) << FactorialCheckpoints[i] << "!";
  }
}

TEST_F(StartupTables, BinomialRowsAndWords) {
  Mpz binomial;
  for (int32_t n = 3; n <= kBinomialTableTop; n += 3) {
    for (int32_t k = 1; k <= n / 2; ++k) {
      const int entry = BinomialEntryIndex(n, k);
      mpz_bin_uiui(binomial, n, k);
      ASSERT_TRUE(Holds(BinomialEntries[entry], binomial)) << "C(" << n << ", " << k << ")";
      if (n <= 30) {
        ASSERT_EQ(BinomialEntries[entry].word, mpz_get_si(binomial)) << "C(" << n << ", " << k << ")";
      }
    }
  }
  EXPECT_EQ(BinomialEntryIndex(150, 75), kBinomialEntryCount);
  EXPECT_EQ(BinomialEntryIndex(30, 15), kBinomialWordCount);
}

// The value (i, j) is the Lagrange weight of node j among the nodes 1..i+1: its numerator
// takes the value of its denominator at x = j and vanishes at the other nodes.
TEST_F(StartupTables, CharacteristicPolynomialWeightsInterpolate) {
  CharPolyValue value;
  Mpz sum, term, coefficient, denominator;
  for (int i : {1, 2, 5, 17, 37}) {
    for (int j = 1; j <= i + 1; ++j) {
      ASSERT_TRUE(ReadCharPolyValue(i, j, value)) << i << ", " << j;
      ASSERT_EQ(value.degree, i);
      ToMpz(denominator, value.denominator);
      EXPECT_GT(denominator.Sign(), 0);
      for (int x = 1; x <= i + 1; ++x) {
        mpz_set_ui(sum, 0);
        for (int c = 0; c <= value.degree; ++c) {  // Horner, from the leading coefficient
          ToMpz(coefficient, value.coefficients[c]);
          mpz_mul_si(sum, sum, x);
          mpz_add(sum, sum, coefficient);
        }
        mpz_set_ui(term, x == j ? 1 : 0);
        mpz_mul(term, term, denominator);
        ASSERT_EQ(mpz_cmp(sum, term), 0) << "weight (" << i << ", " << j << ") at " << x;
      }
    }
  }
  for (const auto& [i, j] : {std::pair{0, 1}, {1, 0}, {1, 3}, {38, 1}}) {
    EXPECT_FALSE(ReadCharPolyValue(i, j, value)) << i << ", " << j;
    EXPECT_EQ(value.degree, -1);
  }
}

// ---- Missing and damaged files

namespace fs = std::filesystem;

// A scratch directory that the loader reads instead of the generated data; it also becomes the
// working directory, where the loader looks first. The generated tables come back at the end.
class ScratchData {
 public:
  ScratchData() : directory_(fs::temp_directory_path() / ("zandrel-data-" + std::to_string(::getpid()))), home_(fs::current_path()) {
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    fs::current_path(directory_);
  }
  ~ScratchData() {
    fs::current_path(home_);
    fs::remove_all(directory_);
    EXPECT_EQ(LoadStartupTablesFrom(ZANDREL_TEST_DATA_DIR), "");
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  // Every generated data file, as links.
  void LinkAll() {
    for (const auto& file : fs::directory_iterator(ZANDREL_TEST_DATA_DIR)) Link(file.path().filename().string());
  }

  void Link(const std::string& name) {
    fs::remove(directory_ / name);
    fs::create_symlink(fs::path(ZANDREL_TEST_DATA_DIR) / name, directory_ / name);
  }

  // Replaces one file by a copy of the generated one with `bytes` changed.
  void Replace(const std::string& name, const std::function<void(std::string&)>& change) {
    std::ifstream in(fs::path(ZANDREL_TEST_DATA_DIR) / name, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    change(bytes);
    fs::remove(directory_ / name);
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }

  std::string Load() const { return LoadStartupTablesFrom(directory_.string()); }

 private:
  fs::path directory_;
  fs::path home_;
};

void SetRecord(std::string& bytes, std::size_t record, int32_t value) {
  for (int b = 0; b < 4; ++b) bytes.at(4 * record + b) = static_cast<char>(static_cast<uint32_t>(value) >> (8 * b));
}

constexpr const char* kAllMissing =
    "*** Zandrel error. can't find charpdat.bin.\n"
    "*** Zandrel error. can't find charpind.bin.\n"
    "*** Zandrel error. can't find Qerrs.txt.\n"
    "*** Zandrel error. can't find pow2028.\n"
    "*** Zandrel error. can't find primes.bin.\n"
    "*** Zandrel error. primelist file is damaged, medium.\n"
    "*** Zandrel error. primelist file is damaged, small.\n"
    "*** Zandrel error. can't find bprimes.bin.\n"
    "*** Zandrel error. bprimes file is damaged.\n"
    "*** Zandrel error. can't find lrgpmesw.\n"
    "*** Zandrel error. lrgpmesw file is damaged.\n"
    "*** Zandrel error. can't find f256d.\n"
    "*** Zandrel error. f256d file is damaged 1.\n"
    "*** Zandrel error. f256d file is damaged 2.\n"
    "*** Zandrel error. f256d file is damaged 3.\n"
    "*** Zandrel error. can't find f2t16d.\n"
    "*** Zandrel error. f2t16d file is damaged 1.\n"
    "*** Zandrel error. f2t16d file is damaged 1.5.\n"
    "*** Zandrel error. f2t16d file is damaged 2.\n"
    "*** Zandrel error. f2t16d file is damaged 3.\n"
    "*** Zandrel error. f2t16d file is damaged 4.\n"
    "*** Zandrel error. can't find primepr.bin.\n"
    "*** Zandrel error. error in primeprods, last prime.\n"
    "*** Zandrel error. error in primeprods, last num_prod.\n";

// Without any data file every message comes in order, no table is ready, and every user of a
// table refuses instead of computing with zeros.
TEST_F(StartupTables, MissingFilesAreReportedAndTheirUsersRefuse) {
  ScratchData scratch;
  EXPECT_EQ(scratch.Load(), kAllMissing);
  for (int t = 0; t < static_cast<int>(DataTable::Count); ++t) EXPECT_FALSE(TableReady(DataTable(t))) << "table " << t;
  TestNumber n;
  NumSetDigit(n, 11);
  ExpectError(kMissingTableError, [&] { Factorial(n); });
  ExpectError(kMissingTableError, [&] { Binomial(n, 4, 10); });
  {
    ScopedRing ring(ModularRingOf(101, true));
    ExpectError(kMissingTableError, [&] { Binomial(n, 4, 10); });
  }
  for (const int32_t size : {256, 65536}) {
    ScopedRing ring(FieldOf(size));
    ExpectError(kMissingTableError, [] { FieldMul(3, 7); });
    ExpectError(kMissingTableError, [] { FieldInverse(3); });
    ExpectError(kMissingTableError, [] { FieldSqrt(3); });
  }
  CharPolyValue value;
  EXPECT_FALSE(ReadCharPolyValue(1, 1, value));
  // What needs no table still works: 0 <= k <= 2.
  Binomial(n, 2, 1000);
  EXPECT_TRUE(Holds(n, "499500"));
}

struct Damage {
  const char* file;
  std::function<void(std::string&)> change;
  const char* messages;
  DataTable table;
};

// Damage that the files' own checks miss still leaves the table unready.
TEST_F(StartupTables, DamagedEntriesLeaveTheirTableUnready) {
  const Damage cases[] = {
      {"f256d", [](std::string& b) { b.replace(b.find("\n1 2 3 4"), 8, "\n1 2 3 5"); }, "", DataTable::Gf256},
      {"f2t16d", [](std::string& b) { b.replace(b.find(" 263 "), 5, " 264 "); }, "", DataTable::Gf65536},
      {"primes.bin", [](std::string& b) { SetRecord(b, 100, 4); }, "", DataTable::SmallPrimes},
      {"pow2028.bin", [](std::string& b) { b.resize(b.size() - 4); }, "", DataTable::Binomials},
      {"primepr.bin", [](std::string& b) { b.resize(b.size() - 4); }, "", DataTable::PrimeProducts},
      {"primepr.bin", [](std::string& b) { b.resize(b.size() - 4 * 333); },
       "*** Zandrel error. error in primeprods, last num_prod.\n", DataTable::PrimeProducts},
      {"charpind.bin", [](std::string& b) { SetRecord(b, 7, 1 << 30); }, "", DataTable::CharPolyIndex},
  };
  ScratchData scratch;
  scratch.LinkAll();
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.file);
    scratch.Replace(damage.file, damage.change);
    EXPECT_EQ(scratch.Load(), damage.messages);
    for (int t = 0; t < static_cast<int>(DataTable::Count); ++t) {
      EXPECT_EQ(TableReady(DataTable(t)), DataTable(t) != damage.table) << "table " << t;
    }
    scratch.Link(damage.file);
  }
}

// A digit of a checkpoint factorial changed: the checkpoints must not be used.
TEST_F(StartupTables, DamagedFactorialIsNotUsed) {
  ScratchData scratch;
  scratch.LinkAll();
  scratch.Replace("pow2028.bin", [](std::string& b) {
    // the powers, the 22 checkpoints, then the first factorials: 1!, 10!, 100! (three digits
    // and more); change the last digit of 100!
    std::size_t record = 0;
    for (int k = 1; k <= 130; ++k) {
      const auto digits = static_cast<std::size_t>(static_cast<unsigned char>(b[4 * record]) | static_cast<unsigned char>(b[4 * record + 1]) << 8);
      record += 1 + (digits + 7) / 8;
    }
    record += 22 + 2 + 2;  // the checkpoints, 1!, 10!
    const auto count = static_cast<std::size_t>(static_cast<unsigned char>(b[4 * record]));
    SetRecord(b, record + count, 12345);
  });
  EXPECT_EQ(scratch.Load(), "");
  EXPECT_FALSE(TableReady(DataTable::Factorials));
  TestNumber n;
  NumSetDigit(n, 150);
  ExpectError(kMissingTableError, [&] { Factorial(n); });
}

}  // namespace
}  // namespace zandrel::test
