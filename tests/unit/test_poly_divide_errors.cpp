// The division routines under errors and interrupts: the internal-error texts (with and without
// a new command level), exponents leaving their range, and interrupts abandoned at a nested
// level, after which the inputs are as they were and every node is back in its pool.
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "language/statements.h"
#include "memory/pools.h"
#include "poly/poly_arith.h"
#include "poly/poly_divide.h"
#include "session/commands.h"
#include "session/session_state.h"
#include "test_nested_level.h"
#include "test_poly_divide_flint.h"

namespace zandrel {
namespace {

using test::AtNestedLevel;
using test::kPanicStop;
using test::kResume;
using test::PoolCounts;
using test::PrimePools;

// Each test starts from a quiet session reset with two variables, and TearDown resets the
// interrupt flag, any pending interrupt and the Laurent switch, because tests here change them and
// the next test must not inherit them.
class DivisionErrors : public PolyOracleTest {
 protected:
  // Runs once before the first test of the suite, so ExecuteCommand is installed for every test in
  // it.
  static void SetUpTestSuite() { InstallCommandExecutor(ExecuteCommand); }

  void SetUp() override {
    test::ResetSessionQuietly();
    // Two variables, matching the x and y that ParsePoly reads as levels 1 and 2.
    SetUpVariables(2);
  }

  void TearDown() override {
    // An abandoned case can leave an interrupt pending, and clearing it here keeps it from
    // reaching the next test. CommandInterrupt and LaurentPolys are set back because tests below
    // set them to false and true.
    ClearInterrupt();
    CommandInterrupt = true;
    LaurentPolys = false;
    PolyOracleTest::TearDown();
  }

