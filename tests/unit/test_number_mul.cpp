// Multiplication of Numbers against GMP.
#include <gtest/gtest.h>

#include "numbers/integer/number.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

// Upper bound on the digit counts that Operands::Count draws.
constexpr int32_t kMaxDigits = 2000;

TEST(NumberMul, ProductsMatchGmpWithEveryAliasing) {
  Operands operands(11);
  for (int trial = 0; trial < 250; ++trial) {
    Mpz a, b, expected, square;
    operands.Signed(a, operands.Count(kMaxDigits));
    // Balanced pairs, and independent counts that give unbalanced products.
    const int32_t countB = trial % 2 ? operands.Count(kMaxDigits) : std::max<int32_t>(1, mpz_sizeinbase(a, 2) / 28 + 1);
    operands.Signed(b, countB);
    mpz_mul(expected, a, b);
    mpz_mul(square, a, a);
    TestNumber x, y, c;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumMul(c, x, y);
    ASSERT_TRUE(Holds(c, expected)) << a.Decimal() << " * " << b.Decimal();
    // The schoolbook routine takes the operands swapped and must give the same product.
    NumMulSchool(c, y, x);
    ASSERT_TRUE(Holds(c, expected));
    NumMul(c, x, x);
    ASSERT_TRUE(Holds(c, square));
    NumMul(y, x, y);  // into the second operand
    ASSERT_TRUE(Holds(y, expected));
    // y now holds the product, so b is loaded again before the aliasing case on the first operand.
    SetFromMpz(y, b);
    NumMul(x, x, y);  // into the first
    ASSERT_TRUE(Holds(x, expected));
    SetFromMpz(x, a);
    NumMul(x, x, x);  // squaring in place
    ASSERT_TRUE(Holds(x, square));
  }
}

TEST(NumberMul, DigitProductsMatchGmp) {
  Operands operands(13);
  // Zero, the signs of one, the largest digit B - 1 with both signs, a power of two and an
  // ordinary value.
  const int32_t kDigits[] = {0, 1, -1, 2, kBase - 1, -(kBase - 1), 1 << 14, 12345678};
  for (int trial = 0; trial < 1000; ++trial) {
    Mpz a, expected;
    operands.Signed(a, operands.Count(kMaxDigits));
    const int32_t d = trial % 3 ? kDigits[trial % std::size(kDigits)]
                                : static_cast<int32_t>(operands.Next() % (2 * kBase - 1)) - (kBase - 1);
    mpz_mul_si(expected, a, d);
    TestNumber x, c;
    SetFromMpz(x, a);
    NumMulDigit(c, d, x);
    ASSERT_TRUE(Holds(c, expected)) << a.Decimal() << " * " << d;
    NumMulDigit(x, d, x);
    ASSERT_TRUE(Holds(x, expected));
  }
  TestNumber c;
  // -(2^28 - 1)^2 = -(2^56 - 2^29 + 1) = -72057593501057025.
  NumMulInts(c, kBase - 1, -(kBase - 1));
  EXPECT_TRUE(Holds(c, "-72057593501057025"));
}

}  // namespace
}  // namespace zandrel::test
