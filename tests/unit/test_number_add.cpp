// Addition and subtraction of Numbers against GMP.
#include <gtest/gtest.h>

#include "numbers/kernels/kernels.h"
#include "numbers/integer/number.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

constexpr int32_t kMaxDigits = 2000;

// NumAddTo(x, y) adds x into y and NumSubFrom(x, y) subtracts x from y, so y becomes a + b, then b
// again, and then x becomes a - b; each step starts from the value the step before left.
TEST(NumberAdd, InPlaceSumsAndDifferencesMatchGmp) {
  Operands operands(1);
  for (int trial = 0; trial < 3000; ++trial) {
    Mpz a, b, expected;
    operands.Signed(a, operands.Count(kMaxDigits));
    if (trial % 5 == 0) {
      mpz_neg(b, a);  // sums that cancel, fully or down to a few digits
      // Adding 0, 1 or 2 makes a + b that small, so every higher digit must cancel away.
      if (trial % 10 == 0) mpz_add_ui(b, b, operands.Next() % 3);
    } else {
      operands.Signed(b, operands.Count(kMaxDigits));
    }
    TestNumber x, y;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumAddTo(x, y);
    mpz_add(expected, a, b);
    ASSERT_TRUE(Holds(y, expected)) << a.Decimal() << " + " << b.Decimal();
    NumSubFrom(x, y);  // back to b
    ASSERT_TRUE(Holds(y, b)) << "(a + b) - a for a = " << a.Decimal();
    NumSubFrom(y, x);
    mpz_sub(expected, a, b);
    ASSERT_TRUE(Holds(x, expected)) << a.Decimal() << " - " << b.Decimal();
  }
}

TEST(NumberAdd, SumAndDifferenceIntoEveryOperand) {
  Operands operands(2);
  for (int trial = 0; trial < 500; ++trial) {
    Mpz a, b, sum, difference;
    operands.Signed(a, operands.Count(kMaxDigits));
    operands.Signed(b, operands.Count(kMaxDigits));
    mpz_add(sum, a, b);
    mpz_sub(difference, a, b);
    TestNumber x, y, c;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    // NumSum and NumDiff take the digit base; the later calls write the result over one operand or
    // the other.
    NumSum(kBase, c, x, y);
    ASSERT_TRUE(Holds(c, sum));
    NumDiff(kBase, c, x, y);
    ASSERT_TRUE(Holds(c, difference));
    // One slot beyond the longer operand leaves room for a carry; NumFromDigits then builds the
    // Number from every slot, leading zeros included.
    std::vector<int32_t> raw(std::max(x.n.count, y.n.count) + 1);
    ListDiff(raw.data(), y.n.digits, y.n.count, x.n.digits, x.n.count);  // x - y on raw vectors
    TestNumber fromRaw;
    NumFromDigits(fromRaw, static_cast<int32_t>(raw.size()), raw.data());
    ASSERT_TRUE(Holds(fromRaw, difference));
    NumDiff(kBase, x, x, y);  // into the first operand
    ASSERT_TRUE(Holds(x, difference));
    // x was overwritten above, so it is reset before the next aliasing check; y is reset likewise
    // below.
    SetFromMpz(x, a);
    NumDiff(kBase, y, x, y);  // into the second operand
    ASSERT_TRUE(Holds(y, difference));
    SetFromMpz(y, b);
    NumSum(kBase, y, x, y);
    ASSERT_TRUE(Holds(y, sum));
    NumAddTo(x, x);  // both operands one Number: 2a
    mpz_mul_2exp(sum, a, 1);
    ASSERT_TRUE(Holds(x, sum));
    NumSubFrom(x, x);
    ASSERT_TRUE(Holds(x, "0"));
  }
}

