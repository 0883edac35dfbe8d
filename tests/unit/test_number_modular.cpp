// Word arithmetic modulo m against exact 128-bit and GMP results.
#include <gtest/gtest.h>

#include <random>

#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

// Sets the global WordMode, ModularRing and Modulus for one scope and puts them back (Modulus -1)
// in the destructor, so each modulus ends with its loop iteration even when an ASSERT returns
// early.
class ModularRingOf {
 public:
  explicit ModularRingOf(int32_t m) {
    WordMode = true;
    ModularRing = true;
    Modulus = m;
  }
  ~ModularRingOf() {
    WordMode = false;
    ModularRing = false;
    Modulus = -1;
  }
};

// Small primes, values on both sides of 65536 (where the ModMulBy check stops), and 92000099,
// which has residues without an inverse.
constexpr int32_t kModuli[] = {2, 3, 7, 251, 65521, 65534, 65535, 65536, 65537, 1000003, 92000099};

TEST(ModularWord, OperationsMatchExactArithmetic) {
  std::mt19937_64 random(61);
  for (const int32_t m : kModuli) {
    ModularRingOf ring(m);
    for (int trial = 0; trial < 2000; ++trial) {
      // 0, 1, m - 1 and m - 2 first, then random residues.
      const int64_t a = trial < 4 ? std::max<int64_t>(0, trial < 2 ? trial : m - trial + 1) : static_cast<int64_t>(random() % m);
      const int64_t b = trial % 3 == 0 ? m - 1 : static_cast<int64_t>(random() % m);
      const int32_t x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
      ASSERT_EQ(ModAdd(m, x, y), (a + b) % m);
      // The expected value is b - a, so ModSub(m, x, y) gives y - x; adding m and reducing again
      // lifts C++'s negative remainder back into [0, m).
      ASSERT_EQ(ModSub(m, x, y), ((b - a) % m + m) % m);
      // Every modulus is below 2^27, so a * b stays below 2^54 and the int64 oracle cannot
      // overflow; ModMul takes no modulus and reads the one the ring set.
      ASSERT_EQ(ModMul(x, y), a * b % m) << a << " * " << b << " mod " << m;
      if (m > 2) {
        ASSERT_EQ(ModMulPm1(x, y), a * b % (m - 1));
      }
      if (m < 65536) {
        ASSERT_EQ(ModMulBy(m, x, y), a * b % m);
      }
      // d runs from 1 - 2^28 to 2^28, a signed digit, and the oracle folds a negative a + d back
      // into [0, m).
      const int32_t d = static_cast<int32_t>(random() % (int64_t{1} << 29)) - (1 << 28) + 1;
      ASSERT_EQ(ModAddDigit(m, d, x), ((a + d) % m + m) % m);
      ASSERT_EQ(WordNegate(x), (m - a) % m);
    }
  }
}

TEST(ModularWord, InversesMatchGmp) {
  std::mt19937_64 random(62);
  for (const int32_t m : {7, 65521, 65537, 1000003, 92000099}) {
    ModularRingOf ring(m);
    for (int trial = 0; trial < 1000; ++trial) {
      const int32_t a = 1 + static_cast<int32_t>(random() % (m - 1));
      Mpz value, modulus, inverse;
      mpz_set_si(value, a);
      mpz_set_si(modulus, m);
      // Residues sharing a factor with m have no inverse and are skipped.
      if (mpz_invert(inverse, value, modulus) == 0) continue;  // 92000099 is not prime
      ASSERT_EQ(ModInverse(a), mpz_get_si(inverse)) << a << " mod " << m;
    }
  }
}

TEST(ModularWord, Cases) {
  {
    ModularRingOf ring(7);
    EXPECT_EQ(WordNegate(3), 4);
    EXPECT_EQ(ModAdd(7, 5, 4), 2);
    // 3 * 5 = 15 = 2 * 7 + 1.
    EXPECT_EQ(ModInverse(3), 5);
    // -3 + 0 wraps to 7 - 3 = 4.
    EXPECT_EQ(ModAddDigit(7, -3, 0), 4);
  }
  {
    ModularRingOf ring(92000099);
    // 92000098 is -1 modulo 92000099, so its square is 1.
    EXPECT_EQ(ModMul(92000098, 92000098), 1);
  }
}

}  // namespace
}  // namespace zandrel::test
