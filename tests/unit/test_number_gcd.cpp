// Greatest common divisors of Numbers and machine words against GMP.
#include <gtest/gtest.h>

#include <numeric>

#include "numbers/kernels/kernels.h"
#include "numbers/integer/number.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

constexpr int32_t kMaxDigits = 1000;

// a := g x and b := g y, where g has many factors of two now and then.
void OperandsWithCommonFactor(mpz_t a, mpz_t b, Operands& operands) {
  // g is nonzero and, on about a third of calls, shifted by up to 199 bits; x and y are nonzero,
  // so gcd(a, b) is g * gcd(x, y) and never zero.
  Mpz g, x, y;
  operands.Magnitude(g, operands.Count(kMaxDigits / 2));
  if (g.Sign() == 0) mpz_set_ui(g, 1);
  if (operands.Next() % 3 == 0) mpz_mul_2exp(g, g, operands.Next() % 200);
  operands.Signed(x, operands.Count(kMaxDigits / 2));
  operands.Signed(y, operands.Count(kMaxDigits / 2));
  if (x.Sign() == 0) mpz_set_si(x, -1);
  if (y.Sign() == 0) mpz_set_ui(y, 3);
  mpz_mul(a, g, x);
  mpz_mul(b, g, y);
}

TEST(NumberGcd, GcdsMatchGmp) {
  Operands operands(31);
  for (int trial = 0; trial < 400; ++trial) {
    Mpz a, b, g;
    // Odd trials plant a common factor; even trials use unrelated operands, zeros replaced by 6
    // and -4.
    if (trial % 2) {
      OperandsWithCommonFactor(a, b, operands);
    } else {
      operands.Signed(a, operands.Count(kMaxDigits));
      operands.Signed(b, operands.Count(kMaxDigits));
      if (a.Sign() == 0) mpz_set_ui(a, 6);
      if (b.Sign() == 0) mpz_set_si(b, -4);
    }
    mpz_gcd(g, a, b);
    TestNumber x, y, gcd;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumGcd(gcd, x, y);
    ASSERT_TRUE(Holds(gcd, g)) << "gcd(" << a.Decimal() << ", " << b.Decimal() << ")";
    ASSERT_TRUE(Holds(x, a)) << "operands are left as they were";
    ASSERT_TRUE(Holds(y, b));
    NumGcd(y, x, y);  // into an operand
    ASSERT_TRUE(Holds(y, g));
  }
}

TEST(NumberGcd, CofactorsMatchGmp) {
  Operands operands(32);
  for (int trial = 0; trial < 200; ++trial) {
    Mpz a, b, aOverG, bOverG;
    OperandsWithCommonFactor(a, b, operands);
    // ExpectGcdCofactors supplies the expected a / g and b / g.
    ASSERT_NO_FATAL_FAILURE(ExpectGcdCofactors(a, b, aOverG, bOverG));
    TestNumber x, y, gcd;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    bool isOne = false;
    // The cofactors go to the same Numbers as the operands, so both operands must be read before
    // either is overwritten.
    NumGcdCofactors(isOne, x, y, gcd, x, y);  // cofactors over the operands
    ASSERT_TRUE(Holds(x, aOverG));
    ASSERT_TRUE(Holds(y, bOverG));
  }
}

struct GcdCase {
  const char* a;
  const char* b;
  const char* gcd;
};

TEST(NumberGcd, PowersOfTwoAndSmallCases) {
  Mpz powerOf2To100, powerOf2To50, powerOf2To1000, a, b, g;
  mpz_ui_pow_ui(powerOf2To100, 2, 100);
  mpz_ui_pow_ui(powerOf2To50, 2, 50);
  mpz_ui_pow_ui(powerOf2To1000, 2, 1000);
  mpz_mul_ui(a, powerOf2To100, 3);
  mpz_mul_ui(b, powerOf2To50, 9);
  mpz_mul_ui(g, powerOf2To50, 3);
  // 2^1000 and 2^100 give 2^100; 3 * 2^100 and 9 * 2^50 give 3 * 2^50; 2^56 - 1 = (2^28 - 1)(2^28
  // + 1), so with 2^28 - 1 the gcd is 2^28 - 1.
  const std::string cases[][3] = {
      {powerOf2To1000.Decimal(), powerOf2To100.Decimal(), powerOf2To100.Decimal()},
      {a.Decimal(), b.Decimal(), g.Decimal()},
      {"-12", "18", "6"},
      {"1", "-72057594037927936", "1"},
      {"268435456", "268435456", "268435456"},
      {"72057594037927935", "268435455", "268435455"},
  };
  for (const auto& c : cases) {
    TestNumber x, y, gcd;
    SetFromMpz(x, Mpz(c[0].c_str()));
    SetFromMpz(y, Mpz(c[1].c_str()));
    NumGcd(gcd, x, y);
    EXPECT_TRUE(Holds(gcd, c[2].c_str())) << c[0] << ", " << c[1];
  }
}

TEST(NumberGcd, WordGcdMatchesStdGcd) {
  std::mt19937_64 random(33);
  for (int trial = 0; trial < 20000; ++trial) {
    // common reaches at most 1000 << 19 = 524288000, and limit keeps every multiple of it within
    // INT32_MAX; odd trials give y the factor common too, even trials take any positive word.
    const int shift = static_cast<int>(random() % 20);
    const int32_t common = static_cast<int32_t>(1 + random() % 1000) << shift;
    const int32_t limit = INT32_MAX / common;
    const int32_t x = common * static_cast<int32_t>(1 + random() % limit);
    const int32_t y = trial % 2 ? common * static_cast<int32_t>(1 + random() % limit)
                                : static_cast<int32_t>(1 + random() % INT32_MAX);
    ASSERT_EQ(WordGcd(x, y), static_cast<uint32_t>(std::gcd(x, y))) << x << ", " << y;
  }
  // For two powers of two the gcd is the smaller power.
  EXPECT_EQ(WordGcd(1 << 30, 1 << 20), 1u << 20);
  EXPECT_EQ(WordGcd(INT32_MAX, INT32_MAX), static_cast<uint32_t>(INT32_MAX));
  EXPECT_EQ(WordGcd(1u << 31, 6), 2u);  // the magnitude of the word -2^31
  // WordGcd returns uint32_t, so the gcd 2^31 of two words of that magnitude can be returned.
  EXPECT_EQ(WordGcd(1u << 31, 1u << 31), 1u << 31);
  EXPECT_EQ(WordGcd(1, 1), 1u);
}

}  // namespace
}  // namespace zandrel::test
