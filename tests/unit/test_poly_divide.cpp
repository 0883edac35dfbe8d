// Exact division, trial division and pseudo-division of random sparse and dense polynomials in
// one to four variables, over Z and over Z/p, against FLINT's multivariate polynomials.
#include <string>
#include <type_traits>

#include "core/settings.h"
#include "poly/poly_divide.h"
#include "test_poly_divide_flint.h"

namespace zandrel {
namespace {

using flint::OwnedFor;

// Variables, terms of the divisor, terms of the other operands, bound on each exponent.
struct DivisionShape {
  int vars;
  slong divisorTerms;
  slong otherTerms;
  ulong bound;
};
const DivisionShape kShapes[] = {{1, 3, 6, 8}, {1, 12, 25, 40}, {2, 4, 8, 5}, {2, 10, 12, 8},
                                 {3, 5, 8, 4}, {3, 3, 14, 6},   {4, 4, 6, 3}, {4, 7, 10, 4}};
constexpr int32_t kPrimes[] = {7, 65521};

class PolyDivideTest : public PolyRandomTest {
 protected:
  // check(ctx, shape) for every shape, over Z and over Z/p for each prime.
  template <class Check>
  void ForEachRingAndShape(Check check) {
    for (const DivisionShape& shape : kShapes) {
      SetUpVariables(shape.vars);
      fmpz_mpoly_ctx_t integers;
      fmpz_mpoly_ctx_init(integers, shape.vars, ORD_LEX);
      check(integers, shape);
      fmpz_mpoly_ctx_clear(integers);
      for (const int32_t p : kPrimes) {
        ModularRing(p);
        nmod_mpoly_ctx_t residues;
        nmod_mpoly_ctx_init(residues, shape.vars, ORD_LEX, p);
        check(residues, shape);
        nmod_mpoly_ctx_clear(residues);
        ConvertToRationalRing(nullptr);
      }
      PolyOracleTest::TearDown();
    }
  }

  // A non-constant divisor; every fourth one (with two variables or more) free of the level-1
  // variable, so that the levels it does not involve are exercised.
  template <class Owned>
  void RandomDivisor(Owned& m, const DivisionShape& shape, int trial) {
    do {
      flint::Random(m.f, state, 1 + n_randint(state, shape.divisorTerms), shape.bound, m.ctx);
      if (trial % 4 == 3 && shape.vars >= 2) flint::WithoutMainVariable(m.f, n_randint(state, 4), m.ctx);
    } while (flint::IsConstant(m.f, m.ctx));
  }

