// Division of Numbers against GMP.
#include <gtest/gtest.h>

#include "numbers/integer/number.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

constexpr int32_t kMaxDigits = 2000;

// A dividend that stresses the quotient-digit estimate: a multiple of v, or just below or
// above one.
void DividendFor(mpz_t u, mpz_srcptr v, Operands& operands) {
  Mpz q;
  operands.Magnitude(q, operands.Count(kMaxDigits));
  mpz_mul(u, v, q);
  switch (operands.Next() % 4) {
    case 0: mpz_sub_ui(u, u, 1); break;
    case 1: mpz_add(u, u, v); mpz_sub_ui(u, u, 1); break;
    case 2: break;
    default: operands.Magnitude(u, operands.Count(2 * kMaxDigits)); break;
  }
  mpz_abs(u, u);
}

TEST(NumberDiv, SignedQuotientsAndRemaindersMatchGmp) {
  Operands operands(21);
  for (int trial = 0; trial < 1500; ++trial) {
    Mpz u, v, q, r;
    operands.Magnitude(v, operands.Count(kMaxDigits));
    if (v.Sign() == 0) mpz_set_ui(v, 1 + operands.Next() % 100);
    DividendFor(u, v, operands);
    if (operands.Next() % 2) mpz_neg(u, u);
    if (operands.Next() % 2) mpz_neg(v, v);
    ExpectedDivision(q, r, v, u);
    TestNumber dividend, divisor, quotient, remainder;
    SetFromMpz(dividend, u);
    SetFromMpz(divisor, v);
    NumDivMod(remainder, quotient, divisor, dividend);
    ASSERT_TRUE(Holds(quotient, q)) << u.Decimal() << " div " << v.Decimal();
    ASSERT_TRUE(Holds(remainder, r)) << u.Decimal() << " mod " << v.Decimal();
    if (u.Sign() >= 0 && v.Sign() > 0) {
      NumDivModNonNeg(remainder, quotient, divisor, dividend);
      ASSERT_TRUE(Holds(quotient, q));
      ASSERT_TRUE(Holds(remainder, r));
    }
  }
}

TEST(NumberDiv, ResultsMayReplaceTheOperands) {
  Operands operands(22);
  for (int trial = 0; trial < 300; ++trial) {
    Mpz u, v, q, r;
    operands.Signed(v, operands.Count(300));
    if (v.Sign() == 0) mpz_set_si(v, -7);
    operands.Signed(u, operands.Count(600));
    ExpectedDivision(q, r, v, u);
    TestNumber dividend, divisor, other;
    SetFromMpz(dividend, u);
    SetFromMpz(divisor, v);
    NumDivMod(dividend, divisor, divisor, dividend);  // r over u, q over v
    ASSERT_TRUE(Holds(divisor, q));
    ASSERT_TRUE(Holds(dividend, r));
    SetFromMpz(dividend, u);
    SetFromMpz(divisor, v);
    NumDivMod(divisor, dividend, divisor, dividend);  // r over v, q over u
    ASSERT_TRUE(Holds(dividend, q));
    ASSERT_TRUE(Holds(divisor, r));
    SetFromMpz(divisor, v);
    NumDivMod(other, divisor, divisor, divisor);  // v / v
    ASSERT_TRUE(Holds(divisor, "1"));
    ASSERT_TRUE(Holds(other, "0"));
  }
}

struct DivisionCase {
  const char* u;
  const char* v;
  const char* q;
  const char* r;
};

TEST(NumberDiv, SignTableAndEstimateCorrections) {
  const DivisionCase cases[] = {
      {"7", "2", "3", "1"},
      {"7", "-2", "-3", "-1"},
      {"-7", "-2", "3", "1"},
      {"-7", "2", "-3", "-1"},
      {"0", "-5", "0", "0"},
      {"5", "7", "0", "5"},
      {"-5", "-7", "0", "5"},
      // B^3 - 1 by B^2 - 1: estimates from all-ones digits, first capped at B - 1.
      {"19342813113834066795298815", "72057594037927935", "268435456", "268435455"},
      // The two-digit estimate (after the check with the divisor's second digit) is one too
      // large here, found only by the multiply-and-subtract: the add-back path.
      {"348829534832887905912701330672391", "9671406701032221741940734", "36068127", "9671406701032221710287173"},
      {"-348829534832887905912701330672391", "9671406701032221741940734", "-36068127",
       "-9671406701032221710287173"},
  };
  for (const DivisionCase& c : cases) {
    Mpz u(c.u), v(c.v), q, r;
    ExpectedDivision(q, r, v, u);  // the table itself is checked against GMP
    ASSERT_EQ(mpz_cmp(q, Mpz(c.q)), 0) << c.u << " / " << c.v;
    ASSERT_EQ(mpz_cmp(r, Mpz(c.r)), 0) << c.u << " / " << c.v;
    TestNumber dividend, divisor, quotient, remainder;
    SetFromMpz(dividend, u);
    SetFromMpz(divisor, v);
    NumDivMod(remainder, quotient, divisor, dividend);
    EXPECT_TRUE(Holds(quotient, c.q)) << c.u << " / " << c.v;
    EXPECT_TRUE(Holds(remainder, c.r)) << c.u << " / " << c.v;
  }
}

}  // namespace
}  // namespace zandrel::test
