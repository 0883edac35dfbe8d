// Setting, comparing and converting Numbers, the constants, and the word form.
#include <gtest/gtest.h>

#include <vector>

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/number.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

struct SetIntCase {
  int32_t value;
  std::vector<int32_t> digits;  // least significant first
};

// The digit base is 2^28: 268435456 is {0, 1}, 2147483647 is 7 * 268435456 + 268435455, and a
// negative value has all its digits negative, as -268435461 = -(268435456 + 5) gives {-5, -1}.
TEST(NumberBasics, SetIntSplitsAtTheDigitBoundary) {
  const SetIntCase cases[] = {
      {0, {0}},
      {-5, {-5}},
      {268435455, {268435455}},
      {268435456, {0, 1}},
      {-268435461, {-5, -1}},
      {2147483647, {268435455, 7}},
      {-2147483647, {-268435455, -7}},
  };
  for (const SetIntCase& c : cases) {
    TestNumber n;
    NumSetInt(n, c.value);
    EXPECT_TRUE(IsNormal(n));
    EXPECT_EQ(std::vector<int32_t>(n.n.digits, n.n.digits + n.n.count), c.digits) << c.value;
  }
}

struct ToIntCase {
  const char* value;
  bool fits;
  int32_t word;
};

// The cases put the limit at a magnitude of 2^31 - 1, so -2^31 does not fit although an int32_t
// holds it.
TEST(NumberBasics, ToIntReportsTooLargeOutOfBand) {
  const ToIntCase cases[] = {
      {"2147483647", true, 2147483647},     // two digits, top digit 7
      {"-2147483647", true, -2147483647},   // the old "too large" sentinel is a real value
      {"2147483648", false, 0},             // top digit 8
      {"-2147483648", false, 0},
      {"72057594037927936", false, 0},      // three digits
      {"-268435455", true, -268435455},
      {"0", true, 0},
  };
  for (const ToIntCase& c : cases) {
    TestNumber n;
    SetFromMpz(n, Mpz(c.value));
    // The preset 12345 shows that a value which does not fit leaves the output untouched.
    int32_t value = 12345;
    EXPECT_EQ(NumToInt(n, value), c.fits) << c.value;
    EXPECT_EQ(value, c.fits ? c.word : 12345) << c.value;
  }
}

TEST(NumberBasics, ComparisonsMatchGmp) {
  Operands operands(51);
  for (int trial = 0; trial < 3000; ++trial) {
    Mpz a, b, negated;
    operands.Signed(a, operands.Count(40));
    // b is a itself, its negation for NumEqualNeg, a neighbour one apart, or an unrelated value.
    switch (trial % 4) {
      case 0: mpz_set(b, a); break;
      case 1: mpz_neg(b, a); break;
      case 2: mpz_add_ui(b, a, 1); break;
      default: operands.Signed(b, operands.Count(40)); break;
    }
    TestNumber x, y;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    mpz_neg(negated, b);
    ASSERT_EQ(NumLess(x, y), mpz_cmp(a, b) < 0) << a.Decimal() << " < " << b.Decimal();
    ASSERT_EQ(NumAbsLess(x, y), mpz_cmpabs(a, b) < 0);
    ASSERT_EQ(NumEqual(x, y), mpz_cmp(a, b) == 0);
    ASSERT_EQ(NumEqualNeg(x, y), mpz_cmp(a, negated) == 0);
    if (a.Sign() >= 0 && b.Sign() >= 0) {
      ASSERT_EQ(NumLessNonNeg(x, y), mpz_cmp(a, b) < 0);
    }
    // The next assertion also requires isMinusOne to stay false for every value but -1.
    bool isMinusOne = false;
    ASSERT_EQ(NumIsUnit(x, isMinusOne), mpz_cmpabs_ui(static_cast<mpz_srcptr>(a), 1) == 0);
    ASSERT_EQ(isMinusOne, mpz_cmp_si(static_cast<mpz_srcptr>(a), -1) == 0);
  }
}

TEST(NumberBasics, CopiesAndSignChanges) {
  Operands operands(52);
  for (int trial = 0; trial < 500; ++trial) {
    Mpz a, negated, absolute;
    operands.Signed(a, operands.Count(300));
    mpz_neg(negated, a);
    mpz_abs(absolute, a);
    TestNumber x, y;
    SetFromMpz(x, a);
    NumCopy(y, x);
    ASSERT_TRUE(Holds(y, a));
    NumNegated(y, x);
    ASSERT_TRUE(Holds(y, negated));
    NumAbs(y, y);
    ASSERT_TRUE(Holds(y, absolute));
    NumNegate(x);
    ASSERT_TRUE(Holds(x, negated));
  }
}

