// The modular gcd methods: planted common factors in one to five variables, large enough for the
// degree test, the multi-modular method and the interpolation over Z/p, against FLINT; pairs made
// so that many primes are unlucky; the degree test on its own; the refusal of small problems.
#include <gmp.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "numbers/tables/startup_tables.h"
#include "poly/gcd_helpers.h"
#include "poly/modular_gcd.h"
#include "poly/poly_gcd.h"
#include "test_poly_gcd_oracle.h"

namespace zandrel {

namespace {

using flint::OwnedFor;

const char* kNames[] = {"x", "y", "z", "w", "u"};  // x is the newest variable (level 1)

class ModularGcdTest : public PolyRandomTest {
 protected:
  // check(ctx) with `vars` variables over Z and over Z/p for each prime.
  template <class Check>
  void ForEachRing(int vars, Check check) {
    SetUpVariables(vars);
    fmpz_mpoly_ctx_t integers;
    fmpz_mpoly_ctx_init(integers, vars, ORD_LEX);
    check(integers);
    fmpz_mpoly_ctx_clear(integers);
    for (const int32_t p : {101, 1000003, 92000099}) {
      ModularRing(p);
      nmod_mpoly_ctx_t residues;
      nmod_mpoly_ctx_init(residues, vars, ORD_LEX, p);
      check(residues);
      nmod_mpoly_ctx_clear(residues);
      ConvertToRationalRing(nullptr);
    }
    PolyOracleTest::TearDown();
  }
};

template <class Owned>
void ExpectFlintGcd(const Owned& a, const Owned& b, const std::string& label) {
  Owned expected(a.ctx);
  flint::Gcd(expected.f, a.f, b.f, a.ctx);
  const OwnedPoly want = expected.Ours(), x = a.Ours(), y = b.Ours();
  PolyNode* g = nullptr;
  PolyGcdEntry(g, x.get(), y.get());
  const OwnedPoly got(g);
  EXPECT_TRUE(PolyEqual(got.get(), want.get())) << label << " over " << RingName();
}

// A planted factor in operands of a few dozen terms: beyond the size limit of the modular steps.
TEST_F(ModularGcdTest, PlantedFactorsAgreeWithFlint) {
  struct Shape {
    int vars;
    slong terms;
    ulong degreeBound;
    mp_bitcnt_t bits;
    int trials;
  };
  for (const Shape shape : {Shape{1, 40, 60, 70, 6}, Shape{2, 14, 9, 30, 6}, Shape{3, 10, 6, 12, 5},
                            Shape{4, 8, 4, 8, 4}, Shape{5, 7, 3, 6, 3}}) {
    ForEachRing(shape.vars, [&](auto* ctx) {
      using Owned = OwnedFor<std::remove_pointer_t<decltype(ctx)>>;
      for (int trial = 0; trial < shape.trials; ++trial) {
        Owned g(ctx), u(ctx), v(ctx), a(ctx), b(ctx);
        flint::Random(g.f, state, shape.terms / 2 + 1, shape.degreeBound, shape.bits, ctx);
        flint::Random(u.f, state, shape.terms, shape.degreeBound, shape.bits, ctx);
        flint::Random(v.f, state, shape.terms, shape.degreeBound, shape.bits, ctx);
        flint::Mul(a.f, g.f, u.f, ctx);
        flint::Mul(b.f, g.f, v.f, ctx);
        if (trial % 3 == 2) flint::Mul(b.f, b.f, u.f, ctx);  // a larger common factor g u
        const std::string label = "planted " + std::to_string(shape.vars) + "/" + std::to_string(trial);
        Guarded(label, [&] { ExpectFlintGcd(a, b, label); });
      }
    });
  }
}

// Common factors free of x in five variables, and variables that occur in one operand only (which
// over Z/p are replaced by values before the gcd, and the candidate checked against the operands).
TEST_F(ModularGcdTest, VariablesInOneOperandOnly) {
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"(x^3+2*x+5)*(x^2*y*z+y^3*w+z^2*w^2*x+u*y+x^4+3)*(x*y+z^2+w)", "(x^3+2*x+5)*(x^5+7*x^3+x+11)*(x^2+x+1)"},
      // the values put in for y, z and w could make x + y + z + w a common factor
      {"(x^2+y*z+1)*(x+y+z+w)*(x^3*y+z*w^2+y^2+x+2)", "(x^2+y*z+1)*(x^4+9*x^2+1)*(x+6)"},
      {"(x*u+y)*(u^2+x*y*z*w+3)*(w*x+z^2*y+u+1)", "(x*u+y)*(u^3*x+u+2)*(x^2*u+5)"},
  };
  for (const Case& c : cases) {
    ForEachRing(5, [&](auto* ctx) {
      using Owned = OwnedFor<std::remove_pointer_t<decltype(ctx)>>;
      Owned a(ctx), b(ctx);
      ASSERT_EQ(flint::Parse(a.f, c.a, kNames, ctx), 0) << c.a;
      ASSERT_EQ(flint::Parse(b.f, c.b, kNames, ctx), 0) << c.b;
      const std::string label = std::string("gcd(") + c.a + ", " + c.b + ")";
      Guarded(label, [&] { ExpectFlintGcd(a, b, label); });
    });
  }
}