  // Returns all standard output printed while action runs. FlushOutput is called before the
  // capture ends, so output the console still holds is included.
  static std::string Said(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    FlushOutput();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(DivisionErrors, InternalErrorsOpenALevelAndTheRoutineReturns) {
  const OwnedPoly x = ParsePoly("x"), two = ParsePoly("2"), twoX = ParsePoly("2*x"), xSquaredPlus1 = ParsePoly("x^2+1");
  const OwnedPoly xPlus1 = ParsePoly("x+1"), xCubed = ParsePoly("x^3");
  // The fast cases copy each dividend into this shared slot, and the poly_divide cases write to it
  // too; it is freed once, after the loop.
  PolyNode* out = nullptr;
  bool failed = false;
  // fast_poly_divide works in place: each case divides a copy of its dividend.
  auto fast = [&](const PolyNode* m, const PolyNode* n) {
    // m and n are captured by value and out by reference, so each case divides a fresh copy of n
    // in the shared slot and the const inputs stay as parsed.
    return [m, n, &out] {
      CopyPoly(out, n);
      fast_poly_divide(PolyVarList, m, out);
    };
  };
  // trial_poly_divide_noq takes its dividend as a modifiable pointer, so the lambda hands it a
  // local copy of n's pointer; the first noq case passes null to reach the nil check.
  auto noq = [&](const PolyNode* m, PolyNode* n) {
    return [m, n] {
      PolyNode* dividend = n;
      EXPECT_FALSE(trial_poly_divide_noq({}, PolyVarList, m, dividend));
    };
  };
  // Each case pairs a call with the error text it must print. before holds what must appear
  // directly ahead of the error line; the search in the loop makes it part of the same match.
  const struct {
    std::function<void()> action;
    std::string text;
    std::string before = "";  // printed on the line before
  } cases[] = {
      {[&] {
         poly_divide(failed, PolyVarList, out, nullptr, x.get());
         EXPECT_TRUE(failed);
       },
       "pt nil in poly_divide."},
      {[&] {
         poly_divide(failed, PolyVarList, out, two.get(), twoX.get());
         EXPECT_TRUE(failed);
       },
       "m is number in poly_divide."},
      {[&] { fast_poly_divide(PolyVarList, nullptr, out); }, "pt nil in fast_poly_divide."},
      {fast(two.get(), twoX.get()), "m is number in fast_poly_divide."},
      {fast(x.get(), two.get()), "n is number in fast_poly_divide."},
      {fast(xSquaredPlus1.get(), x.get()), "bad exps in fast_poly divide. ", "*** 1 2\n"},
      {fast(xPlus1.get(), xSquaredPlus1.get()), "head number in fast_poly divide."},
      {fast(xSquaredPlus1.get(), xCubed.get()), "bad nexp in fast_poly divide."},
      {[&] { EXPECT_FALSE(trial_poly_divide(true, PolyVarList, out, nullptr, x.get())); },
       "pt nil in trial_poly_divide."},
      {[&] { EXPECT_FALSE(trial_poly_divide(true, PolyVarList, out, two.get(), x.get())); },
       "m is number in trial_poly_divide."},
      {noq(x.get(), nullptr), "pt nil in trial_poly_divide_noq."},
      {noq(two.get(), x.get()), "m number in trial_poly_divide_noq."},
  };
  // Each error must open a new command level that resumes (kResume), so the routine returns to the
  // case instead of being abandoned. The error line, with any text that must precede it, must
  // appear intact in the output.
  for (const auto& c : cases) {
    // Starts true so the check below passes only if AtNestedLevel clears it.
    bool abandoned = true;
    const std::string output = AtNestedLevel(kResume, false, c.action, abandoned);
    EXPECT_FALSE(abandoned) << c.text;
    EXPECT_NE(output.find(c.before + "*** Zandrel error. " + c.text + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("*** New command level."), std::string::npos) << output;
  }
  // Returns whatever out holds after the last case to its pool.
  GivePoly(out);
}

// Unlike the texts above, these messages are printed and the call goes on. Each capture must equal
// the messages exactly, with no new command level opened.
TEST_F(DivisionErrors, InternalMessagesLetTheComputationGoOn) {
  PolyNode *out = nullptr, *rem = nullptr, *quo = nullptr, *multiplier = nullptr;
  const std::string prefix = "*** Zandrel error. ";
  // The parsed arguments are temporaries that live until the end of the call inside the lambda.
  EXPECT_EQ(Said([&] { PolyQuot(out, ParsePoly("x").get(), ParsePoly("x+1").get()); }),
            prefix + "divisor not number in poly quot.\n");
  EXPECT_EQ(Said([&] { FastestPolyQuot(out, ParsePoly("x").get(), ParsePoly("x+1").get()); }),
            prefix + "divisor not number in fastest poly quot.\n");
  // 1 / 3 twice: a remainder, then a quotient of 0, whose term is dropped.
  const std::string inexact = prefix + "non-0 rem, num_poly_quot\n" + prefix + "zero node t.\n";
  EXPECT_EQ(Said([&] { PolyQuot(out, ParsePoly("3").get(), ParsePoly("x+1").get()); }), inexact + inexact);
  // Both quotient terms were dropped, so the result is the zero polynomial.
  EXPECT_TRUE(PolyIsZero(out));
  EXPECT_EQ(Said([&] { PseudoDivNoQ(true, PolyVarList, rem, ParsePoly("y").get(), ParsePoly("x").get()); }),
            prefix + "bad m^.exp in pseudo div no q: 0\n");
  EXPECT_EQ(
      Said([&] { num_pseudo_div(PolyVarList, multiplier, rem, quo, ParsePoly("y").get(), ParsePoly("x*y+1").get()); }),
      prefix + "n number in num_pseudo poly div.\n");
  // (y + 1) x is not a multiple of y: the division leaves 1 * n = 0 * m + n.
  EXPECT_EQ(
      Said([&] { num_pseudo_div(PolyVarList, multiplier, rem, quo, ParsePoly("y").get(), ParsePoly("x*y+x").get()); }),
      prefix + "r not 0 in num_pseudo poly div.\n");
  EXPECT_TRUE(PolyIsOne(multiplier) && PolyIsZero(quo) && PolyEqual(rem, ParsePoly("x*y+x").get()));
  EXPECT_EQ(Said([&] { EXPECT_FALSE(leading_coef_check(nullptr, ParsePoly("x").get(), ParsePoly("x").get())); }),
            prefix + "leading_coef_check m\n");
  EXPECT_EQ(Said([&] { EXPECT_FALSE(leading_coef_check(nullptr, ParsePoly("2").get(), ParsePoly("x").get())); }),
            prefix + "leading_coef_check n\n");
  // In a modular ring the poly quot message gains a modularmode suffix, and num_pseudo_div reports
  // an inexact division with a different text.
  ModularRing(7);
  EXPECT_EQ(Said([&] { PolyQuot(out, ParsePoly("x").get(), ParsePoly("x+1").get()); }),
            prefix + "divisor not number in poly quot.  modularmode\n");
  // Over Z/7, x^2 = (x+1)(x-1) + 1, so dividing x^2 by x+1 leaves remainder 1, which is not 0.
  EXPECT_EQ(
      Said([&] { num_pseudo_div(PolyVarList, multiplier, rem, quo, ParsePoly("x+1").get(), ParsePoly("x^2").get()); }),
      prefix + "rem not 0 in num_pseudo_div.\n");
  // Each output slot is handed back to its pool.
  for (PolyNode* p : {out, rem, quo, multiplier}) GivePoly(p);
}

// A dense random polynomial of the given degree in x over the current ring, all coefficients
// below 100.
OwnedPoly DensePoly(flint_rand_t state, int degree) {
  std::ostringstream text;
  text << "x^" << degree;
  // Each lower coefficient is 1 + n_randint(99), between 1 and 99, so all degree + 1 terms are
  // present and the polynomial is monic. Degree 2 gives text such as x^2+c*x^1+d*x^0.
  for (int e = degree - 1; e >= 0; --e) text << "+" << 1 + n_randint(state, 99) << "*x^" << e;
  return ParsePoly(text.str());
}

// Each division is stopped by an interrupt that is not resumed. The call must then leave its
// output null, both inputs equal to copies taken beforehand, and the pool counts where they were
// before the call.
TEST_F(DivisionErrors, AnInterruptAbandonedLeavesInputsAndPoolsAsTheyWere) {
  PrimePools(400000);
  flint_rand_t state;
  flint_randinit(state);
  struct Case {
    const char* name;
    int32_t modulus;  // 0: rational
    const char* m;
    const char* n;
    std::function<void(PolyNode*&, const PolyNode*, const PolyNode*)> divide;
  };
  const Case cases[] = {
      {"poly_divide", 0, "x^3*y+2*x*y^2-y+7", "(x^3*y+2*x*y^2-y+7)*(x^5-3*x^2*y^3+x*y+11)",
       [](PolyNode*& out, const PolyNode* m, const PolyNode* n) {
         bool failed = false;
         poly_divide(failed, PolyVarList, out, m, n);
       }},
      {"trial_poly_divide_noq", 0, "x^2*y-y^3+x", "(x^2*y-y^3+x)*(x^4*y^2-5*x*y+3)",
       [](PolyNode*&, const PolyNode* m, const PolyNode* n) {
         // The cast lets n go where a modifiable dividend is expected; the loop then checks n
         // against its copy.
         PolyNode* dividend = const_cast<PolyNode*>(n);
         trial_poly_divide_noq({false, false, true}, PolyVarList, m, dividend);
       }},
      {"pseudo div with q", 0, "3*x^2*y+x-y", "x^9*y^2+x^4-7*y^3*x+1",
       [](PolyNode*& out, const PolyNode* m, const PolyNode* n) {
         PolyNode* rem = nullptr;
         PseudoDivWithQ(PolyVarList, true, rem, out, m, n);
         // Only the quotient goes to out; the remainder is freed here.
         GivePoly(rem);
       }},
      {"PolyQuoRem", 65521, "3*x^2*y+x-y", "x^9*y^2+x^4-7*y^3*x+1",
       [](PolyNode*& out, const PolyNode* m, const PolyNode* n) { PolyQuoRem('|', PolyVarList, out, m, n); }},
  };
  for (const Case& c : cases) {
    // The ring is switched before parsing because ParsePoly reads WordMode and Modulus to pick the
    // coefficient ring.
    if (c.modulus != 0) ModularRing(c.modulus);
    const OwnedPoly m = ParsePoly(c.m), n = ParsePoly(c.n);
    const OwnedPoly mCopy(CopyPoly(m.get())), nCopy(CopyPoly(n.get()));
    // The snapshot is taken after the inputs and their copies exist, so the comparison covers only
    // nodes taken by the division.
    const PoolCounts before;
    PolyNode* out = nullptr;
    bool abandoned = false;
    const std::string output = AtNestedLevel(
        kPanicStop, true, [&] { c.divide(out, m.get(), n.get()); }, abandoned);
    EXPECT_TRUE(abandoned) << c.name;
    EXPECT_NE(output.find("*** Panic stop."), std::string::npos) << output;
    // A partial result must not be left behind in out.
    EXPECT_EQ(out, nullptr) << c.name;
    EXPECT_TRUE(PolyEqual(m.get(), mCopy.get()) && PolyEqual(n.get(), nCopy.get())) << c.name;
    EXPECT_TRUE(PoolCounts() == before) << c.name;
    // Back to the rational ring, so the next case parses its text over the integers.
    if (c.modulus != 0) ConvertToRationalRing(nullptr);
  }
  // The divide-and-conquer division, interrupted inside its kernels (the first poll when the
  // arithmetic does not poll is a long division at the bottom of the recursion), where the
  // divisor is split and shifted in place.
  ModularRing(65521);
  // Turned off for the rest of this test; TearDown sets it back to true.
  CommandInterrupt = false;
  // Dividing a degree-2000 dividend by a degree-700 divisor gives a quotient of degree 1300.
  const OwnedPoly m = DensePoly(state, 700), n = DensePoly(state, 2000);
  const OwnedPoly mCopy(CopyPoly(m.get())), nCopy(CopyPoly(n.get()));
  // The snapshot is taken after the inputs and copies exist, as in the loop above.
  const PoolCounts before;
  PolyNode *rem = nullptr, *quo = nullptr;
  bool abandoned = false;
  AtNestedLevel(
      kPanicStop, true, [&] { UniDivRem(true, rem, quo, m.get(), n.get()); }, abandoned);
  EXPECT_TRUE(abandoned);
  EXPECT_TRUE(rem == nullptr && quo == nullptr);
  EXPECT_TRUE(PolyEqual(m.get(), mCopy.get()) && PolyEqual(n.get(), nCopy.get()));
  EXPECT_TRUE(PoolCounts() == before);
  // fast_poly_divide changes its dividend: what it holds when abandoned is all it took.
  const PoolCounts beforeMultiple;
  PolyNode* multiple = nullptr;
  // multiple = m * n, an exact multiple of m.
  PolyMult(PolyVarList, multiple, m.get(), n.get());
  AtNestedLevel(
      kPanicStop, true, [&] { fast_poly_divide(PolyVarList, m.get(), multiple); }, abandoned);
  EXPECT_TRUE(abandoned);
  GivePoly(multiple);
  EXPECT_TRUE(PoolCounts() == beforeMultiple);
  flint_randclear(state);
}

// Long division gives the expected result. The same division run fast, interrupted and resumed at
// a nested level, must then finish with the same quotient and remainder.
TEST_F(DivisionErrors, AResumedInterruptFinishesTheDivision) {
  ModularRing(65521);
  CommandInterrupt = false;
  flint_rand_t state;
  flint_randinit(state);
  const OwnedPoly m = DensePoly(state, 300), n = DensePoly(state, 1000);
  PolyNode *rem = nullptr, *quo = nullptr, *expectedRem = nullptr, *expectedQuo = nullptr;
  UniDivRem(false, expectedRem, expectedQuo, m.get(), n.get());
  // Starts true so the check passes only if AtNestedLevel clears it.
  bool abandoned = true;
  AtNestedLevel(
      kResume, true, [&] { UniDivRem(true, rem, quo, m.get(), n.get()); }, abandoned);
  EXPECT_FALSE(abandoned);
  EXPECT_TRUE(PolyEqual(rem, expectedRem) && PolyEqual(quo, expectedQuo));
  for (PolyNode* p : {rem, quo, expectedRem, expectedQuo}) GivePoly(p);
  flint_randclear(state);
}

// With Laurent polynomials a quotient exponent deg n - deg m can leave the 32-bit range (error
// 32), and the quotient and remainder operators refuse negative exponents (error 205).
TEST_F(DivisionErrors, ExponentsOutOfRangeAndNegativeExponents) {
  PrimePools(1000);
  // Allows the negative exponent of m; TearDown switches it off again.
  LaurentPolys = true;
  const OwnedPoly m(MakeTerm(ConstantPoly(1).release(), -5));
  // deg n - deg m = 2147483647 - (-5) = 2147483652, which is above the int32 maximum of
  // 2147483647.
  const OwnedPoly n(MakeTerm(ConstantPoly(1).release(), 2147483647));
  const PoolCounts before;
  PolyNode *rem = nullptr, *quo = nullptr;
  // Both UniDivRem and poly_divide must raise error 32 for this quotient exponent.
  test::ExpectError(32, [&] { UniDivRem(false, rem, quo, m.get(), n.get()); });
  bool failed = false;
  test::ExpectError(32, [&] { poly_divide(failed, PolyVarList, quo, m.get(), n.get()); });
  // m = x^-5 has a negative exponent, so the quotient operator refuses it with error 205.
  test::ExpectError(205, [&] { PolyQuoRem('|', PolyVarList, rem, m.get(), ParsePoly("x+1").get()); });
  // No output was stored, the inputs keep their exponents, and the pool counts match those taken
  // before the failed calls.
  EXPECT_TRUE(rem == nullptr && quo == nullptr);
  EXPECT_EQ(m->exponent, -5);
  EXPECT_EQ(n->exponent, 2147483647);
  EXPECT_TRUE(PoolCounts() == before);
}

}  // namespace
}  // namespace zandrel
