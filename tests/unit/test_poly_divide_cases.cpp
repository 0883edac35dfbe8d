// Division on small cases worked out by hand (each checked with sympy): the quotient and
// remainder operators, pseudo-division with and without the full multiplier, exact and trial
// division, leading coefficients, division by numbers, and Laurent operands.
#include <flint/nmod_poly.h>

#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "numbers/integer/local_number.h"
#include "poly/poly_divide.h"
#include "test_poly_divide_flint.h"

namespace zandrel {
namespace {

constexpr int32_t kRational = -1;

class DivisionCases : public PolyOracleTest {
 protected:
  // The ground ring (kRational or a modulus) and two variables, x at level 1 and y at level 2.
  void Ring(int32_t modulus) {
    SetUpVariables(2);
    if (modulus != kRational) ModularRing(modulus);
  }
  void Reset() { PolyOracleTest::TearDown(); }
};

TEST_F(DivisionCases, QuotientAndRemainderOperators) {
  const struct {
    int32_t modulus;
    bool nonNegative;
    char op;
    const char* n;
    const char* m;
    const char* expected;
  } cases[] = {
      // Over Z the polynomial division carries the multiplier lc(m)^(deg n - deg m + 1) = 4:
      // 4 x^2 = (2x - 1)(2x + 1) + 1.
      {kRational, true, '|', "x^2", "2*x+1", "1"},
      {kRational, true, '\\', "x^2", "2*x+1", "2*x-1"},
      // Over Z/7 the true division: 2x + 1 has the root 3, and 3^2 = 2; x^2 = (4x + 5)(2x + 1) + 2.
      {7, true, '|', "x^2", "2*x+1", "2"},
      {7, true, '\\', "x^2", "2*x+1", "4*x+5"},
      // A number leading coefficient over Z/7 in two variables: divided by its inverse 4.
      {7, true, '\\', "x^2*y+3", "2*x+y", "4*x*y+5*y^2"},
      {7, true, '|', "x^2*y+3", "2*x+y", "2*y^3+3"},
      // By an integer: every coefficient, truncating; remainders lifted or not.
      {kRational, true, '|', "6*x^2-7*x+5", "3", "2*x+2"},
      {kRational, false, '|', "6*x^2-7*x+5", "3", "-x+2"},
      {kRational, true, '\\', "6*x^2-7*x+5", "3", "2*x^2-2*x+1"},
      {kRational, true, '|', "-7", "2", "1"},
      {kRational, false, '|', "-7", "2", "-1"},
      {kRational, true, '\\', "-7", "2", "-3"},
      // A number by a polynomial.
      {kRational, true, '|', "5", "x+1", "5"},
      {kRational, true, '\\', "5", "x+1", "0"},
      // A divisor free of x: coefficient by coefficient, the constant term left to the remainder.
      {kRational, true, '|', "x^2*y+x*y^2+1", "y", "1"},
      {kRational, true, '\\', "x^2*y+x*y^2+1", "y", "x^2+x*y"},
      // Both free of x: the division one level down, wrapped again.
      {kRational, true, '\\', "y^2-1", "y+1", "y-1"},
      {kRational, true, '|', "y^2+1", "y+1", "2"},
      // A dividend free of x: all remainder.
      {kRational, true, '|', "y^2", "x+y", "y^2"},
      {kRational, true, '\\', "y^2", "x+y", "0"},
  };
  for (const auto& c : cases) {
    Ring(c.modulus);
    NonNegativeMod = c.nonNegative;
    PolyNode* out = nullptr;
    PolyQuoRem(c.op, PolyVarList, out, ParsePoly(c.m).get(), ParsePoly(c.n).get());
    EXPECT_TRUE(PolyEqual(out, ParsePoly(c.expected).get())) << c.n << " " << c.op << " " << c.m;
    GivePoly(out);
    NonNegativeMod = true;
    Reset();
  }
}

TEST_F(DivisionCases, PseudoDivisionWithAndWithoutTheFullMultiplier) {
  Ring(kRational);
  const struct {
    bool full;
    const char* n;
    const char* m;
    const char* remainder;
  } remainders[] = {
      {true, "x^2", "2*x+1", "1"},       // 4 x^2 = (2x - 1)(2x + 1) + 1
      {false, "x^3", "2*x^2+1", "-x"},   // one step: 2 x^3 = x (2x^2 + 1) - x
      {true, "x^3", "2*x^2+1", "-2*x"},  // 4 x^3 = 2x (2x^2 + 1) - 2x
      {true, "x", "x^2+1", "x"},         // nothing to divide
      {true, "x^2*y", "y*x+1", "y"},     // y^2 (x^2 y) = (x y - 1)(x y + 1) y + y
  };
  for (const auto& c : remainders) {
    PolyNode* rem = nullptr;
    PseudoDivNoQ(c.full, PolyVarList, rem, ParsePoly(c.m).get(), ParsePoly(c.n).get());
    EXPECT_TRUE(PolyEqual(rem, ParsePoly(c.remainder).get())) << c.n << " by " << c.m << (c.full ? ", full" : "");
    GivePoly(rem);
  }
  PolyNode *rem = nullptr, *quo = nullptr;
  PseudoDivWithQ(PolyVarList, true, rem, quo, ParsePoly("2*x^2+1").get(), ParsePoly("x^3").get());
  EXPECT_TRUE(PolyEqual(quo, ParsePoly("2*x").get()));
  EXPECT_TRUE(PolyEqual(rem, ParsePoly("-2*x").get()));
  GivePoly(rem);
  GivePoly(quo);
}

TEST_F(DivisionCases, ExactAndTrialDivision) {
  Ring(kRational);
  const struct {
    const char* n;
    const char* m;
    const char* quotient;  // nil: m does not divide n
  } cases[] = {
      {"x^2-1", "x-1", "x+1"},
      {"x^2+1", "x-1", nullptr},
      {"x^3-y^3", "x-y", "x^2+x*y+y^2"},
      {"x^3-y^3", "x+y", nullptr},
      {"6*x^2*y+3*y", "3*y", "2*x^2+1"},  // by a divisor free of x
      {"6*x^2*y+3*y", "2*y", nullptr},    // 3y / 2y is not exact over Z
      {"2*x^2*y-2*y", "2*x*y+2*y", "x-1"},
      {"0", "x+y", "0"},
  };
  for (const auto& c : cases) {
    const OwnedPoly n = ParsePoly(c.n), m = ParsePoly(c.m);
    const bool divisible = c.quotient != nullptr;
    const OwnedPoly expected = ParsePoly(divisible ? c.quotient : "0");
    bool failed = false;
    PolyNode* q = nullptr;
    poly_divide(failed, PolyVarList, q, m.get(), n.get());
    EXPECT_EQ(failed, !divisible) << c.n << " / " << c.m;
    EXPECT_TRUE(PolyEqual(q, expected.get())) << c.n << " / " << c.m;
    for (const bool pretest : {false, true}) {
      PolyNode* dividend = n.get();
      // A verdict of the pre-test is final only where it cannot be wrong.
      EXPECT_EQ(trial_poly_divide_noq({false, pretest && divisible, pretest}, PolyVarList, m.get(), dividend),
                divisible)
          << c.n;
      EXPECT_EQ(trial_poly_divide(pretest, PolyVarList, q, m.get(), n.get()), divisible) << c.n;
    }
    GivePoly(q);
  }
}

TEST_F(DivisionCases, LeadingNumbersDivide) {
  const struct {
    int32_t modulus;
    const char* m;
    const char* n;
    bool divides;
  } cases[] = {
      {kRational, "3*x*y+1", "6*x^2*y^2+x", true},
      {kRational, "4*x+1", "6*x^2", false},
      {kRational, "y+x", "-5*y", true},
      {7, "4*x+1", "6*x^2", true},
      {6, "4*x+1", "2*x^2", true},
      {6, "4*x+1", "3*x^2", false},
  };
  for (const auto& c : cases) {
    Ring(c.modulus);
    EXPECT_EQ(leading_coef_check(PolyVarList, ParsePoly(c.m).get(), ParsePoly(c.n).get()), c.divides)
        << c.m << " " << c.n;
    Reset();
  }
}

TEST_F(DivisionCases, DivisionByNumbers) {
  Ring(kRational);
  PolyNode* out = nullptr;
  PolyQuot(out, ParsePoly("3").get(), ParsePoly("6*x^2*y-9").get());
  EXPECT_TRUE(PolyEqual(out, ParsePoly("2*x^2*y-3").get()));
  const struct {
    int64_t c, d, q;
    bool exact;
  } numbers[] = {{12, 4, 3, true}, {13, 4, 3, false}, {-13, 4, -3, false}, {-12, -4, 3, true}};
  for (const auto& n : numbers) {
    LocalNumber c, d, q;
    NumSetInt64(c, n.c);
    NumSetInt64(d, n.d);
    EXPECT_EQ(CoefQuotient(q, PrepareCoefDivisor(d), c), n.exact) << n.c << " / " << n.d;
    EXPECT_TRUE(test::Holds(q, std::to_string(n.q).c_str()));
    WordMode = true;  // plain words, the same divisions
    c.word = static_cast<int32_t>(n.c);
    d.word = static_cast<int32_t>(n.d);
    EXPECT_EQ(CoefQuotient(q, PrepareCoefDivisor(d), c), n.exact);
    EXPECT_EQ(q.word, n.q);
    WordMode = false;
  }
  Reset();
  Ring(7);
  FastestPolyQuot(out, ParsePoly("2").get(), ParsePoly("x+3").get());
  EXPECT_TRUE(PolyEqual(out, ParsePoly("4*x+5").get()));
  PolyQuot(out, ParsePoly("2").get(), ParsePoly("x*y+3").get());
  EXPECT_TRUE(PolyEqual(out, ParsePoly("4*x*y+5").get()));
  GivePoly(out);
}

// Laurent operands over Z/7: with both raised by x^s, s the largest negative exponent, the
// quotient is that of the raised operands and the remainder theirs lowered again.
TEST_F(DivisionCases, LaurentOperandsOfTheFastDivision) {
  Ring(7);
  LaurentPolys = true;
  // A univariate Laurent polynomial from (exponent, coefficient) pairs, highest first.
  auto laurent = [](std::vector<std::pair<int32_t, int32_t>> terms) {
    TermList list;
    for (const auto& [e, c] : terms) {
      NumberRecord n = NewNumberRecord();
      n->word = c;
      list.AppendCoefficient(ConstantPoly(std::move(n)).release(), e);
    }
    return OwnedPoly(list.Finish());
  };
  // m = x^20 + 2 x^-3, n = x^60 + 3 + 5 x^-7; raised by x^7: M = x^27 + 2 x^4, N = x^67 + 3 x^7 + 5.
  const OwnedPoly m = laurent({{20, 1}, {-3, 2}}), n = laurent({{60, 1}, {0, 3}, {-7, 5}});
  nmod_poly_t big, small, q, r;
  for (auto* f : {big, small, q, r}) nmod_poly_init(f, 7);
  nmod_poly_set_coeff_ui(big, 67, 1);
  nmod_poly_set_coeff_ui(big, 7, 3);
  nmod_poly_set_coeff_ui(big, 0, 5);
  nmod_poly_set_coeff_ui(small, 27, 1);
  nmod_poly_set_coeff_ui(small, 4, 2);
  nmod_poly_divrem(q, r, big, small);
  std::vector<std::pair<int32_t, int32_t>> lowered;
  for (slong i = nmod_poly_degree(r); i >= 0; --i) {
    if (nmod_poly_get_coeff_ui(r, i) != 0)
      lowered.push_back({static_cast<int32_t>(i) - 7, static_cast<int32_t>(nmod_poly_get_coeff_ui(r, i))});
  }
  for (const bool fast : {false, true}) {
    PolyNode *rem = nullptr, *quo = nullptr;
    UniDivRem(fast, rem, quo, m.get(), n.get());
    EXPECT_TRUE(PolyEqual(quo, FromNmodPoly(q).get())) << fast;
    EXPECT_TRUE(PolyEqual(rem, laurent(lowered).get())) << fast;
    GivePoly(rem);
    GivePoly(quo);
  }
  for (auto* f : {big, small, q, r}) nmod_poly_clear(f);
  LaurentPolys = false;
}

// Over Z the long division divides its leading coefficients exactly.
TEST_F(DivisionCases, LongDivisionOverTheIntegers) {
  Ring(kRational);
  PolyNode *rem = nullptr, *quo = nullptr;
  UniDivRem(true, rem, quo, ParsePoly("2*x+2").get(), ParsePoly("2*x^2+4*x+6").get());
  EXPECT_TRUE(PolyEqual(quo, ParsePoly("x+1").get()));
  EXPECT_TRUE(PolyEqual(rem, ParsePoly("4").get()));
  GivePoly(rem);
  GivePoly(quo);
}

}  // namespace
}  // namespace zandrel
