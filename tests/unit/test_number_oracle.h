// Shared helpers of the Number tests: GMP as the oracle, the normal-form check, and random
// operands biased to the corner cases of base-2^28 arithmetic.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <iterator>
#include <string>
#include <vector>

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/number.h"

namespace zandrel::test {

constexpr int32_t kBase = int32_t{1} << 28;

// An mpz_t that clears itself.
class Mpz {
 public:
  Mpz() { mpz_init(value_); }
  explicit Mpz(const char* decimal) { mpz_init_set_str(value_, decimal, 10); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  ~Mpz() { mpz_clear(value_); }
  operator mpz_ptr() { return value_; }
  operator mpz_srcptr() const { return value_; }
  int Sign() const { return mpz_sgn(value_); }
  std::string Decimal() const {
    char* text = mpz_get_str(nullptr, 10, value_);
    std::string result(text);
    void (*release)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, result.size() + 1);
    return result;
  }

 private:
  mpz_t value_;
};

// A Number that gives its digits back at the end of the test (in rational mode).
struct TestNumber {
  Number n{};
  TestNumber() = default;
  TestNumber(const TestNumber&) = delete;
  TestNumber& operator=(const TestNumber&) = delete;
  ~TestNumber() {
    const bool wordMode = WordMode;
    WordMode = false;
    NumRelease(n);
    WordMode = wordMode;
  }
  operator Number&() { return n; }
};

// The value of a rational-form Number (any base 2^28 digits, signs as stored), through GMP's
// own digit import: digits are 28 significant bits in 32-bit words, least significant first.
inline void ToMpz(mpz_t out, const Number& n) {
  std::vector<uint32_t> magnitude(n.count);
  bool negative = false;
  for (int32_t i = 0; i < n.count; ++i) {
    magnitude[i] = static_cast<uint32_t>(std::abs(n.digits[i]));
    negative |= n.digits[i] < 0;
  }
  mpz_import(out, n.count, -1, sizeof(uint32_t), 0, 4, magnitude.data());
  if (negative) mpz_neg(out, out);
}

// n := v, the digits exported by GMP.
inline void SetFromMpz(Number& n, mpz_srcptr v) {
  size_t count = 0;
  std::vector<uint32_t> magnitude(mpz_sizeinbase(v, 2) / 28 + 2, 0);
  mpz_export(magnitude.data(), &count, -1, sizeof(uint32_t), 0, 4, v);
  if (count == 0) count = 1;
  std::vector<int32_t> digits(count);
  const int32_t sign = mpz_sgn(v) < 0 ? -1 : 1;
  for (size_t i = 0; i < count; ++i) digits[i] = sign * static_cast<int32_t>(magnitude[i]);
  NumFromDigits(n, static_cast<int32_t>(count), digits.data());
}

// The normal form: count >= 1, every |digit| < 2^28 with the sign of the number, top digit
// non-zero unless the number is the single digit 0.
inline ::testing::AssertionResult IsNormal(const Number& n) {
  if (n.count < 1 || n.count > n.capacity) {
    return ::testing::AssertionFailure() << "count " << n.count << ", capacity " << n.capacity;
  }
  if (n.count > 1 && n.digits[n.count - 1] == 0) return ::testing::AssertionFailure() << "leading zero digit";
  const int32_t top = n.digits[n.count - 1];
  for (int32_t i = 0; i < n.count; ++i) {
    const int32_t d = n.digits[i];
    if (d <= -kBase || d >= kBase) return ::testing::AssertionFailure() << "digit " << i << " = " << d;
    if ((top > 0 && d < 0) || (top < 0 && d > 0)) {
      return ::testing::AssertionFailure() << "digit " << i << " = " << d << " against the sign of " << top;
    }
  }
  return ::testing::AssertionSuccess();
}

// n is in normal form and has the value `expected`.
inline ::testing::AssertionResult Holds(const Number& n, mpz_srcptr expected) {
  ::testing::AssertionResult normal = IsNormal(n);
  if (!normal) return normal;
  Mpz value;
  ToMpz(value, n);
  if (mpz_cmp(value, expected) != 0) {
    Mpz wanted;
    mpz_set(wanted, expected);
    return ::testing::AssertionFailure() << "holds " << value.Decimal() << ", expected " << wanted.Decimal();
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Holds(const Number& n, const char* decimal) {
  Mpz expected(decimal);
  return Holds(n, expected);
}

// The quotient and remainder that NumDivMod must give: |u| divided by |v|, both with the sign
// of u * v.
inline void ExpectedDivision(mpz_t q, mpz_t r, mpz_srcptr v, mpz_srcptr u) {
  Mpz absU, absV;
  mpz_abs(absU, u);
  mpz_abs(absV, v);
  mpz_tdiv_qr(q, r, absU, absV);
  if ((mpz_sgn(u) < 0) != (mpz_sgn(v) < 0)) {
    mpz_neg(q, q);
    mpz_neg(r, r);
  }
}

// NumGcdCofactors of a and b gives GMP's gcd, the exact quotients of a and b by it, and whether
// it is 1; the expected quotients are left in aOverG and bOverG.
inline void ExpectGcdCofactors(mpz_srcptr a, mpz_srcptr b, mpz_t aOverG, mpz_t bOverG) {
  Mpz g;
  mpz_gcd(g, a, b);
  mpz_divexact(aOverG, a, g);
  mpz_divexact(bOverG, b, g);
  TestNumber x, y, gcd, x1, y1;
  SetFromMpz(x, a);
  SetFromMpz(y, b);
  bool isOne = false;
  NumGcdCofactors(isOne, x1, y1, gcd, x, y);
  ASSERT_TRUE(Holds(gcd, g));
  ASSERT_TRUE(Holds(x1, aOverG));
  ASSERT_TRUE(Holds(y1, bOverG));
  ASSERT_EQ(isOne, mpz_cmp_ui(static_cast<mpz_srcptr>(g), 1) == 0);
}

// Random operands of chosen or random digit counts, biased towards the values where carries,
// borrows and quotient estimates go wrong: all-ones digits, powers of B, sparse digits, and the
// digit boundaries 2^28 - 1, 2^28, 2^56.
class Operands {
 public:
  explicit Operands(uint64_t seed) : random_(seed) {}

  // A digit count from 1 to maxDigits, mostly near the method boundaries and small.
  int32_t Count(int32_t maxDigits) {
    static constexpr int32_t kBoundaries[] = {1, 1, 2, 2, 3, 15, 16, 17, 18, 31, 32, 33, 34, 35, 64, 65, 255, 256, 257};
    const uint64_t pick = random_() % 4;
    if (pick == 0) {
      const int32_t n = kBoundaries[random_() % std::size(kBoundaries)];
      return std::min(n, maxDigits);
    }
    if (pick == 1) return 1 + static_cast<int32_t>(random_() % std::min(maxDigits, 40));
    // Log-uniform over the whole range.
    const double exponent = std::uniform_real_distribution<double>(0.0, std::log(double(maxDigits)))(random_);
    return std::max(1, std::min(maxDigits, static_cast<int32_t>(std::exp(exponent))));
  }

  // out := a magnitude of exactly `digits` digits (0 is allowed for one digit), corner-biased.
  void Magnitude(mpz_t out, int32_t digits) {
    std::vector<uint32_t> d(digits);
    const uint64_t kind = random_() % 8;
    for (int32_t i = 0; i < digits; ++i) d[i] = Digit(kind);
    if (kind == 7 && digits > 1) d[0] = 1;  // B^(n-1) + 1 or B^(n-1)
    if (d[digits - 1] == 0 && !(digits == 1 && random_() % 4 == 0)) d[digits - 1] = 1 + random_() % (kBase - 1);
    mpz_import(out, digits, -1, sizeof(uint32_t), 0, 4, d.data());
  }

  // out := a signed value of `digits` digits, or now and then one of the small corner values.
  void Signed(mpz_t out, int32_t digits) {
    if (random_() % 16 == 0) {
      static const char* const kSmall[] = {"0", "1", "-1", "268435455", "-268435455", "268435456", "-268435456",
                                           "268435457", "72057594037927936", "-72057594037927936",
                                           "72057594037927935", "2147483647", "-2147483647"};
      mpz_set_str(out, kSmall[random_() % std::size(kSmall)], 10);
      return;
    }
    Magnitude(out, digits);
    if (random_() % 2 == 0) mpz_neg(out, out);
  }

  uint64_t Next() { return random_(); }

 private:
  uint32_t Digit(uint64_t kind) {
    switch (kind) {
      case 3: return kBase - 1;                  // B^n - 1
      case 4: case 7: return 0;                  // powers of B
      case 5: {                                  // digits drawn from the boundary values
        static constexpr uint32_t kDigits[] = {0, 1, kBase - 1, kBase / 2, kBase / 2 - 1};
        return kDigits[random_() % std::size(kDigits)];
      }
      case 6: return random_() % 8 == 0 ? random_() % kBase : 0;  // sparse
      default: return random_() % kBase;
    }
  }

  std::mt19937_64 random_;
};

}  // namespace zandrel::test