TEST(NumberBasics, ConstantsHoldBothForms) {
  // The constants are filled here before they are read; each holds its value both as digits and in
  // its word field.
  InitNumberConstants();
  const struct {
    const Number* n;
    int32_t value;
  } constants[] = {{&NumZero, 0}, {&NumOne, 1}, {&NumTwo, 2}, {&NumMinusOne, -1}, {&NumTen, 10}, {&Num16384, 16384}};
  for (const auto& c : constants) {
    EXPECT_TRUE(Holds(*c.n, std::to_string(c.value).c_str()));
    EXPECT_EQ(c.n->word, c.value);
  }
  EXPECT_TRUE(Holds(NumTenTo8, "100000000"));
  EXPECT_TRUE(Holds(NumTenTo16, "10000000000000000"));
}

// Runs a test body with the ground ring switched, restoring rational mode afterwards.
class GroundRing {
 public:
  // With modular set, word arithmetic is reduced modulo modulus, as the Z/7 test shows.
  GroundRing(bool modular, int32_t modulus) {
    WordMode = true;
    ModularRing = modular;
    Modulus = modulus;
  }
  // Running at scope exit, the reset also happens when an ASSERT ends the test early.
  ~GroundRing() {
    WordMode = false;
    ModularRing = false;
    Modulus = -1;
  }
};

// Only the word is set; value-initialization leaves count at zero, which the last check below
// depends on.
Number Word(int32_t w) {
  Number n{};
  n.word = w;
  return n;
}

TEST(NumberBasics, WordFormInZModSeven) {
  GroundRing ring(true, 7);
  Number n = Word(3);
  // In Z/7: -3 is 4; 5 * 4 = 20 is 6; 0 negates to 0, not 7; 3 and 4 sum to 7 and so are negatives
  // of each other; 6 is -1 and thus a unit.
  NumNegate(n);
  EXPECT_EQ(n.word, 4);                      // -3 is stored as 4
  Number product{}, zero = Word(0);
  NumMul(product, Word(5), Word(4));
  EXPECT_EQ(product.word, 6);
  NumNegate(zero);
  EXPECT_EQ(zero.word, 0);
  EXPECT_TRUE(NumEqualNeg(Word(3), Word(4)));
  EXPECT_TRUE(NumEqualNeg(Word(0), Word(0)));
  bool isMinusOne = false;
  EXPECT_TRUE(NumIsUnit(Word(6), isMinusOne));
  EXPECT_TRUE(isMinusOne);
  EXPECT_EQ(n.count, 0) << "the digits are never touched in word mode";
}

TEST(NumberBasics, PlainWordsAreNotReduced) {
  GroundRing ring(false, -1);
  Number n = Word(3), q{}, r{};
  // Without the modular ring, word results keep their signs unreduced, and 2147483647 is stored
  // whole in the word.
  NumNegate(n);
  EXPECT_EQ(n.word, -3);
  NumDivMod(r, q, Word(-2), Word(7));
  EXPECT_EQ(q.word, -3);
  EXPECT_EQ(r.word, -1);
  NumSetInt(n, 2147483647);
  EXPECT_EQ(n.word, 2147483647);
  int32_t value = 0;
  EXPECT_TRUE(NumToInt(n, value));
  EXPECT_EQ(value, 2147483647);
}

TEST(NumberBasics, ModWordKeepsTheSignOfTheNumber) {
  Operands operands(53);
  for (int trial = 0; trial < 300; ++trial) {
    Mpz a, expected;
    operands.Signed(a, operands.Count(100));
    // Odd trials reduce by 92000099, even trials by 7.
    const int32_t m = trial % 2 ? 92000099 : 7;
    mpz_tdiv_r_ui(expected, a, m);  // truncated: the remainder has the sign of a
    TestNumber x;
    // x is set while the digit form is still on; ring then switches to word mode for NumModWord
    // and is undone at the end of each trial.
    SetFromMpz(x, a);
    GroundRing ring(true, m);
    ASSERT_EQ(NumModWord(x), mpz_get_si(expected)) << a.Decimal() << " mod " << m;
    // NumModWord leaves the word form switched on.
    ASSERT_TRUE(WordMode);
  }
}

}  // namespace
}  // namespace zandrel::test
