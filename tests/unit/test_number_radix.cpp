// Digit kernels against GMP: the product by a word, one template for both radixes, in base 2^28
// and in base 10^8 with the output on the operand; and the schoolbook product in base 2^28 on
// lengths around its change from pairs of digits to rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

template <class R>
class RadixKernels : public ::testing::Test {
 protected:
  using Limbs = std::vector<int32_t>;

  // n random limbs with a non-zero top; one vector in four is all B - 1, where carries run
  // furthest, and one in four has a zero low half, where products have runs of zero columns.
  Limbs Magnitude(int32_t n) {
    Limbs limbs(n);
    const uint64_t kind = random_() % 4;
    for (int32_t i = 0; i < n; ++i) {
      limbs[i] = kind == 0 ? R::kBase - 1 : (kind == 1 && i < n / 2) ? 0 : static_cast<int32_t>(random_() % R::kBase);
    }
    if (limbs[n - 1] == 0) limbs[n - 1] = 1;
    return limbs;
  }

  // out := the value of limbs[0..n).
  static void Value(mpz_t out, const int32_t* limbs, int32_t n) {
    mpz_set_ui(out, 0);
    for (int32_t i = n - 1; i >= 0; --i) {
      mpz_mul_ui(out, out, R::kBase);
      mpz_add_ui(out, out, limbs[i]);
    }
  }

  static void Value(mpz_t out, const Limbs& limbs) { Value(out, limbs.data(), static_cast<int32_t>(limbs.size())); }

  std::mt19937_64 random_{2028};
};

class RadixName {
 public:
  template <class R>
  static std::string GetName(int) {
    return std::is_same_v<R, BinaryDigits> ? "BinaryDigits" : "DecimalGroups";
  }
};

using Radixes = ::testing::Types<BinaryDigits, DecimalGroups>;
TYPED_TEST_SUITE(RadixKernels, Radixes, RadixName);

TYPED_TEST(RadixKernels, WordProductsMatchGmpInPlace) {
  using R = TypeParam;
  const uint32_t kWords[] = {0, 1, uint32_t(R::kBase) - 1, uint32_t(R::kBase), 0x7FFFFFFF, 12345678};
  for (const int32_t n : {1, 2, 17}) {
    for (const uint32_t d : kWords) {
      auto a = this->Magnitude(n);
      Mpz expected, got;
      this->Value(expected, a);
      mpz_mul_ui(expected, expected, d);
      a.resize(n + 2);
      const int32_t count = MulDigit<R>(a.data(), a.data(), n, d);
      ASSERT_TRUE(count == 1 || a[count - 1] != 0) << "untrimmed";
      this->Value(got, a.data(), count);
      ASSERT_EQ(mpz_cmp(got, expected), 0) << n << " limbs * " << d;
    }
  }
}

// Scratch that starts on an 8-byte boundary.
struct Scratch {
  explicit Scratch(int64_t digits) : words(digits / 2 + 1) {}
  int32_t* data() { return reinterpret_cast<int32_t*>(words.data()); }
  std::vector<uint64_t> words;
};

using DigitKernels = RadixKernels<BinaryDigits>;

TEST_F(DigitKernels, SchoolbookProductsAroundThePairsCutoffMatchGmp) {
  const int32_t c = SchoolbookColumnsCutoff + 1;
  const std::pair<int32_t, int32_t> kLengths[] = {
      {c - 1, c - 1}, {c - 1, c}, {c, c}, {c, c + 1}, {c + 1, c + 1}, {c, 2 * c - 1}, {c, 2 * c},
      {2 * c - 1, 2 * c - 1}, {2 * c, 2 * c + 1}, {4 * c + 3, 4 * c + 1}, {1, 4 * c}, {3, c}};
  for (const auto& [na, nb] : kLengths) {
    for (int trial = 0; trial < 8; ++trial) {
      const auto a = Magnitude(na), b = Magnitude(nb);
      Mpz x, y, expected, got;
      Value(x, a);
      Value(y, b);
      mpz_mul(expected, x, y);
      Scratch scratch(MulScratchDigits(na, nb));
      std::vector<int32_t> r(na + nb);
      MulSchoolbook(r.data(), a.data(), na, b.data(), nb, scratch.data());
      Value(got, r);
      ASSERT_EQ(mpz_cmp(got, expected), 0) << na << " x " << nb;
    }
  }
}

}  // namespace
}  // namespace zandrel::test
