// Powers by the graded recurrence on packed terms against FLINT's fmpz_mpoly_pow_ui: random
// polynomials with constant terms in one to five variables, with small coefficients (machine-word
// arithmetic) and large ones (GMP), fixed cases with negative, even and huge constant terms, and
// the operands it must decline. PolyPower, which calls it first, must give the same values.
#include <flint/fmpz_mpoly.h>

#include <string>
#include <vector>

#include "poly/poly_pow_packed.h"
#include "test_poly_oracle.h"

namespace zandrel {
namespace {

class PolyPowPackedTest : public PolyOracleTest {
 protected:
  static constexpr int kVars = 5;
  flint_rand_t state;
  fmpz_mpoly_ctx_t ctx;
  void SetUp() override {
    flint_randinit(state);
    fmpz_mpoly_ctx_init(ctx, kVars, ORD_LEX);
    SetUpVariables(kVars);
  }
  void TearDown() override {
    fmpz_mpoly_ctx_clear(ctx);
    flint_randclear(state);
    PolyOracleTest::TearDown();
  }

  // Checks PackedPolyPower (when `packed`, else that it declines) and PolyPower against FLINT.
  void CheckPower(const fmpz_mpoly_t f, int64_t n, bool packed, const std::string& what) {
    fmpz_mpoly_t power;
    fmpz_mpoly_init(power, ctx);
    ASSERT_TRUE(fmpz_mpoly_pow_ui(power, f, static_cast<ulong>(n), ctx));
    const OwnedPoly expected = FromFlint(power, ctx);
    fmpz_mpoly_clear(power, ctx);
    const OwnedPoly base = FromFlint(f, ctx);

    PolyNode* out = nullptr;
    EXPECT_EQ(PackedPolyPower(out, base.get(), n), packed) << what;
    if (packed) {
      EXPECT_TRUE(PolyEqual(out, expected.get())) << what;
    } else {
      EXPECT_EQ(out, nullptr) << what;
    }
    GivePoly(out);

    PolyNode* p = CopyPoly(base.get());
    PolyPower(PolyVarList, n, p);
    EXPECT_TRUE(PolyEqual(p, expected.get())) << "PolyPower " << what;
    GivePoly(p);
  }

  // f := random terms in the first `vars` variables, exponents below 5, plus a non-zero constant.
  void RandomWithConstantTerm(fmpz_mpoly_t f, int vars, mp_bitcnt_t bits) {
    fmpz_mpoly_t g;
    fmpz_mpoly_init(g, ctx);
    fmpz_mpoly_randtest_bound(g, state, 2 + n_randint(state, 5), bits, 5, ctx);
    fmpz_mpoly_zero(f, ctx);
    std::vector<ulong> exponents(kVars);
    for (slong t = 0; t < fmpz_mpoly_length(g, ctx); ++t) {
      fmpz_mpoly_get_term_exp_ui(exponents.data(), g, t, ctx);
      for (int v = vars; v < kVars; ++v) exponents[v] = 0;
      fmpz_mpoly_push_term_fmpz_ui(f, g->coeffs + t, exponents.data(), ctx);
    }
    fmpz_mpoly_clear(g, ctx);
    fmpz_mpoly_sort_terms(f, ctx);
    fmpz_mpoly_combine_like_terms(f, ctx);
    fmpz_mpoly_add_si(f, f, static_cast<slong>(n_randint(state, 2000)) - 1000, ctx);
    const std::vector<ulong> zero(kVars, 0);
    fmpz_t constant;
    fmpz_init(constant);
    fmpz_mpoly_get_coeff_fmpz_ui(constant, f, zero.data(), ctx);
    if (fmpz_is_zero(constant)) fmpz_mpoly_add_si(f, f, 1, ctx);
    fmpz_clear(constant);
  }

  void Parse(fmpz_mpoly_t f, const char* text) {
    const char* names[kVars] = {"x", "y", "z", "w", "v"};
    ASSERT_EQ(fmpz_mpoly_set_str_pretty(f, text, names, ctx), 0) << text;
  }
};

TEST_F(PolyPowPackedTest, RandomPowersWithConstantTermsMatchFlint) {
  const mp_bitcnt_t kCoefficientBits[] = {2, 8, 24, 70};
  fmpz_mpoly_t f;
  fmpz_mpoly_init(f, ctx);
  int taken = 0, trials = 0;
  for (int vars = 1; vars <= kVars; ++vars) {
    for (const mp_bitcnt_t bits : kCoefficientBits) {
      for (int trial = 0; trial < 15; ++trial, ++trials) {
        RandomWithConstantTerm(f, vars, bits);
        if (fmpz_mpoly_length(f, ctx) < 2) continue;

        const OwnedPoly base = FromFlint(f, ctx);
        const auto n = static_cast<int64_t>(2 + n_randint(state, 11));
        PolyNode* out = nullptr;
        const bool packed = PackedPolyPower(out, base.get(), n);
        GivePoly(out);
        taken += packed ? 1 : 0;
        CheckPower(f, n, packed, "vars " + std::to_string(vars) + " bits " + std::to_string(bits) + " n " +
                                     std::to_string(n) + " trial " + std::to_string(trial));
      }
    }
  }
  fmpz_mpoly_clear(f, ctx);
  // Most random powers are dense enough for the recurrence.
  EXPECT_GT(taken, trials / 2);
}

struct FixedPower {
  const char* base;
  int64_t n;
  bool packed;
};

TEST_F(PolyPowPackedTest, FixedPowersMatchFlintOrAreDeclined) {
  const FixedPower kCases[] = {
      {"1+x+y+z", 30, true},                     // the benchmark powers
      {"1+x+y+z+w", 20, true},
      {"-3+x-y+2*z", 9, true},                   // negative constant: a negative divisor
      {"12+x^2*y-5*y^3", 12, true},              // even constant: divisors with powers of two
      {"1+x", 3, true},                          // univariate
      {"1+x", 2, false},                         // a square of two terms: one product is cheaper
      {"1-x^5*z+y^4", 60, true},                 // coefficients beyond words
      {"123456789012345678901234567890+x*y*w-7*v^3+z", 6, true},
      {"-1099511627776+x-y", 5, true},           // a constant of 2^40: GMP arithmetic
      {"x+y+z", 5, false},                       // no constant term
      {"1+x*y*z*w*v", 1, false},                 // n = 1
      {"1+x^3*y^2", 0, false},
      {"1+x^7+y^11+z^13+w^17+v^19+x*y*z*w*v", 2, false},  // a sparse square: direct products win
  };
  fmpz_mpoly_t f;
  fmpz_mpoly_init(f, ctx);
  for (const FixedPower& c : kCases) {
    Parse(f, c.base);
    if (c.n < 2) {
      const OwnedPoly base = FromFlint(f, ctx);
      PolyNode* out = nullptr;
      EXPECT_FALSE(PackedPolyPower(out, base.get(), c.n)) << c.base;
      EXPECT_EQ(out, nullptr);
      continue;
    }
    CheckPower(f, c.n, c.packed, std::string(c.base) + " ^ " + std::to_string(c.n));
  }
  fmpz_mpoly_clear(f, ctx);
}

TEST_F(PolyPowPackedTest, DeclinesInWordMode) {
  fmpz_mpoly_t f;
  fmpz_mpoly_init(f, ctx);
  Parse(f, "1+x+y");
  const OwnedPoly base = FromFlint(f, ctx);
  fmpz_mpoly_clear(f, ctx);
  ModularRing(101);
  PolyNode* out = nullptr;
  EXPECT_FALSE(PackedPolyPower(out, base.get(), 5));
  EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace zandrel
