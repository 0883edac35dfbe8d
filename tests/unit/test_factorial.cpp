// Factorials and binomial coefficients in each ground ring, against GMP.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "numbers/tables/factorial.h"
#include "test_number_oracle.h"
#include "test_startup_helpers.h"

namespace zandrel::test {
namespace {

class Factorials : public ::testing::Test {
 protected:
  void SetUp() override { EnsureStartupTables(); }
};

// Checkpoints (10, 100, 2000), one past them, both ends of binary splitting, and beyond.
TEST_F(Factorials, RationalAgainstGmp) {
  Mpz expected;
  for (const int32_t n : {0, 1, 2, 3, 5, 6, 9, 10, 11, 15, 16, 99, 100, 101, 150, 1754, 1999, 2000, 2001, 2345, 6000}) {
    TestNumber f;
    NumSetDigit(f, n);
    Factorial(f);
    mpz_fac_ui(expected, n);
    EXPECT_TRUE(Holds(f, expected)) << n << "!";
  }
  TestNumber large;
  NumSetInt(large, int32_t{1} << 28);  // two digits
  ExpectError(94, [&] { Factorial(large); });
}

// Plain words: the machine product, wrapping at 2^32 for 13!.
TEST_F(Factorials, Words) {
  ScopedRing ring(PlainWords());
  uint32_t expected = 1;
  for (int32_t n = 0; n <= 13; ++n) {
    if (n > 0) expected *= static_cast<uint32_t>(n);
    Number f{};
    f.word = n;
    Factorial(f);
    EXPECT_EQ(static_cast<uint32_t>(f.word), expected) << n << "!";
  }
  Number f{};
  f.word = 14;
  ExpectError(240, [&] { Factorial(f); });
}

struct ModularCase {
  int32_t m;
  bool prime;
  int32_t n;
};

TEST_F(Factorials, Modular) {
  const ModularCase cases[] = {{7, true, 6}, {7, true, 7}, {7, true, 3}, {6, false, 3}, {6, false, 5},
                               {101, true, 100}, {65521, true, 46340}, {92000099, true, 46340},
                               {92000099, true, 2000}, {92000099, true, 2001}, {1000000, false, 24}, {1000000, false, 25}};
  Mpz expected;
  for (const ModularCase& c : cases) {
    ScopedRing ring(ModularRingOf(c.m, c.prime));
    Number f{};
    f.word = c.n;
    Factorial(f);
    mpz_fac_ui(expected, c.n);
    EXPECT_EQ(f.word, static_cast<int32_t>(mpz_fdiv_ui(expected, c.m))) << c.n << "! mod " << c.m;
  }
  ScopedRing ring(ModularRingOf(92000099, true));
  Number f{};
  f.word = 46341;
  ExpectError(94, [&] { Factorial(f); });
}

TEST_F(Factorials, FieldsRefuse) {
  for (const int32_t size : {256, 65536}) {
    ScopedRing ring(FieldOf(size));
    Number f{};
    f.word = 3;
    ExpectError(350, [&] { Factorial(f); });
  }
}

// ---- Binomial coefficients

// The k worth trying in row n: the edges, the small ones that need no table, the middle.
std::vector<int32_t> Columns(int32_t n) {
  std::vector<int32_t> ks{0, 1, 2, 3, 4, 5, n / 3, n / 2 - 1, n / 2, n / 2 + 1, n - 3, n - 2, n - 1, n};
  ks.erase(std::remove_if(ks.begin(), ks.end(), [n](int32_t k) { return k < 0 || k > n; }), ks.end());
  return ks;
}

// Every row up to 520 covers the stored rows, the rows just above them, the climb from row 150
// and the factorial rule; then the examples and the factorial rule's end.
TEST_F(Factorials, RationalBinomialsAgainstGmp) {
  Mpz expected;
  TestNumber c;
  auto check = [&](int32_t k, int32_t n) {
    Binomial(c, k, n);
    mpz_bin_uiui(expected, n, k);
    return Holds(c, expected);
  };
  for (int32_t n = 0; n <= 520; ++n) {
    for (const int32_t k : Columns(n)) ASSERT_TRUE(check(k, n)) << "C(" << n << ", " << k << ")";
  }
  const std::pair<int32_t, int32_t> examples[] = {{10, 3}, {151, 76}, {200, 100}, {200, 5},  {600, 300},
                                                  {153, 5}, {152, 75}, {500, 350}, {1754, 877}, {1754, 2}};
  for (const auto& [n, k] : examples) EXPECT_TRUE(check(k, n)) << "C(" << n << ", " << k << ")";
  EXPECT_TRUE(check(3, 10));
  EXPECT_TRUE(Holds(c, "120"));
  ExpectError(87, [&] { Binomial(c, 1000, 2000); });
  ExpectError(87, [&] { Binomial(c, 3, 1755); });
}

TEST_F(Factorials, WordBinomials) {
  ScopedRing ring(PlainWords());
  Mpz expected;
  for (int32_t n = 0; n <= 30; ++n) {
    for (int32_t k = 0; k <= n; ++k) {
      Number c{};
      Binomial(c, k, n);
      mpz_bin_uiui(expected, n, k);
      ASSERT_EQ(c.word, mpz_get_si(expected)) << "C(" << n << ", " << k << ")";
    }
  }
  Number c{};
  ExpectError(239, [&] { Binomial(c, 2, 31); });
}

// Modulo m: the stored rows and Pascal's rule for n <= 150, and Lucas' theorem beyond when m
// is a prime above k that brings n below 151.
TEST_F(Factorials, ModularBinomials) {
  Mpz expected;
  for (const auto& [m, prime] : {std::pair{2, true}, {5, true}, {7, true}, {101, true}, {65521, true},
                                  {92000099, true}, {6, false}, {100, false}, {65536, false}}) {
    ScopedRing ring(ModularRingOf(m, prime));
    const int32_t top = prime && m <= 150 ? 400 : 150;  // Lucas brings n back into the rows
    for (int32_t n = 0; n <= top; ++n) {
      for (const int32_t k : Columns(n)) {
        if (n > 150 && std::min(k, n - k) >= m) continue;
        Number c{};
        Binomial(c, k, n);
        mpz_bin_uiui(expected, n, k);
        ASSERT_EQ(c.word, static_cast<int32_t>(mpz_fdiv_ui(expected, m))) << "C(" << n << ", " << k << ") mod " << m;
      }
    }
  }
  Number c{};
  {
    ScopedRing ring(ModularRingOf(5, true));
    Binomial(c, 3, 7);
    EXPECT_EQ(c.word, 0);  // 7 mod 5 = 2 < 3
  }
  {
    ScopedRing ring(ModularRingOf(101, true));
    Binomial(c, 4, 10);
    EXPECT_EQ(c.word, 8);  // (126 + 84) mod 101
  }
  ScopedRing ring(ModularRingOf(100, false));
  ExpectError(87, [&] { Binomial(c, 3, 151); });
}

}  // namespace
}  // namespace zandrel::test
