// Poly mod out: products reduced by a modding polynomial, against FLINT's remainders; the inverse
// in the field, by its defining property checked with FLINT's arithmetic; the irreducibility
// screen of the auxiliary primes, against FLINT.
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>
#include <flint/nmod_poly.h>

#include <string>

#include "poly/aux_primes.h"
#include "poly/poly_arith.h"
#include "poly/poly_modout.h"
#include "test_poly_oracle.h"

namespace zandrel {

namespace {

constexpr int kTrials = 30;

// Levels: x is level 1, t (the modded variable) level 2. FLINT's variable 0 is x, 1 is t.
class PolyModOutTest : public PolyRandomTest {
 protected:
  void SetUp() override {
    PolyRandomTest::SetUp();
    SetUpVariables(2);
  }
  void TearDown() override {
    PolyVar* t = PolyVarAt(2);
    for (PolyNode** p : {&t->modPoly, &t->modDisplay}) GivePoly(*p);
    t->isField = false;
    RecomputeFieldState();
    PolyRandomTest::TearDown();
  }

  // Installs f (monic in t, integer coefficients) as t's modding polynomial in its reduction form.
  void Install(const fmpz_poly_t f, bool field) {
    PolyVar* t = PolyVarAt(2);
    GivePoly(t->modPoly);
    GivePoly(t->modDisplay);
    OwnedPoly list = test::FromFlint(f);
    const slong n = fmpz_poly_degree(f);
    bool binomial = true;
    for (slong k = 1; k < n; ++k) binomial = binomial && fmpz_is_zero(fmpz_poly_get_coeff_ptr(f, k));
    t->modDegree = static_cast<int32_t>(n);
    t->isField = field;
    if (binomial) {
      fmpz_t minusC;
      fmpz_init(minusC);
      fmpz_neg(minusC, fmpz_poly_get_coeff_ptr(f, 0));
      fmpz_poly_t constant;
      fmpz_poly_init(constant);
      fmpz_poly_set_fmpz(constant, minusC);
      t->modPoly = test::FromFlint(constant).release();
      t->modDisplay = list.release();
      fmpz_poly_clear(constant);
      fmpz_clear(minusC);
    } else {
      t->modPoly = list.release();
    }
    RecomputeFieldState();
  }

