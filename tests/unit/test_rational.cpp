// Rational arithmetic on values, checked against fractions worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "numbers/integer/local_number.h"
#include "value/rational.h"

namespace zandrel {
namespace {

// Small values only: every number here fits one digit.
int32_t Small(const Number& n) {
  int32_t v = 0;
  // A number NumToInt cannot convert fails the test but still returns, so Show can finish its
  // string.
  EXPECT_TRUE(NumToInt(n, v));
  return v;
}

std::string Show(const Quoly& q) {
  // An integer result prints alone; any other result must carry the rational flag and prints as
  // numerator/denominator, e.g. "4/15".
  if (q.isNumber) return std::to_string(Small(*q.numerator.number));
  EXPECT_TRUE(q.isRational);
  return std::to_string(Small(RationalNumerator(q))) + "/" + std::to_string(Small(RationalDenominator(q)));
}

// A value p/q from a fraction in lowest terms (q > 0), or an integer when q = 1.
Quoly* Value(int32_t p, int32_t q) {
  LocalNumber num, den;
  // IntDivInt reduces num/den into a fresh Quoly taken with TakeQuoly, which the caller must hand
  // back with GiveQuoly.
  NumSetInt(num, p);
  NumSetInt(den, q);
  Quoly* value = TakeQuoly();
  IntDivInt(*value, num, den);
  return value;
}

struct Case {
  // The operation text picks the routine; in the forms with n, c is read as the integer n and d is
  // 1.
  const char* operation;
  int32_t a, b, c, d;  // the operands a/b and c/d (d = 1: the integer c)
  const char* expected;
};

class RationalCases : public testing::TestWithParam<Case> {};

TEST_P(RationalCases, MatchTheFractionByHand) {
  const Case& t = GetParam();
  Quoly* x = Value(t.a, t.b);
  Quoly* y = Value(t.c, t.d);
  Quoly* result = TakeQuoly();
  const std::string op = t.operation;
  LocalNumber n;
  // n always holds c but only the four integer forms read it.
  NumSetInt(n, t.c);
  if (op == "x+y") RatAddSub(*result, *x, *y, false);
  // The flag true gives y minus x: with 1/4 and -3/4 the result is -3/4 - 1/4 = -1.
  if (op == "y-x") RatAddSub(*result, *x, *y, true);
  if (op == "n+x") IntAddSubRat(*result, *x, n, false);
  // This is n minus x: with x = 7/3 and n = 2 the result is 2 - 7/3 = -1/3.
  if (op == "n-x") IntAddSubRat(*result, *x, n, true);
  if (op == "x*y") RatMul(*result, *x, *y);
  if (op == "x*n") RatMulInt(*result, *x, n);
  if (op == "x/n") RatDivInt(*result, *x, n);
  // The integer is divided by the fraction: 2 / (-3/4) = -8/3.
  if (op == "n/x") IntDivRat(*result, n, *x);
  EXPECT_EQ(Show(*result), t.expected) << op << " with " << t.a << "/" << t.b << ", " << t.c << "/" << t.d;
  GiveQuoly(x);
  GiveQuoly(y);
  GiveQuoly(result);
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, RationalCases,
    testing::Values(Case{"x+y", 1, 6, 1, 10, "4/15"}, Case{"x+y", 1, 2, 1, 2, "1"},
                    Case{"y-x", 1, 3, 1, 3, "0"}, Case{"x+y", 1, 3, 1, 5, "8/15"},
                    Case{"y-x", 1, 4, -3, 4, "-1"}, Case{"x+y", 5, 12, 1, 18, "17/36"},
                    Case{"y-x", 5, 12, 7, 12, "1/6"}, Case{"n+x", 1, 3, 2, 1, "7/3"},
                    Case{"n-x", 7, 3, 2, 1, "-1/3"}, Case{"x*y", 2, 3, 3, 4, "1/2"},
                    Case{"x*y", 2, 3, 3, 2, "1"}, Case{"x*y", -2, 9, 3, 4, "-1/6"},
                    Case{"x*n", 3, 4, -2, 1, "-3/2"}, Case{"x*n", 3, 4, 0, 1, "0"},
                    Case{"x*n", 3, 4, 8, 1, "6"}, Case{"x/n", 3, 4, -6, 1, "-1/8"},
                    Case{"x/n", 3, 4, 5, 1, "3/20"}, Case{"n/x", -3, 4, 2, 1, "-8/3"},
                    Case{"n/x", 3, 4, 3, 1, "4"}));

TEST(IntDivInt, ReducesAndMovesTheSign) {
  // The sign moves to the numerator: 6/-4 gives -3/2 and -6/-4 gives 3/2, while 6/-3 and 0/7
  // become the integers -2 and 0.
  const struct { int32_t u, v; const char* expected; } cases[] = {
      {6, 4, "3/2"}, {-6, 4, "-3/2"}, {6, -4, "-3/2"}, {6, -3, "-2"}, {0, 7, "0"}, {-6, -4, "3/2"}};
  for (const auto& c : cases) {
    Quoly* q = Value(c.u, c.v);
    EXPECT_EQ(Show(*q), c.expected) << c.u << "/" << c.v;
    GiveQuoly(q);
  }
}

TEST(RationalResults, MayOverwriteAnOperand) {
  Quoly* x = Value(1, 6);
  Quoly* y = Value(1, 10);
  // The result may be an operand: 1/6 + 1/10 = 4/15 overwrites x, then (4/15)(1/10) = 2/75
  // overwrites y.
  RatAddSub(*x, *x, *y, false);
  EXPECT_EQ(Show(*x), "4/15");
  RatMul(*y, *x, *y);
  EXPECT_EQ(Show(*y), "2/75");
  GiveQuoly(x);
  GiveQuoly(y);
}

}  // namespace
}  // namespace zandrel
