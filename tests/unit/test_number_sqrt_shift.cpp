// Square roots and shifts of Numbers against GMP.
#include <gtest/gtest.h>

#include "numbers/integer/number.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

constexpr int32_t kMaxDigits = 2000;

TEST(NumberSqrt, MultiDigitRootsAreFloorsLikeGmp) {
  Operands operands(41);
  for (int trial = 0; trial < 200; ++trial) {
    Mpz n, root;
    // A top digit that is not zero and at least two digits keep n at or above B = 2^28 before
    // squaring.
    operands.Magnitude(n, 2 + operands.Count(kMaxDigits - 2));
    switch (trial % 4) {
      case 0: mpz_mul(n, n, n); break;                          // perfect square
      case 1: mpz_mul(n, n, n); mpz_sub_ui(n, n, 1); break;    // just below one
      default: break;
    }
    // 268435456 is 2^28 = B, the smallest two-digit value.
    if (mpz_sizeinbase(n, 2) <= 28) mpz_set_ui(n, 268435456);  // keep to two digits or more
    mpz_sqrt(root, n);
    TestNumber x;
    SetFromMpz(x, n);
    NumSqrt(x);
    ASSERT_TRUE(Holds(x, root)) << "sqrt(" << n.Decimal() << ")";
  }
}

// A one-digit Number gets the nearest integer to its root, not the floor that longer Numbers get.
TEST(NumberSqrt, OneDigitRootsAreRounded) {
  std::mt19937_64 random(42);
  for (int trial = 0; trial < 20000; ++trial) {
    // The first 1000 trials cover every d from 0 to 999, and the rest sample the whole digit
    // range.
    const int32_t d = trial < 1000 ? trial : static_cast<int32_t>(random() % kBase);
    // The nearest integer to sqrt(d): r = floor(sqrt(d)), plus one when d - r^2 > r, since
    // (r + 1/2)^2 = r^2 + r + 1/4.
    Mpz n, floor;
    mpz_set_ui(n, d);
    mpz_sqrt(floor, n);
    const int64_t r = mpz_get_si(floor);
    // For example, d = 12 has r = 3 and 12 - 9 = 3, which is not above 3, so the result is 3 (sqrt
    // 12 is about 3.46); d = 13 gives 4 > 3, so 4. A tie cannot occur, because (r + 1/2)^2 is
    // never an integer.
    const int64_t nearest = d - r * r > r ? r + 1 : r;
    TestNumber x;
    NumSetDigit(x, d);
    NumSqrt(x);
    // The rounded root of a digit below B stays one digit.
    ASSERT_EQ(x.n.count, 1);
    ASSERT_EQ(x.n.digits[0], nearest) << "sqrt(" << d << ")";
  }
}

TEST(NumberSqrt, Cases) {
  Mpz tenTo60, tenTo30, root40, square40;
  // 2^560 is B^20, so B^20 - 3 has 20 digits and its square lies between B^39 and B^40, which is
  // 40 digits.
  mpz_ui_pow_ui(root40, 2, 28 * 20);  // B^20 - 3, whose square has 40 digits
  mpz_sub_ui(root40, root40, 3);
  mpz_mul(square40, root40, root40);
  mpz_ui_pow_ui(tenTo60, 10, 60);
  mpz_ui_pow_ui(tenTo30, 10, 30);
  mpz_sub_ui(tenTo60, tenTo60, 1);
  mpz_sub_ui(tenTo30, tenTo30, 1);
  // 99 is one digit and rounds to 10 instead of flooring to 9; (10^30 - 1)^2 = 10^60 - 2 * 10^30 +
  // 1 is at most 10^60 - 1, so 10^30 - 1 is that number's floor root.
  const std::string cases[][2] = {
      {"99", "10"},
      {"100", "10"},
      {"72057594037927937", "268435456"},  // 2^56 + 1
      {tenTo60.Decimal(), tenTo30.Decimal()},
      {square40.Decimal(), root40.Decimal()},
  };
  for (const auto& c : cases) {
    TestNumber x;
    SetFromMpz(x, Mpz(c[0].c_str()));
    NumSqrt(x);
    EXPECT_TRUE(Holds(x, c[1].c_str())) << "sqrt(" << c[0] << ")";
  }
}

TEST(NumberShift, ShiftsMatchGmp) {
  Operands operands(43);
  for (int trial = 0; trial < 2000; ++trial) {
    Mpz n, expected;
    operands.Magnitude(n, operands.Count(kMaxDigits));
    // Two trials in three shift by under 60 bits, about two digits, and the rest shift by up to
    // 3000 bits.
    const int64_t k = trial % 3 ? static_cast<int64_t>(operands.Next() % 60) : static_cast<int64_t>(operands.Next() % 3000);
    TestNumber x;
    SetFromMpz(x, n);
    NumShiftLeft(k, x);
    mpz_mul_2exp(expected, n, k);
    ASSERT_TRUE(Holds(x, expected)) << n.Decimal() << " << " << k;
    // The right shift can go up to 59 bits beyond the bits just added, so low bits of n are
    // dropped; the floor division matches because n is a non-negative magnitude.
    const int64_t back = static_cast<int64_t>(operands.Next() % (k + 60));
    NumShiftRight(back, x);
    mpz_fdiv_q_2exp(expected, expected, back);
    ASSERT_TRUE(Holds(x, expected)) << "... >> " << back;
    const int32_t digits = static_cast<int32_t>(operands.Next() % 5);
    NumShiftDigits(digits, x);
    // Shifting by whole digits multiplies by B^digits, which is 2^(28 * digits).
    mpz_mul_2exp(expected, expected, 28 * digits);
    ASSERT_TRUE(Holds(x, expected)) << "... * B^" << digits;
  }
}

}  // namespace
}  // namespace zandrel::test