  // A random monic f of degree n in t, a binomial t^n + c when asked.
  void RandomModulus(fmpz_poly_t f, slong n, bool binomial) {
    fmpz_poly_zero(f);
    if (binomial) {
      fmpz_poly_set_coeff_si(f, 0, static_cast<slong>(n_randint(state, 9)) - 4);
    } else {
      fmpz_poly_randtest(f, state, n, 6);
    }
    fmpz_poly_set_coeff_si(f, n, 1);
  }
};

// f as a polynomial of the two-variable ring, in t.
void LiftToT(fmpz_mpoly_t out, const fmpz_poly_t f, const fmpz_mpoly_ctx_t ctx) {
  fmpz_mpoly_zero(out, ctx);
  ulong exponents[2] = {0, 0};
  for (slong k = 0; k <= fmpz_poly_degree(f); ++k) {
    exponents[1] = static_cast<ulong>(k);
    fmpz_mpoly_set_coeff_fmpz_ui(out, fmpz_poly_get_coeff_ptr(f, k), exponents, ctx);
  }
}

TEST_F(PolyModOutTest, ProductsAreTheRemaindersOfFlintProducts) {
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, 2, ORD_LEX);
  fmpz_poly_t f;
  fmpz_poly_init(f);
  fmpz_mpoly_t modulus, a, b, product, quotient, remainder;
  for (auto* p : {modulus, a, b, product, quotient, remainder}) fmpz_mpoly_init(p, ctx);
  for (int trial = 0; trial < kTrials; ++trial) {
    const bool binomial = trial % 2 == 0;
    const slong n = 2 + static_cast<slong>(n_randint(state, 5));
    RandomModulus(f, n, binomial);
    Install(f, false);
    LiftToT(modulus, f, ctx);
    ulong bounds[2] = {6, static_cast<ulong>(n)};
    for (auto* p : {a, b}) fmpz_mpoly_randtest_bounds(p, state, 12, 40, bounds, ctx);
    fmpz_mpoly_mul(product, a, b, ctx);
    fmpz_mpoly_divrem(quotient, remainder, product, modulus, ctx);
    const OwnedPoly x = test::FromFlint(a, ctx), y = test::FromFlint(b, ctx);
    PolyNode* ours = nullptr;
    PolyMult(PolyVarList, ours, x.get(), y.get());
    const OwnedPoly got(ours);
    const OwnedPoly want = test::FromFlint(remainder, ctx);
    EXPECT_TRUE(PolyEqual(got.get(), want.get())) << "trial " << trial << (binomial ? " (binomial)" : "");
  }
  for (auto* p : {modulus, a, b, product, quotient, remainder}) fmpz_mpoly_clear(p, ctx);
  fmpz_poly_clear(f);
  fmpz_mpoly_ctx_clear(ctx);
}

// Our polynomial in t (a list at t's level, integer coefficients) as a FLINT polynomial.
void ToFmpzPoly(fmpz_poly_t out, const PolyNode* p) {
  fmpz_poly_zero(out);
  for (; p != nullptr; p = p->next) {
    const Number& c = p->isNumber ? *p->coefficient.number : *p->coefficient.poly->coefficient.number;
    mpz_t value;
    mpz_init(value);
    test::ToMpz(value, c);
    fmpz_t coefficient;
    fmpz_init(coefficient);
    fmpz_set_mpz(coefficient, value);
    fmpz_poly_set_coeff_fmpz(out, p->exponent, coefficient);
    fmpz_clear(coefficient);
    mpz_clear(value);
  }
}

TEST_F(PolyModOutTest, FieldInverseTimesElementIsItsDenominator) {
  fmpz_poly_t f, q, u, check;
  for (auto* p : {f, q, u, check}) fmpz_poly_init(p);
  int checked = 0;
  for (int trial = 0; checked < kTrials; ++trial) {
    const slong n = 2 + static_cast<slong>(n_randint(state, 6));
    RandomModulus(f, n, trial % 3 == 0);
    fmpz_poly_factor_t factors;
    fmpz_poly_factor_init(factors);
    fmpz_poly_factor(factors, f);
    const bool irreducible = factors->num == 1 && factors->exp[0] == 1;
    fmpz_poly_factor_clear(factors);
    if (!irreducible) continue;
    Install(f, true);
    do fmpz_poly_randtest(q, state, n, 20);
    while (fmpz_poly_degree(q) < 1);
    const OwnedPoly element = test::FromFlint(q);
    OwnedPoly numerator, denominator;
    poly_mod_invert(PolyVarAt(2), numerator, denominator, element.get());
    ToFmpzPoly(u, numerator.get());
    fmpz_poly_mul(check, u, q);
    fmpz_poly_rem(check, check, f);
    fmpz_poly_t d;
    fmpz_poly_init(d);
    if (denominator == nullptr) {
      fmpz_poly_one(d);
    } else {
      ToFmpzPoly(d, denominator.get());
    }
    EXPECT_TRUE(fmpz_poly_equal(check, d)) << "trial " << trial;
    EXPECT_TRUE(fmpz_poly_degree(d) == 0 && fmpz_sgn(fmpz_poly_get_coeff_ptr(d, 0)) > 0) << "trial " << trial;
    fmpz_poly_clear(d);
    ++checked;
  }
  for (auto* p : {f, q, u, check}) fmpz_poly_clear(p);
}

// The screen of the auxiliary primes against FLINT, on products of few factors (often reducible)
// and on random polynomials (often irreducible for small degrees).
TEST_F(PolyModOutTest, IrreducibilityModuloPrimesMatchesFlint) {
  for (const ulong p : {2ul, 3ul, 17027ul, 48869ul}) {
    nmod_poly_t f, factor;
    nmod_poly_init(f, p);
    nmod_poly_init(factor, p);
    fmpz_poly_t lifted;
    fmpz_poly_init(lifted);
    for (int trial = 0; trial < 60; ++trial) {
      const slong degree = 1 + static_cast<slong>(n_randint(state, 24));
      nmod_poly_randtest_monic(f, state, degree + 1);
      if (trial % 3 == 0) {
        nmod_poly_randtest_monic(factor, state, 1 + static_cast<slong>(n_randint(state, 4)));
        nmod_poly_mul(f, f, factor);
      }
      fmpz_poly_set_nmod_poly_unsigned(lifted, f);
      const OwnedPoly ours = test::FromFlint(lifted);
      EXPECT_EQ(IrreducibleModulo(ours.get(), static_cast<uint32_t>(p)), nmod_poly_is_irreducible(f) != 0)
          << "p = " << p << ", trial " << trial;
    }
    fmpz_poly_clear(lifted);
    nmod_poly_clear(factor);
    nmod_poly_clear(f);
  }
}

}  // namespace

}  // namespace zandrel
