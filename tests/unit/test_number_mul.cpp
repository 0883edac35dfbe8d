// Multiplication of Numbers against GMP, and Karatsuba's kernel against the schoolbook kernel.
#include <gtest/gtest.h>

#include <vector>

#include "numbers/kernels/kernels.h"
#include "numbers/integer/number.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

constexpr int32_t kMaxDigits = 2000;

TEST(NumberMul, ProductsMatchGmpWithEveryAliasing) {
  Operands operands(11);
  for (int trial = 0; trial < 250; ++trial) {
    Mpz a, b, expected, square;
    operands.Signed(a, operands.Count(kMaxDigits));
    // Balanced pairs reach Karatsuba; independent counts give unbalanced schoolbook products.
    const int32_t countB = trial % 2 ? operands.Count(kMaxDigits) : std::max<int32_t>(1, mpz_sizeinbase(a, 2) / 28 + 1);
    operands.Signed(b, countB);
    mpz_mul(expected, a, b);
    mpz_mul(square, a, a);
    TestNumber x, y, c;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumMul(c, x, y);
    ASSERT_TRUE(Holds(c, expected)) << a.Decimal() << " * " << b.Decimal();
    NumMulSchool(c, y, x);
    ASSERT_TRUE(Holds(c, expected));
    NumMul(c, x, x);
    ASSERT_TRUE(Holds(c, square));
    NumMul(y, x, y);  // into the second operand
    ASSERT_TRUE(Holds(y, expected));
    SetFromMpz(y, b);
    NumMul(x, x, y);  // into the first
    ASSERT_TRUE(Holds(x, expected));
    SetFromMpz(x, a);
    NumMul(x, x, x);  // squaring in place
    ASSERT_TRUE(Holds(x, square));
  }
}

TEST(NumberMul, KaratsubaKernelAgreesWithSchoolbook) {
  Operands operands(12);
  for (int trial = 0; trial < 150; ++trial) {
    const int32_t na = 17 + static_cast<int32_t>(operands.Next() % 600);
    const int32_t nb = na / 2 + 1 + static_cast<int32_t>(operands.Next() % na);  // na < 2 nb, nb < 2 na
    if (!UsesKaratsuba(na, nb)) continue;
    Mpz a, b;
    operands.Magnitude(a, na);
    operands.Magnitude(b, nb);
    TestNumber x, y;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    std::vector<uint64_t> scratch(MulScratchDigits(na, nb) / 2 + 1);
    std::vector<int32_t> karatsuba(na + nb), schoolbook(na + nb);
    MulKaratsuba(karatsuba.data(), x.n.digits, na, y.n.digits, nb, reinterpret_cast<int32_t*>(scratch.data()));
    MulSchoolbook(schoolbook.data(), x.n.digits, na, y.n.digits, nb, reinterpret_cast<int32_t*>(scratch.data()));
    ASSERT_EQ(karatsuba, schoolbook) << na << " x " << nb;
  }
}

TEST(NumberMul, DigitProductsMatchGmp) {
  Operands operands(13);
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
  NumMulInts(c, kBase - 1, -(kBase - 1));
  EXPECT_TRUE(Holds(c, "-72057593501057025"));
}

TEST(NumberMul, KaratsubaOnlyForBalancedOperandsAboveTheCutoff) {
  EXPECT_TRUE(UsesKaratsuba(17, 17));
  EXPECT_FALSE(UsesKaratsuba(17, 40));
  EXPECT_FALSE(UsesKaratsuba(16, 16));
  EXPECT_FALSE(UsesKaratsuba(100, 200));
  EXPECT_TRUE(UsesKaratsuba(100, 199));
}

}  // namespace
}  // namespace zandrel::test
