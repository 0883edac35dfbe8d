// GF(2^8) and GF(2^16) through the word arithmetic of the ground ring, against products
// computed from the definitions of the fields: GF(2)[x]/(x^8 + x^4 + x^3 + x + 1), and its
// quadratic extension by y^2 = x·y + 1.
#include <gtest/gtest.h>

#include <random>

#include "numbers/ring/finite_field.h"
#include "numbers/ring/modular_word.h"
#include "test_field_oracle.h"
#include "test_startup_helpers.h"

namespace zandrel::test {
namespace {

int32_t Power(int32_t a, int32_t e) {
  int32_t result = 1;
  for (; e > 0; e >>= 1, a = ModMul(a, a)) {
    if (e & 1) result = ModMul(result, a);
  }
  return result;
}

class FiniteFields : public ::testing::Test {
 protected:
  void SetUp() override { EnsureStartupTables(); }
};

// Every product, inverse and square root of GF(2^8).
TEST_F(FiniteFields, Gf256AgainstItsDefinition) {
  ScopedRing ring(FieldOf(256));
  for (int32_t a = 0; a < 256; ++a) {
    for (int32_t b = 0; b < 256; ++b) ASSERT_EQ(ModMul(a, b), Multiply8(a, b)) << a << " * " << b;
    if (a != 0) {
      ASSERT_EQ(Multiply8(a, ModInverse(a)), 1) << "1 / " << a;
    }
    const int32_t root = FieldSqrt(a);
    ASSERT_EQ(Multiply8(root, root), a) << "sqrt " << a;
  }
  EXPECT_EQ(ModMul(255, 255), 19);
  EXPECT_EQ(ModMulBy(256, 255, 255), 19);
  EXPECT_EQ(ModInverse(255), 28);
  EXPECT_EQ(FieldSqrt(255), 78);
  EXPECT_EQ(ModAdd(256, 3, 3), 0);
  EXPECT_EQ(WordNegate(5), 5);
}

// GF(2^16) on random pairs and on the corners, and through its generator 263.
TEST_F(FiniteFields, Gf65536AgainstItsDefinition) {
  ScopedRing ring(FieldOf(65536));
  std::mt19937 random(16);
  const int32_t corners[] = {0, 1, 2, 255, 256, 257, 263, 65535};
  for (int trial = 0; trial < 20000; ++trial) {
    const int32_t a = trial < 64 ? corners[trial % 8] : static_cast<int32_t>(random() % 65536);
    const int32_t b = trial < 64 ? corners[trial / 8] : static_cast<int32_t>(random() % 65536);
    ASSERT_EQ(ModMul(a, b), Multiply16(a, b)) << a << " * " << b;
    if (a != 0) {
      ASSERT_EQ(Multiply16(a, ModInverse(a)), 1) << "1 / " << a;
    }
    const int32_t root = FieldSqrt(a);
    ASSERT_EQ(Multiply16(root, root), a) << "sqrt " << a;
  }
  EXPECT_EQ(ModInverse(65535), 3602);
  EXPECT_EQ(FieldSqrt(65535), 41708);
  EXPECT_EQ(Power(263, 483), 65535);
  EXPECT_EQ(Power(263, 64507), 14);
  EXPECT_EQ(Power(263, 65535), 1);
  // the logarithms add up to 70000 > 65535: the antilogarithm of the sum less 65535
  EXPECT_EQ(ModMul(Power(263, 40000), Power(263, 30000)), Power(263, 4465));
  EXPECT_EQ(Multiply16(Power(263, 40000), Power(263, 30000)), Power(263, 4465));
}

// 0..255 is the subfield GF(2^8): the same products and inverses in both fields.
TEST_F(FiniteFields, Gf256IsTheSubfieldOfGf65536) {
  ScopedRing ring(FieldOf(65536));
  for (int32_t a = 0; a < 256; ++a) {
    for (int32_t b = 0; b < 256; ++b) ASSERT_EQ(ModMul(a, b), Multiply8(a, b)) << a << " * " << b;
    if (a != 0) {
      ASSERT_EQ(ModInverse(a), Gf256Inverse[a]) << "1 / " << a;
    }
  }
}

TEST_F(FiniteFields, SquareRootOutsideTheFieldIsError37) {
  for (const int32_t size : {256, 65536}) {
    ScopedRing ring(FieldOf(size));
    for (const int32_t w : {-1, size, size + 1}) ExpectError(37, [w] { FieldSqrt(w); });
  }
}

}  // namespace
}  // namespace zandrel::test