  template <class Owned>
  void RandomOperand(Owned& a, const DivisionShape& shape) {
    flint::Random(a.f, state, 1 + n_randint(state, shape.otherTerms), shape.bound, a.ctx);
  }
};

// Every exact-division routine on one case whose answer FLINT knows.
template <class Owned>
void ExpectDivision(const Owned& m, const Owned& n, bool divisible, const Owned& quotient) {
  const OwnedPoly mo = m.Ours(), no = n.Ours();
  const OwnedPoly expected = divisible ? quotient.Ours() : ConstantPoly(0);
  bool failed = false;
  PolyNode* q = nullptr;
  poly_divide(failed, PolyVarList, q, mo.get(), no.get());
  EXPECT_EQ(failed, !divisible);
  EXPECT_TRUE(PolyEqual(q, expected.get())) << "poly_divide";
  for (const bool pretest : {false, true}) {
    PolyNode* tq = nullptr;
    EXPECT_EQ(trial_poly_divide(pretest, PolyVarList, tq, mo.get(), no.get()), divisible);
    if (divisible) {
      EXPECT_TRUE(PolyEqual(tq, expected.get())) << "trial_poly_divide";
    }
    GivePoly(tq);
    PolyNode* copy = CopyPoly(no.get());
    EXPECT_EQ(trial_poly_divide_noq({true, false, pretest}, PolyVarList, mo.get(), copy), divisible);
    EXPECT_EQ(copy, nullptr);
    PolyNode* kept = no.get();
    EXPECT_EQ(trial_poly_divide_noq({false, false, pretest}, PolyVarList, mo.get(), kept), divisible);
  }
  if (divisible && !PolyIsZero(no.get())) {  // fast_poly_divide refuses a constant dividend
    PolyNode* kept = no.get();
    EXPECT_TRUE(trial_poly_divide_noq({false, true, true}, PolyVarList, mo.get(), kept));
    CopyPoly(q, no.get());
    fast_poly_divide(PolyVarList, mo.get(), q);
    EXPECT_TRUE(PolyEqual(q, expected.get())) << "fast_poly_divide";
  }
  GivePoly(q);
  EXPECT_TRUE(PolyEqual(mo.get(), m.Ours().get()) && PolyEqual(no.get(), n.Ours().get())) << "inputs changed";
}

TEST_F(PolyDivideTest, ExactAndTrialDivisionAgreeWithFlint) {
  ForEachRingAndShape([&](auto* ctx, const DivisionShape& shape) {
    using Owned = OwnedFor<std::remove_pointer_t<decltype(ctx)>>;
    for (int trial = 0; trial < 30; ++trial) {
      Owned m(ctx), a(ctx), n(ctx), b(ctx), q(ctx);
      RandomDivisor(m, shape, trial);
      RandomOperand(a, shape);
      flint::Mul(n.f, a.f, m.f, ctx);
      ExpectDivision(m, n, true, a);
      flint::Random(b.f, state, 1 + n_randint(state, 3), shape.bound, ctx);
      flint::Add(n.f, n.f, b.f, ctx);
      ExpectDivision(m, n, flint::Divides(q.f, n.f, m.f, ctx), q);
    }
  });
}

// multiplier * n = quo * m + rem with rem of lower degree than m in the level-1 variable.
template <class Owned>
void ExpectPseudoIdentity(const Owned& multiplier, const Owned& n, const PolyNode* quo, const Owned& m,
                          const PolyNode* rem, const char* routine) {
  const auto* ctx = m.ctx;
  Owned left(ctx), right(ctx), q(ctx, quo), r(ctx, rem);
  flint::Mul(left.f, multiplier.f, n.f, ctx);
  flint::Mul(right.f, q.f, m.f, ctx);
  flint::Add(right.f, right.f, r.f, ctx);
  flint::Sub(left.f, left.f, right.f, ctx);
  EXPECT_TRUE(flint::IsZero(left.f, ctx)) << routine;
  EXPECT_LT(flint::MainDegree(r.f, ctx), flint::MainDegree(m.f, ctx)) << routine;
}

TEST_F(PolyDivideTest, PseudoDivisionIdentities) {
  ForEachRingAndShape([&](auto* ctx, const DivisionShape& shape) {
    using Owned = OwnedFor<std::remove_pointer_t<decltype(ctx)>>;
    for (int trial = 0; trial < 30; ++trial) {
      Owned m(ctx), n(ctx), lc(ctx), multiplier(ctx);
      RandomDivisor(m, shape, 0);
      if (flint::MainDegree(m.f, ctx) < 1) flint::AddMainPower(m.f, 1 + n_randint(state, 3), ctx);
      RandomOperand(n, shape);
      const slong dm = flint::MainDegree(m.f, ctx), dn = flint::MainDegree(n.f, ctx);
      // The multiplier: lc(m)^(dn - dm + 1), or 1 when lc(m) is a number over Z/p.
      flint::MainCoefficient(lc.f, m.f, dm, ctx);
      const bool invertible = zandrel::ModularRing && flint::IsConstant(lc.f, ctx);
      flint::Pow(multiplier.f, lc.f, dn < dm || invertible ? 0 : dn - dm + 1, ctx);

      const OwnedPoly mo = m.Ours(), no = n.Ours();
      PolyNode *rem = nullptr, *quo = nullptr, *remOnly = nullptr, *factor = nullptr;
      PseudoDivWithQ(PolyVarList, true, rem, quo, mo.get(), no.get());
      ExpectPseudoIdentity(multiplier, n, quo, m, rem, "pseudo div with q");
      PseudoDivNoQ(true, PolyVarList, remOnly, mo.get(), no.get());
      EXPECT_TRUE(PolyEqual(remOnly, rem)) << "pseudo div no q";
      PolyQuoRem('\\', PolyVarList, quo, mo.get(), no.get());
      PolyQuoRem('|', PolyVarList, rem, mo.get(), no.get());
      ExpectPseudoIdentity(multiplier, n, quo, m, rem, "PolyQuoRem");
      // The true division over Z/p says so when it leaves a remainder.
      testing::internal::CaptureStdout();
      num_pseudo_div(PolyVarList, factor, rem, quo, mo.get(), no.get());
      const std::string said = testing::internal::GetCapturedStdout();
      const bool remainderLeft = dn >= dm && invertible && !PolyIsZero(rem);
      EXPECT_EQ(said, remainderLeft ? "*** Zandrel error. rem not 0 in num_pseudo_div.\n" : "");
      ExpectPseudoIdentity(Owned(ctx, factor), n, quo, m, rem, "num_pseudo_div");
      for (PolyNode* p : {rem, quo, remOnly, factor}) GivePoly(p);
      EXPECT_TRUE(PolyEqual(mo.get(), m.Ours().get()) && PolyEqual(no.get(), n.Ours().get())) << "inputs changed";
    }
  });
}

// num_pseudo_div through a divisor free of the level-1 variable: each coefficient of n is
// pseudo-divided, and the multipliers are made common.
TEST_F(PolyDivideTest, NumPseudoDivisionByAWrapperDivisor) {
  SetUpVariables(2);
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, 2, ORD_LEX);
  for (int trial = 0; trial < 100; ++trial) {
    using Owned = OwnedFor<fmpz_mpoly_ctx_struct>;
    Owned m(ctx), a(ctx), n(ctx);
    do {
      flint::Random(m.f, state, 1 + n_randint(state, 4), 6, ctx);
      flint::WithoutMainVariable(m.f, n_randint(state, 3), ctx);
    } while (flint::IsConstant(m.f, ctx));
    flint::Random(a.f, state, 1 + n_randint(state, 8), 6, ctx);
    flint::Mul(n.f, a.f, m.f, ctx);
    const OwnedPoly mo = m.Ours(), no = n.Ours();
    PolyNode *factor = nullptr, *rem = nullptr, *quo = nullptr;
    num_pseudo_div(PolyVarList, factor, rem, quo, mo.get(), no.get());
    EXPECT_TRUE(PolyIsZero(rem));
    ExpectPseudoIdentity(Owned(ctx, factor), n, quo, m, rem, "num_pseudo_div");
    for (PolyNode* p : {factor, rem, quo}) GivePoly(p);
  }
  fmpz_mpoly_ctx_clear(ctx);
}

}  // namespace
}  // namespace zandrel
