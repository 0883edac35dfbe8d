// The polynomial gcd and the contents: against FLINT over Z and over Z/p in one to four variables,
// and by the defining properties of a gcd over GF(2^8) and GF(2^16), which FLINT does not share.
#include <string>
#include <type_traits>

#include "core/settings.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_divide.h"
#include "poly/poly_gcd.h"
#include "poly/poly_monomial.h"
#include "test_poly_gcd_oracle.h"

namespace zandrel {

namespace {

using flint::OwnedFor;

const char* kNames[] = {"x", "y", "z", "w"};  // x is the newest variable (level 1)
constexpr int32_t kPrimes[] = {2, 3, 101, 1000003, 92000099};

class PolyGcdTest : public PolyRandomTest {
 protected:
  // check(ctx) with `vars` variables over Z and over Z/p for each prime.
  template <class Check>
  void ForEachRing(int vars, Check check) {
    SetUpVariables(vars);
    fmpz_mpoly_ctx_t integers;
    fmpz_mpoly_ctx_init(integers, vars, ORD_LEX);
    check(integers);
    fmpz_mpoly_ctx_clear(integers);
    for (const int32_t p : kPrimes) {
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

// Our gcd of a and b, in both orders and through both entries, against FLINT's, which is the
// gcd over Z with a positive leading coefficient (the integer contents' gcd included) and the
// monic gcd over Z/p. The degree-only form gives x^d for FLINT's degree d in x.
template <class Owned>
void ExpectGcd(const Owned& a, const Owned& b, const std::string& label) {
  Owned expected(a.ctx);
  flint::Gcd(expected.f, a.f, b.f, a.ctx);
  const OwnedPoly want = expected.Ours();
  const OwnedPoly x = a.Ours(), y = b.Ours();
  for (const bool swapped : {false, true}) {
    const PolyNode* first = swapped ? y.get() : x.get();
    const PolyNode* second = swapped ? x.get() : y.get();
    PolyNode* g = nullptr;
    PolyGcdEntry(g, first, second);
    EXPECT_TRUE(PolyEqual(g, want.get())) << label << " over " << RingName() << (swapped ? ", swapped" : "");
    polygcd(PolyVarList, false, false, false, g, first, second);
    EXPECT_TRUE(PolyEqual(g, want.get())) << label << " over " << RingName() << ", plain polygcd";
    polygcd(PolyVarList, true, true, true, g, first, second);
    const slong d = flint::Degree(expected.f, 0, a.ctx);
    const OwnedPoly power(d <= 0 ? ConstantPoly(1).release() : MakeTerm(ConstantPoly(1).release(), d));
    EXPECT_TRUE(PolyEqual(g, power.get())) << label << " over " << RingName() << ", degree only";
    GivePoly(g);
  }
  // The output may name an operand.
  PolyNode* alias = CopyPoly(x.get());
  PolyGcdEntry(alias, alias, y.get());
  EXPECT_TRUE(PolyEqual(alias, want.get())) << label << " over " << RingName() << ", output naming an operand";
  GivePoly(alias);
  EXPECT_TRUE(PolyEqual(x.get(), a.Ours().get()) && PolyEqual(y.get(), b.Ours().get())) << label << ": inputs changed";
}

struct GcdCase {
  int vars;
  const char* a;
  const char* b;
};

// x is level 1 (the newest variable), y level 2, and so on.
const GcdCase kCases[] = {
    {1, "6*x+4", "9*x+6"},                              // the integer contents' gcd is part of the gcd
    {1, "-2*x^2+2", "-4*x-4"},                          // negative leading coefficients
    {1, "x^5+x^3", "x^4"},                              // monomial factor
    {1, "x^4-1", "x^6-1"},                              // every exponent even
    {1, "x^2+1", "x+1"},                                // coprime over Z, not over Z/2
    {1, "12", "18"},
    {1, "0", "-3*x-6"},
    {1, "0", "0"},
    {1, "6", "4*x^2+2"},
    {1, "(x^3-7*x+1)^2*(x+2)", "(x^3-7*x+1)*(x-5)^2"},
    {2, "x*y", "x"},
    {2, "x*y", "y"},                                    // y is a wrapper at x's level
    {2, "(y+1)*(x+2)", "(y+1)*(x+3)"},                  // content in the older variable
    {2, "(6*y+6)*(x+2)", "(4*y+4)*(x^2-4)"},
    {2, "(x+y)^3*(x-y)", "(x+y)^2"},                    // one divides the other
    {2, "3*x*y+6", "3*x*y+6"},                          // equal operands
    {2, "x^2*y-3*y+1", "-x^2*y+3*y-1"},                 // associates
    {2, "2*x+4*y", "6*x+12*y"},
    {2, "x^3*y^2*(x+y+1)", "x^2*y^5*(x+y+2)"},
    {2, "(123456789012345678901234567890*x+98765432109876543210*y)*(x^2-y)",
     "(123456789012345678901234567890*x+98765432109876543210*y)*(x+y^3)"},
    {2, "(x^2*y+y^3+1)*(x*y-2)", "(x^2*y+y^3+1)*(x*y+2)*(x-y)"},
    {2, "y^2-1", "y+1"},                                // both wrappers
    {3, "(z+1)*(x+y)", "(z+1)*(y+2)"},                  // variables missing in one operand
    {3, "(z^2+y)*(x+1)", "(z^2+y)*(z+x)"},
    {3, "x*y*z", "x^2*z^3+x*z"},
    {3, "(x*y+z)^2*(y-z)", "(x*y+z)*(y-z)^2*(x+1)"},
    // a common factor free of y, which the contents with respect to y split off
    {3, "(x+z+1)*(x^2*y^2+x*y*z+y*z^2+x^3+z+2)", "(x+z+1)*(x*y^3+y^2*z^2+x^2*z+y+3)"},
    {3, "(x^2+z)*(z+2)*(x*y^2+y*z+x^2+1)*(y+x)", "(x^2+z)*(z+2)*(y^3*x+z^2*y+x^3*z+5)"},
    // again, with every exponent of x even (over Z/p x^2 is taken as x before the split)
    {3, "(x^2+z+1)*(x^4*y^3+x^2*y^2*z+y*z^2+x^6*y+z^3*x^2+2+y^2*x^4*z^2+x^8*z)",
     "(x^2+z+1)*(x^2*y^3+y^2*z^2+x^4*z+y+3+x^6*y^2*z+z^3*y^3+x^8)"},
    {4, "(x*y*z*w+1)*(x+w)", "(x*y*z*w+1)*(y+z)"},
    {4, "(w^2+z)*(y+1)*(x+2)", "(w^2+z)*(y+1)*(x^2-3)"},
    {4, "(x+y+z+w)^2", "(x+y+z+w)*(x-y+z-w)"},
    {4, "(x*w+z)*(x*y^2*w+y*z^2+x^2*w^2+y*w+1)", "(x*w+z)*(y^3*z+x*y*w^2+z*w+x^2+y)"},
};

TEST_F(PolyGcdTest, StructuredCasesAgreeWithFlint) {
  for (const GcdCase& c : kCases) {
    ForEachRing(c.vars, [&](auto* ctx) {
      using Owned = OwnedFor<std::remove_pointer_t<decltype(ctx)>>;
      Owned a(ctx), b(ctx);
      ASSERT_EQ(flint::Parse(a.f, c.a, kNames, ctx), 0) << c.a;
      ASSERT_EQ(flint::Parse(b.f, c.b, kNames, ctx), 0) << c.b;
      const std::string label = std::string("gcd(") + c.a + ", " + c.b + ")";
      Guarded(label + " over " + RingName(), [&] { ExpectGcd(a, b, label); });
    });
  }
}

// Random operands: a planted common factor, unrelated operands, one dividing the other, an
// operand free of the newest variable, associates and monomial factors.
template <class Owned>
void RandomPair(flint_rand_t state, int trial, slong terms, ulong bound, Owned& a, Owned& b) {
  const auto* ctx = a.ctx;
  const mp_bitcnt_t bits = trial % 7 == 6 ? 120 : 1 + n_randint(state, 12);
  Owned g(ctx), u(ctx), v(ctx);
  for (Owned* f : {&g, &u, &v}) flint::Random(f->f, state, 1 + n_randint(state, terms), bound, bits, ctx);
  switch (trial % 6) {
    case 0:  // planted factor
    case 1:
      flint::Mul(a.f, g.f, u.f, ctx);
      flint::Mul(b.f, g.f, v.f, ctx);
      break;
    case 2:  // unrelated
      flint::Mul(a.f, u.f, u.f, ctx);
      flint::Mul(b.f, g.f, v.f, ctx);
      break;
    case 3:  // a divides b
      flint::Mul(a.f, g.f, u.f, ctx);
      flint::Mul(b.f, a.f, v.f, ctx);
      break;
    case 4:  // b without the newest variable
      flint::Mul(a.f, g.f, u.f, ctx);
      flint::WithoutMainVariable(g.f, n_randint(state, 3), ctx);
      flint::Mul(b.f, g.f, v.f, ctx);
      break;
    default: {  // associates, then monomial factors in both
      static const char* const kMultipliers[] = {"-1", "3", "-2*x^3", "5*x"};
      const int k = trial / 6 % 4;
      flint::Mul(a.f, g.f, u.f, ctx);
      flint::Parse(v.f, kMultipliers[k], kNames, ctx);
      flint::Mul(b.f, a.f, v.f, ctx);
      if (k >= 2) {
        flint::Parse(v.f, "x^2", kNames, ctx);
        flint::Mul(a.f, a.f, v.f, ctx);
      }
      break;
    }
  }
}

TEST_F(PolyGcdTest, RandomOperandsAgreeWithFlint) {
  // Small enough for the remainder sequence: coprime operands in three or four variables make
  // large remainders.
  struct Shape {
    int vars;
    slong terms;
    ulong bound;
    int trials;
  };
  for (const Shape shape : {Shape{1, 5, 12, 60}, Shape{2, 4, 5, 40}, Shape{3, 3, 3, 30}, Shape{4, 3, 2, 20}}) {
    ForEachRing(shape.vars, [&](auto* ctx) {
      using Owned = OwnedFor<std::remove_pointer_t<decltype(ctx)>>;
      for (int trial = 0; trial < shape.trials; ++trial) {
        Owned a(ctx), b(ctx);
        RandomPair(state, trial, shape.terms, shape.bound, a, b);
        const std::string label = "random " + std::to_string(shape.vars) + "/" + std::to_string(trial);
        Guarded(label + " over " + RingName(), [&] { ExpectGcd(a, b, label); });
      }
    });
  }
}

// With Laurent polynomials monomials are units: they never appear in the gcd.
TEST_F(PolyGcdTest, LaurentMonomialsAreUnits) {
  SetUpVariables(2);
  LaurentPolys = true;
  const OwnedPoly plain = ParsePoly("x+1");
  const OwnedPoly shifted(ShiftByMonomial(plain.get(), {0, -1, 0}));  // x^-1 (x + 1)
  const OwnedPoly other = ParsePoly("x^3*y^2*(x+1)*(y-2)");
  PolyNode* g = nullptr;
  PolyGcdEntry(g, shifted.get(), plain.get());
  EXPECT_TRUE(PolyEqual(g, plain.get()));
  PolyGcdEntry(g, other.get(), shifted.get());
  EXPECT_TRUE(PolyEqual(g, plain.get()));
  GivePoly(g);
  LaurentPolys = false;
}

// ---- Contents -------------------------------------------------------------------------------------

// FLINT's gcd of the coefficients of the given polynomials with respect to variable `var`.
template <class Owned>
void CoefficientGcd(Owned& out, std::initializer_list<const Owned*> polys, slong var) {
  const auto* ctx = out.ctx;
  Owned c(ctx);
  for (const Owned* p : polys) {
    for (slong e = flint::Degree(p->f, var, ctx); e >= 0; --e) {
      flint::Coefficient(c.f, p->f, var, static_cast<ulong>(e), ctx);
      flint::Gcd(out.f, out.f, c.f, ctx);
    }
  }
}

// c, a polynomial one level down, as a polynomial at level 1.
OwnedPoly Wrapped(PolyNode* c) { return OwnedPoly(IsConstant(c) ? c : WrapOnce(c)); }

// content, AuxContent and DualContent with respect to the newest variable (q free of it), and
// general_content at every level, against gcds of FLINT's coefficients (normalised like any gcd,
// a content taken from a single coefficient included).
template <class Owned>
void ExpectContents(const Owned& a, const Owned& b, const Owned& q) {
  const auto* ctx = a.ctx;
  const OwnedPoly x = a.Ours(), y = b.Ours(), z = q.Ours();
  const PolyNode* qBelow = IsConstant(z.get()) ? z.get() : z->coefficient.poly;
  Owned plain(ctx), aux(ctx), dual(ctx);
  CoefficientGcd(plain, {&a}, 0);
  flint::Gcd(aux.f, plain.f, q.f, ctx);
  CoefficientGcd(dual, {&a, &b}, 0);
  PolyNode* c = nullptr;
  content(true, false, PolyVarList, c, x.get());
  EXPECT_TRUE(PolyEqual(Wrapped(c).get(), plain.Ours().get())) << "content";
  c = nullptr;
  AuxContent(true, false, PolyVarList, c, x.get(), qBelow);
  EXPECT_TRUE(PolyEqual(Wrapped(c).get(), aux.Ours().get())) << "AuxContent";
  c = nullptr;
  DualContent(true, false, PolyVarList, c, x.get(), y.get());
  EXPECT_TRUE(PolyEqual(Wrapped(c).get(), dual.Ours().get())) << "DualContent";
  for (int level = 1; level <= PolyVarCount; ++level) {
    Owned expected(ctx);
    CoefficientGcd(expected, {&a}, level - 1);
    c = nullptr;
    general_content(PolyVarList, c, level, x.get());
    EXPECT_TRUE(PolyEqual(c, expected.Ours().get())) << "general_content at level " << level;
    GivePoly(c);
  }
}

TEST_F(PolyGcdTest, ContentsAgreeWithFlint) {
  for (const int vars : {2, 3, 4}) {
    ForEachRing(vars, [&](auto* ctx) {
      using Owned = OwnedFor<std::remove_pointer_t<decltype(ctx)>>;
      for (int trial = 0; trial < 12; ++trial) {
        ResetGcdCounters();
        Owned a(ctx), b(ctx), q(ctx);
        RandomPair(state, trial, 4, 4, a, b);
        flint::Random(q.f, state, 1 + n_randint(state, 3), 4, 8, ctx);
        flint::WithoutMainVariable(q.f, n_randint(state, 3), ctx);
        if (flint::IsZero(a.f, ctx) || flint::IsZero(b.f, ctx) || flint::IsZero(q.f, ctx)) continue;
        Guarded("contents, trial " + std::to_string(trial) + " over " + RingName(), [&] { ExpectContents(a, b, q); });
      }
    });
  }
}

// ---- Finite fields ----------------------------------------------------------------------------------

class FiniteFieldGcdTest : public PolyRandomTest {};

OwnedPoly Product(const PolyNode* a, const PolyNode* b) {
  PolyNode* p = nullptr;
  PolyMult(PolyVarList, p, a, b);
  return OwnedPoly(p);
}

OwnedPoly Gcd(const PolyNode* a, const PolyNode* b) {
  PolyNode* g = nullptr;
  PolyGcdEntry(g, a, b);
  return OwnedPoly(g);
}

// n / d when d divides n; nil otherwise.
OwnedPoly ExactQuotient(const PolyNode* d, const PolyNode* n) {
  if (IsConstant(d)) return OwnedPoly(CopyPoly(n));  // every non-zero constant is a unit
  bool failed = false;
  PolyNode* q = nullptr;
  poly_divide(failed, PolyVarList, q, d, n);
  OwnedPoly quotient(q);
  if (failed || !PolyEqual(Product(quotient.get(), d).get(), n)) return nullptr;
  return quotient;
}

// For a = G u and b = G v: g = gcd(a, b) is monic, divides both, leaves coprime cofactors, is a
// multiple of G, is the monic form of G gcd(u, v), and does not depend on the order.
void ExpectGcdProperties(const PolyNode* planted, const PolyNode* u, const PolyNode* v) {
  const OwnedPoly a = Product(planted, u), b = Product(planted, v);
  const OwnedPoly g = Gcd(a.get(), b.get());
  ASSERT_FALSE(PolyIsZero(g.get()));
  EXPECT_EQ(LeadingNumber(g.get()).word, 1) << "monic";
  const OwnedPoly aCofactor = ExactQuotient(g.get(), a.get()), bCofactor = ExactQuotient(g.get(), b.get());
  ASSERT_TRUE(aCofactor != nullptr && bCofactor != nullptr) << "g divides both";
  EXPECT_TRUE(PolyIsOne(Gcd(aCofactor.get(), bCofactor.get()).get())) << "coprime cofactors";
  EXPECT_TRUE(ExactQuotient(planted, g.get()) != nullptr) << "the planted factor divides g";
  OwnedPoly scaled = Product(planted, Gcd(u, v).get());
  UpdateOwned(scaled, MakeMonic);
  EXPECT_TRUE(PolyEqual(g.get(), scaled.get())) << "g = G gcd(u, v)";
  EXPECT_TRUE(PolyEqual(g.get(), Gcd(b.get(), a.get()).get())) << "symmetric";
}

// GF(2^8) and GF(2^16) have no counterpart in FLINT with our field tables: the gcd is checked by
// its properties.
TEST_F(FiniteFieldGcdTest, GcdHasTheDefiningProperties) {
  for (const int32_t field : {256, 65536}) {
    for (const int vars : {1, 2, 3}) {
      SetUpVariables(vars);
      ModularRing(field);
      nmod_mpoly_ctx_t ctx;
      nmod_mpoly_ctx_init(ctx, vars, ORD_LEX, field);  // only to draw random field elements
      const ulong bound = vars == 1 ? 10 : 3;
      for (int trial = 0; trial < 25; ++trial) {
        OwnedPoly part[3];
        for (OwnedPoly& p : part) {
          nmod_mpoly_t f;
          nmod_mpoly_init(f, ctx);
          do {
            nmod_mpoly_randtest_bound(f, state, 1 + n_randint(state, 4), bound, ctx);
          } while (nmod_mpoly_is_ui(f, ctx));
          p = FromFlint(f, ctx);
          nmod_mpoly_clear(f, ctx);
        }
        Guarded("GF(" + std::to_string(field) + "), " + std::to_string(vars) + " variables, trial " + std::to_string(trial),
                [&] { ExpectGcdProperties(part[0].get(), part[1].get(), part[2].get()); });
      }
      nmod_mpoly_ctx_clear(ctx);
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
}  // namespace zandrel