// The product of the primes the degree test offers and of the first `count` primes of the
// multi-modular method's table, in decimal.
std::string UnluckyProduct(int count) {
  mpz_t q;
  mpz_init_set_ui(q, 1);
  for (int i = 1; i <= 10; ++i) mpz_mul_ui(q, q, static_cast<unsigned long>(ProductPrimes[i].word));
  for (int i = 1; i <= count; ++i) mpz_mul_ui(q, q, static_cast<unsigned long>(LargePrimes[i]));
  std::string text(mpz_sizeinbase(q, 10) + 2, '\0');
  mpz_get_str(text.data(), 10, q);
  text.resize(std::strlen(text.c_str()));
  mpz_clear(q);
  return text;
}

// Q divisible by every prime the degree test offers and by a long run of the primes the
// multi-modular method starts from: modulo each of them x + Q and x + 2 Q (or x + Q y and
// x + 2 Q y) are both x, so the images carry a spurious factor x.
TEST_F(ModularGcdTest, UnluckyPrimesAreOvercome) {
  SetUpVariables(2);
  const std::string q = UnluckyProduct(120);
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, 2, ORD_LEX);
  const std::string planted[] = {"(7*x^3-5*x^2*y+x+y^2-3)", "(40001*x^2+39999*y*x-40003)", "(x-1)"};
  for (const std::string& g : planted) {
    for (const char* shape : {"(x+%q)", "(x+%q*y)"}) {
      std::string first = shape, second = shape;
      first.replace(first.find("%q"), 2, q);
      second.replace(second.find("%q"), 2, "2*" + q);
      OwnedFor<fmpz_mpoly_ctx_struct> a(ctx), b(ctx);
      ASSERT_EQ(flint::Parse(a.f, (g + "*" + first + "*(x^4+x+1)").c_str(), kNames, ctx), 0);
      ASSERT_EQ(flint::Parse(b.f, (g + "*" + second + "*(x^5-x^2+2)").c_str(), kNames, ctx), 0);
      Guarded(g + " with " + shape, [&] { ExpectFlintGcd(a, b, g + " with " + shape); });
    }
  }
  fmpz_mpoly_ctx_clear(ctx);
}

// The degree test: the degree modulo the first prime that divides neither leading number.
TEST_F(ModularGcdTest, DegreeTestModuloOnePrime) {
  SetUpVariables(2);
  const int32_t first = ProductPrimes[1].word;
  const std::string p = std::to_string(first);
  struct Case {
    std::string a, b;
    int primes;  // how many primes of the table are offered
    bool ran;
    int32_t degree;
    bool constant;
  };
  const Case cases[] = {
      {"x^2-1", "x^2+2*x+1", 10, true, 1, false},
      {"x+1", "x+2", 10, true, 0, true},
      {"(y+1)*(x+1)", "(y+1)*(x+2)", 10, true, 0, false},  // the gcd y + 1 does not involve x
      {"(x+" + p + ")*(x+5)", "x*(x+7)", 10, true, 1, false},  // a bound only: x divides both modulo p
      // modulo p the gcd would be x + 1, but p divides a leading number and the next prime is used
      {p + "*x^3+x^2+3*x+2", "x^2+4*x+3", 10, true, 0, true},
      {p + "*x^3+x^2+3*x+2", "x^2+4*x+3", 1, false, 0, false},
  };
  for (const Case& c : cases) {
    const OwnedPoly a = ParsePoly(c.a), b = ParsePoly(c.b);
    const ModularDegree test = ModularDegreeTest(&ProductPrimes[1], c.primes, PolyVarList, a.get(), b.get());
    EXPECT_EQ(test.ran, c.ran) << c.a << ", " << c.b;
    if (!c.ran) continue;
    EXPECT_EQ(test.degree, c.degree) << c.a << ", " << c.b;
    EXPECT_EQ(test.degreeZero, c.degree == 0) << c.a << ", " << c.b;
    EXPECT_EQ(test.constant, c.constant) << c.a << ", " << c.b;
  }
}

// A polynomial in x, y, z over the current Z/p, read by FLINT.
OwnedPoly ParseResidues(const std::string& text) {
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_ctx_init(ctx, 3, ORD_LEX, Modulus);
  OwnedPoly p;
  {
    OwnedFor<nmod_mpoly_ctx_struct> f(ctx);
    EXPECT_EQ(flint::Parse(f.f, text.c_str(), kNames, ctx), 0) << text;
    p = f.Ours();
  }
  nmod_mpoly_ctx_clear(ctx);
  return p;
}

// Over Z/p the interpolation refuses small problems, and solves a large one directly.
TEST_F(ModularGcdTest, InterpolationRefusesSmallProblems) {
  SetUpVariables(3);
  ModularRing(1000003);
  const auto ParsePoly = ParseResidues;
  PolyNode* g = nullptr;
  const OwnedPoly small = ParsePoly("(x+y)*(x-z)"), other = ParsePoly("(x+y)*(x+z)");
  EXPECT_FALSE(mod_multivar_Chinese(PolyVarList, 1, g, small.get(), other.get()));
  EXPECT_EQ(g, nullptr);
  const char* common = "(x^3*y+z^2*x^2+y*z+5*x+y^3+2)";
  const OwnedPoly a = ParsePoly(std::string(common) + "*(x^4*z+y^2*x^2+z^3*y+x+7*y*z+1)*(x^2*y^2+z+3)");
  const OwnedPoly b = ParsePoly(std::string(common) + "*(x^5+y^3*z*x+z^2*y^2+x^2*z+4)*(y*x^3+z^2*x+y+9)");
  ASSERT_TRUE(mod_multivar_Chinese(PolyVarList, 3, g, a.get(), b.get()));
  OwnedPoly want = ParsePoly(common);
  UpdateOwned(want, MakeMonic);
  EXPECT_TRUE(PolyEqual(g, want.get()));
  GivePoly(g);
}

}  // namespace
}  // namespace zandrel