// Sums of decimal group lists: digits are base-10^8 groups with the sign of the value.
TEST(NumberAdd, SumsInBaseTenToTheEight) {
  // Passing 10^8 as the base checks that NumSum and NumDiff use the base they are given rather
  // than kBase.
  constexpr int32_t kGroupBase = 100000000;
  std::mt19937_64 random(3);
  auto randomGroups = [&](std::vector<int32_t>& groups, Mpz& value) {
    const int count = 1 + static_cast<int>(random() % 30);
    const int32_t sign = random() % 2 ? -1 : 1;
    groups.assign(count, 0);
    // About one group in four is 10^8 - 1, so carries run through long stretches.
    for (int32_t& g : groups) g = random() % 4 == 0 ? kGroupBase - 1 : static_cast<int32_t>(random() % kGroupBase);
    if (groups.back() == 0) groups.back() = 1;
    mpz_set_ui(value, 0);
    // value is built from the top group down from magnitudes, each group taking its sign only
    // after use: groups {5, 1} with sign -1 give value -100000005 and groups {-5, -1}.
    for (int i = count - 1; i >= 0; --i) {
      mpz_mul_ui(value, value, kGroupBase);
      mpz_add_ui(value, value, groups[i]);
      groups[i] *= sign;
    }
    if (sign < 0) mpz_neg(value, value);
  };
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<int32_t> groupsA, groupsB;
    Mpz a, b;
    randomGroups(groupsA, a);
    randomGroups(groupsB, b);
    TestNumber x, y, c;
    NumFromDigits(x, static_cast<int32_t>(groupsA.size()), groupsA.data());
    NumFromDigits(y, static_cast<int32_t>(groupsB.size()), groupsB.data());
    for (int32_t sign : {+1, -1}) {
      if (sign > 0) {
        NumSum(kGroupBase, c, x, y);
      } else {
        NumDiff(kGroupBase, c, x, y);
      }
      Mpz expected, got, power;
      (sign > 0 ? mpz_add : mpz_sub)(expected, a, b);
      // The result is read back from its top digit, a negative digit being subtracted so that the
      // reading keeps the sign of the result.
      for (int32_t i = c.n.count - 1; i >= 0; --i) {
        ASSERT_LT(std::abs(c.n.digits[i]), kGroupBase);
        ASSERT_TRUE(c.n.digits[i] == 0 || (c.n.digits[i] < 0) == (expected.Sign() < 0));
        mpz_mul_ui(got, got, kGroupBase);
        if (c.n.digits[i] >= 0) {
          mpz_add_ui(got, got, c.n.digits[i]);
        } else {
          mpz_sub_ui(got, got, -c.n.digits[i]);
        }
      }
      ASSERT_EQ(mpz_cmp(got, expected), 0);
      // A result of more than one digit has a nonzero top digit.
      ASSERT_TRUE(c.n.count == 1 || c.n.digits[c.n.count - 1] != 0);
    }
  }
}

struct SumCase {
  const char* a;
  const char* b;
  const char* sum;
  std::vector<int32_t> digits;  // of the sum, least significant first
};

// The digit base is 2^28: 268435455 + 1 carries into a second digit, and 2^56 - 1 falls from the
// three digits {0, 0, 1} to two digits of kBase - 1.
TEST(NumberAdd, CarryAndCancellationCases) {
  const SumCase cases[] = {
      {"268435455", "1", "268435456", {0, 1}},
      {"-268435455", "-1", "-268435456", {0, -1}},
      {"72057594037927936", "-1", "72057594037927935", {kBase - 1, kBase - 1}},
      {"-72057594037927936", "1", "-72057594037927935", {-(kBase - 1), -(kBase - 1)}},
      {"123456789012345678901234567890", "-123456789012345678901234567890", "0", {0}},
      {"72057594037927936", "-72057594037927935", "1", {1}},
      {"268435456", "-268435457", "-1", {-1}},
  };
  for (const SumCase& c : cases) {
    TestNumber x, y;
    Mpz a(c.a), b(c.b);
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumAddTo(x, y);
    ASSERT_TRUE(Holds(y, c.sum)) << c.a << " + " << c.b;
    // The whole digit list is compared, so a leftover zero top digit would fail.
    EXPECT_EQ(std::vector<int32_t>(y.n.digits, y.n.digits + y.n.count), c.digits) << c.a << " + " << c.b;
  }
}

}  // namespace
}  // namespace zandrel::test
