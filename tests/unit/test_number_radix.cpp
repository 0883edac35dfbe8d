// The sum and product kernels, one template for every radix, run in base 2^28 and in base 10^8
// against GMP: products on lengths around each radix's Karatsuba cutoff, and sums and products
// by a word with the output on an operand.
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
  // furthest, and one in four has a zero low half, which Karatsuba's low parts lose.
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

  // out := B^n.
  static void PowerOfBase(mpz_t out, int32_t n) { mpz_ui_pow_ui(out, R::kBase, n); }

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

// Scratch that starts on an 8-byte boundary.
struct Scratch {
  explicit Scratch(int64_t limbs) : words(limbs / 2 + 1) {}
  int32_t* data() { return reinterpret_cast<int32_t*>(words.data()); }
  std::vector<uint64_t> words;
};

TYPED_TEST(RadixKernels, ProductsAroundTheKaratsubaCutoffMatchGmp) {
  using R = TypeParam;
  const int32_t c = KaratsubaMinLength<R>();
  const std::pair<int32_t, int32_t> kLengths[] = {
      {c - 1, c - 1}, {c - 1, c}, {c, c}, {c, c + 1}, {c + 1, c + 1}, {c, 2 * c - 1}, {c, 2 * c},
      {2 * c - 1, 2 * c - 1}, {2 * c, 2 * c + 1}, {4 * c + 3, 4 * c + 1}, {1, 4 * c}, {3, c}};
  for (const auto& [na, nb] : kLengths) {
    for (int trial = 0; trial < 8; ++trial) {
      const auto a = this->Magnitude(na), b = this->Magnitude(nb);
      Mpz x, y, expected, got;
      this->Value(x, a);
      this->Value(y, b);
      mpz_mul(expected, x, y);
      Scratch scratch(MulScratchDigits<R>(na, nb));
      std::vector<int32_t> r(na + nb);
      MulMagnitudes<R>(r.data(), a.data(), na, b.data(), nb, scratch.data());
      this->Value(got, r);
      ASSERT_EQ(mpz_cmp(got, expected), 0) << na << " x " << nb;
      MulSchoolbook<R>(r.data(), a.data(), na, b.data(), nb, scratch.data());
      this->Value(got, r);
      ASSERT_EQ(mpz_cmp(got, expected), 0) << "schoolbook " << na << " x " << nb;
    }
  }
}

TYPED_TEST(RadixKernels, SumsMatchGmpWithTheOutputOnEitherOperand) {
  using R = TypeParam;
  const std::pair<int32_t, int32_t> kLengths[] = {{1, 1}, {2, 1}, {9, 9}, {9, 4}, {40, 39}};
  for (const auto& [na, nb] : kLengths) {
    for (int trial = 0; trial < 8; ++trial) {
      const auto a = this->Magnitude(na);
      auto b = this->Magnitude(nb);
      b.resize(na);  // room for the sum when it goes into b
      Mpz x, y, sum, carryUnit;
      this->Value(x, a);
      this->Value(y, b);
      mpz_add(sum, x, y);
      this->PowerOfBase(carryUnit, na);
      for (const int output : {0, 1, 2}) {  // apart, on a, on b
        auto inA = a, inB = b, apart = std::vector<int32_t>(na);
        int32_t* r = output == 0 ? apart.data() : output == 1 ? inA.data() : inB.data();
        const int32_t carry = AddMagnitudes<R>(r, inA.data(), na, inB.data(), nb);
        Mpz got;
        this->Value(got, r, na);
        mpz_addmul_ui(got, carryUnit, carry);
        ASSERT_EQ(mpz_cmp(got, sum), 0) << na << " + " << nb << " limbs into " << output;
      }
    }
  }
}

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

}  // namespace
}  // namespace zandrel::test
