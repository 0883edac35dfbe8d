// The univariate gcd (basic_poly_gcd) and the extended gcd (egcd_polys): over Z/p against FLINT's
// nmod_poly_gcd, nmod_poly_xgcd, products and remainder sequences; over GF(2^8) and GF(2^16) by
// certificates (the gcd divides both operands and is a combination of them); the half-gcd route
// against Euclid's, result for result; edge cases, refusals, the internal error of a constant
// operand, and interrupts.
#include <flint/nmod_poly.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "core/settings.h"
#include "language/statements.h"
#include "memory/pools.h"
#include "poly/divide_terms.h"
#include "poly/gcd_stash.h"
#include "poly/poly_arith.h"
#include "poly/poly_divide.h"
#include "poly/poly_gcd.h"
#include "poly/uni_gcd_dense.h"
#include "session/commands.h"
#include "session/session_state.h"
#include "test_nested_level.h"
#include "test_poly_divide_flint.h"
#include "nmod_dense_oracle.h"

namespace zandrel {
namespace {

using test::Nmod;
using test::ToDense;

void FromDense(nmod_poly_t f, const DensePoly& d) {
  nmod_poly_zero(f);
  for (size_t i = 0; i < d.size(); ++i) nmod_poly_set_coeff_ui(f, static_cast<slong>(i), d[i]);
}

// Operands a = g u and b = g v with random g, u, v of the given degrees.
struct Shape {
  slong common;
  slong otherA;
  slong otherB;
};
// Coprime pairs, planted factors, one operand a multiple of the other, degrees far apart, and
// degrees on both sides of the half-gcd recursion's base case and the Karatsuba cut-off.
const Shape kSmallShapes[] = {{0, 1, 1},     {1, 1, 1},       {1, 4, 2},     {2, 0, 7},      {3, 9, 9},
                              {5, 1, 30},    {0, 12, 11},     {8, 20, 13},   {20, 40, 39},   {0, 64, 63},
                              {30, 100, 70}, {100, 150, 149}, {0, 300, 299}, {250, 10, 400}, {7, 0, 900}};
// Euclid below the default hgcd_cut, the half-gcd above it, and a degree beyond 20000.
const Shape kLargeShapes[] = {{1000, 2000, 1990}, {3000, 7000, 6990}, {400, 20300, 20100}};

class UniGcdTest : public PolyRandomTest {
 protected:
  void SetUp() override {
    PolyRandomTest::SetUp();
    SetUpVariables(2);
  }
  void TearDown() override {
    hgcd_cut = 7000;
    PolyRandomTest::TearDown();
  }

  // A random polynomial of exact degree `degree` over Z/m.
  void RandomOfDegree(nmod_poly_t f, slong degree) {
    nmod_poly_randtest(f, state, degree + 1);
    nmod_poly_set_coeff_ui(f, degree, 1 + n_randint(state, f->mod.n - 1));
  }

  void PlantedPair(nmod_poly_t a, nmod_poly_t b, const Shape& s) {
    const ulong m = a->mod.n;
    Nmod g(m), u(m), v(m);
    RandomOfDegree(g.f, s.common);
    RandomOfDegree(u.f, s.otherA);
    RandomOfDegree(v.f, s.otherB);
    nmod_poly_mul(a, g.f, u.f);
    nmod_poly_mul(b, g.f, v.f);
  }

  // The same in our own arithmetic, for any ground ring (the finite fields included).
  OwnedPoly RandomOurs(int32_t degree) {
    TermList list;
    for (int32_t e = degree; e >= 0; --e) {
      NumberRecord n = NewNumberRecord();
      n->word = static_cast<int32_t>(e == degree ? 1 + n_randint(state, Modulus - 1) : n_randint(state, Modulus));
      if (e == 0) {
        list.AppendNumber(std::move(n));
      } else {
        list.AppendCoefficient(ConstantPoly(std::move(n)).release(), e);
      }
    }
    return OwnedPoly(list.Finish());
  }
  std::pair<OwnedPoly, OwnedPoly> PlantedOurs(const Shape& s) {
    const OwnedPoly g = RandomOurs(static_cast<int32_t>(s.common));
    return {Product(g.get(), RandomOurs(static_cast<int32_t>(s.otherA)).get()),
            Product(g.get(), RandomOurs(static_cast<int32_t>(s.otherB)).get())};
  }

  static OwnedPoly Product(const PolyNode* a, const PolyNode* b) {
    PolyNode* p = nullptr;
    PolyMult(PolyVarList, p, a, b);
    return OwnedPoly(p);
  }
  static OwnedPoly Gcd(bool monic, const PolyNode* a, const PolyNode* b) {
    PolyNode* g = nullptr;
    basic_poly_gcd(PolyVarList, monic, g, a, b);
    return OwnedPoly(g);
  }
  struct Egcd {
    OwnedPoly g, s, t;
  };
  static Egcd Extended(const PolyNode* a, const PolyNode* b) {
    PolyNode *g = nullptr, *s = nullptr, *t = nullptr;
    egcd_polys(g, s, t, a, b);
    return {OwnedPoly(g), OwnedPoly(s), OwnedPoly(t)};
  }
  static bool Equal(const OwnedPoly& ours, const nmod_poly_t theirs) {
    return PolyEqual(ours.get(), test::FromFlint(theirs).get());
  }
};

TEST_F(UniGcdTest, GcdAgreesWithFlint) {
  for (const int32_t p : {2, 3, 7, 1000003, 92000099}) {
    ModularRing(p);
    Nmod a(p), b(p), g(p);
    auto compare = [&](const Shape& s, bool swapped) {
      PlantedPair(a.f, b.f, s);
      nmod_poly_gcd(g.f, a.f, b.f);
      const OwnedPoly x = test::FromFlint(a.f), y = test::FromFlint(b.f);
      EXPECT_TRUE(Equal(swapped ? Gcd(true, y.get(), x.get()) : Gcd(true, x.get(), y.get()), g.f))
          << "mod " << p << ", degrees " << s.common << " " << s.otherA << " " << s.otherB;
    };
    for (const Shape& s : kSmallShapes) {
      for (int trial = 0; trial < 4; ++trial) compare(s, trial % 2 == 1);
    }
    if (p > 1000000) {
      for (const Shape& s : kLargeShapes) compare(s, false);
    }
    ConvertToRationalRing(nullptr);
  }
}

// Pairs with a degree beyond 20000 go by remainders on the lists when their total is below a
// raised hgcd_cut, or when the operand of higher degree is very sparse (x^a - 1 and x^b - 1 have
// the gcd x^gcd(a, b) - 1).
TEST_F(UniGcdTest, LongPairsByListRemainders) {
  ModularRing(1000003);
  const struct {
    const char *a, *b, *gcd;
  } sparse[] = {
      {"x^3000000-1", "x^2000000-1", "x^1000000-1"},
      {"x^20+1", "x^400000-1", "x^20+1"},  // x^20 = -1 makes x^400000 = 1
      {"(x^40000+x+1)*(x^5+3)", "(x^40000+x+1)*(x^3+x+2)", "x^40000+x+1"},
  };
  for (const auto& c : sparse) {
    EXPECT_TRUE(PolyEqual(Gcd(true, ParsePoly(c.a).get(), ParsePoly(c.b).get()).get(), ParsePoly(c.gcd).get()))
        << c.a << ", " << c.b;
  }
  hgcd_cut = 100000;
  Nmod a(1000003), b(1000003), g(1000003);
  for (const Shape& s : {Shape{20050, 3, 2}, Shape{20001, 0, 1}}) {
    PlantedPair(a.f, b.f, s);
    nmod_poly_gcd(g.f, a.f, b.f);
    EXPECT_TRUE(Equal(Gcd(true, test::FromFlint(a.f).get(), test::FromFlint(b.f).get()), g.f)) << s.common;
  }
}

// Every route gives the same last remainder, not only the same monic gcd: the half-gcd taken on
// every pair (hgcd_cut 0) against Euclid alone, in every kind of field.
TEST_F(UniGcdTest, HalfGcdMethodGivesEuclidsResults) {
  for (const int32_t m : {2, 7, 1000003, 256, 65536}) {
    ModularRing(m);
    for (const Shape& s : kSmallShapes) {
      const auto [a, b] = PlantedOurs(s);
      hgcd_cut = INT32_MAX;
      const OwnedPoly euclid = Gcd(false, a.get(), b.get());
      const Egcd euclidExtended = Extended(a.get(), b.get());
      hgcd_cut = 0;
      const OwnedPoly half = Gcd(false, a.get(), b.get());
      const Egcd halfExtended = Extended(a.get(), b.get());
      const std::string where = "in " + std::to_string(m) + ", degrees " + std::to_string(s.common) + " " +
                                std::to_string(s.otherA) + " " + std::to_string(s.otherB);
      EXPECT_TRUE(PolyEqual(euclid.get(), half.get())) << where;
      EXPECT_TRUE(PolyEqual(euclidExtended.g.get(), halfExtended.g.get()) &&
                  PolyEqual(euclidExtended.s.get(), halfExtended.s.get()) &&
                  PolyEqual(euclidExtended.t.get(), halfExtended.t.get()))
          << where;
    }
    ConvertToRationalRing(nullptr);
  }
}

// HalfGcd(a, b) is the pair of the remainder sequence (computed by FLINT) whose second degree is
// the first below ceil(deg a / 2), and its matrix carries the operands there.
TEST_F(UniGcdTest, HalfGcdReachesTheMiddleOfTheRemainderSequence) {
  const struct {
    slong degreeA, degreeB;
  } shapes[] = {{9, 8},    {10, 9},    {10, 2},    {11, 11},    {25, 24},    {64, 63},
                {100, 40}, {257, 256}, {300, 299}, {1000, 999}, {1000, 700}, {3001, 2999}};
  for (const int32_t p : {2, 7, 92000099}) {
    ModularRing(p);
    Nmod A(p), B(p), r0(p), r1(p), r2(p), x(p), y(p);
    for (const auto& shape : shapes) {
      RandomOfDegree(A.f, shape.degreeA);
      RandomOfDegree(B.f, shape.degreeB);
      const slong half = shape.degreeA - shape.degreeA / 2;
      nmod_poly_set(r0.f, A.f);
      nmod_poly_set(r1.f, B.f);
      while (nmod_poly_degree(r1.f) >= half) {
        nmod_poly_rem(r2.f, r0.f, r1.f);
        nmod_poly_swap(r0.f, r1.f);
        nmod_poly_swap(r1.f, r2.f);
      }
      DensePoly a = ToDense(A.f), b = ToDense(B.f);
      DenseMatrix M;
      HalfGcd(true, M, a, b);
      const std::string where = "mod " + std::to_string(p) + ", degree " + std::to_string(shape.degreeA);
      EXPECT_EQ(a, ToDense(r0.f)) << where;
      EXPECT_EQ(b, ToDense(r1.f)) << where;
      for (int row = 0; row < 2; ++row) {
        FromDense(x.f, M.entry[row][0]);
        FromDense(y.f, M.entry[row][1]);
        nmod_poly_mul(x.f, x.f, A.f);
        nmod_poly_mul(y.f, y.f, B.f);
        nmod_poly_add(x.f, x.f, y.f);
        EXPECT_EQ(ToDense(x.f), row == 0 ? a : b) << where << ", row " << row;
      }
      DensePoly c = ToDense(A.f), d = ToDense(B.f);
      HalfGcd(false, M, c, d);
      EXPECT_TRUE(c == a && d == b) << where;
    }
    ConvertToRationalRing(nullptr);
  }
}

// Karatsuba's method around its cut-off, with odd lengths and operands of very different lengths.
TEST_F(UniGcdTest, DenseProductsAgreeWithFlint) {
  const slong lengths[][2] = {{1, 1},   {1, 50},  {31, 31},   {32, 32},   {33, 33},     {33, 100},
                              {64, 64}, {65, 64}, {100, 257}, {257, 257}, {1000, 1001}, {3000, 700}};
  for (const int32_t p : {2, 3, 92000099}) {
    ModularRing(p);
    Nmod a(p), b(p), c(p);
    for (const auto& length : lengths) {
      RandomOfDegree(a.f, length[0] - 1);
      RandomOfDegree(b.f, length[1] - 1);
      nmod_poly_mul(c.f, a.f, b.f);
      DensePoly product;
      DenseProduct(product, ToDense(a.f), ToDense(b.f));
      EXPECT_EQ(product, ToDense(c.f)) << "mod " << p << ", lengths " << length[0] << " " << length[1];
    }
    ConvertToRationalRing(nullptr);
  }
}

// The extended gcd by Euclid's steps (default cut) and through the half-gcd matrices (cut 0):
// FLINT's cofactors are the minimal ones, unique when the gcd is a proper factor of both.
TEST_F(UniGcdTest, ExtendedGcdAgreesWithFlint) {
  for (const int32_t p : {3, 1000003}) {
    ModularRing(p);
    Nmod a(p), b(p), g(p), s(p), t(p);
    for (const int32_t cut : {7000, 0}) {
      hgcd_cut = cut;
      for (const Shape& shape : kSmallShapes) {
        if (shape.otherA == 0 || shape.otherB == 0) continue;
        PlantedPair(a.f, b.f, shape);
        nmod_poly_xgcd(g.f, s.f, t.f, a.f, b.f);
        const Egcd ours = Extended(test::FromFlint(a.f).get(), test::FromFlint(b.f).get());
        EXPECT_TRUE(Equal(ours.g, g.f) && Equal(ours.s, s.f) && Equal(ours.t, t.f))
            << "mod " << p << ", cut " << cut << ", degrees " << shape.common << " " << shape.otherA << " "
            << shape.otherB;
      }
    }
    ConvertToRationalRing(nullptr);
  }
}

// Over GF(2^8) and GF(2^16): g divides a and b and g = s a + t b, so g is their gcd; it is monic,
// the cofactors are the minimal ones, and basic_poly_gcd finds the same g.
TEST_F(UniGcdTest, FiniteFieldGcdsAreCertified) {
  for (const int32_t size : {256, 65536}) {
    ModularRing(size);
    for (const int32_t cut : {7000, 0}) {
      hgcd_cut = cut;
      for (const Shape& shape : kSmallShapes) {
        const auto [a, b] = PlantedOurs(shape);
        const Egcd e = Extended(a.get(), b.get());
        const std::string where = "GF(" + std::to_string(size) + "), degrees " + std::to_string(shape.common) + " " +
                                  std::to_string(shape.otherA) + " " + std::to_string(shape.otherB);
        EXPECT_EQ(TermNumber(e.g.get()).word, 1) << where;
        EXPECT_GE(Degree(e.g.get()), shape.common) << where;
        for (const PolyNode* operand : {a.get(), b.get()}) {
          PolyNode *rem = nullptr, *quo = nullptr;
          UniDivRem(false, rem, quo, e.g.get(), operand);
          EXPECT_TRUE(PolyIsZero(rem)) << where;
          GivePoly(rem);
          GivePoly(quo);
        }
        PolyNode* combination = nullptr;
        PolyAdd(combination, Product(e.s.get(), a.get()).get(), Product(e.t.get(), b.get()).get());
        EXPECT_TRUE(PolyEqual(combination, e.g.get())) << where;
        GivePoly(combination);
        if (Degree(e.g.get()) < std::min(Degree(a.get()), Degree(b.get()))) {
          EXPECT_TRUE(PolyIsZero(e.s.get()) || Degree(e.s.get()) < Degree(b.get()) - Degree(e.g.get())) << where;
          EXPECT_TRUE(PolyIsZero(e.t.get()) || Degree(e.t.get()) < Degree(a.get()) - Degree(e.g.get())) << where;
        }
        EXPECT_TRUE(PolyEqual(Gcd(true, a.get(), b.get()).get(), e.g.get())) << where;
      }
    }
    ConvertToRationalRing(nullptr);
  }
}

// Single terms give x^min(k, the other's lowest exponent) with the coefficient 1; a Laurent
// operand's monomial factor is a unit.
TEST_F(UniGcdTest, SingleTermsAndLaurentOperands) {
  ModularRing(7);
  const struct {
    const char *a, *b, *gcd;
  } cases[] = {
      {"x^5+x^3", "x^4", "x^3"}, {"3*x^4", "x^7+2*x^2", "x^2"},     {"3*x^2", "5*x^6", "x^2"},
      {"2*x^3", "x^5+1", "1"},   {"2*x^2+4", "3*x^2+6", "2*x^2+4"}, {"x^2-1", "x^3-1", "x+6"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(PolyEqual(Gcd(false, ParsePoly(c.a).get(), ParsePoly(c.b).get()).get(), ParsePoly(c.gcd).get()))
        << c.a << ", " << c.b;
  }
  LaurentPolys = true;
  OwnedPoly laurent = ConstantPoly(1);  // 1 + x^-1 = x^-1 (x + 1)
  laurent->next = MakeTerm(ConstantPoly(1).release(), -1);
  const OwnedPoly xPlus1 = ParsePoly("x+1");
  EXPECT_TRUE(PolyEqual(Gcd(true, laurent.get(), xPlus1.get()).get(), xPlus1.get()));
  OwnedPoly monomial(MakeTerm(ConstantPoly(3).release(), -2));
  EXPECT_TRUE(PolyIsOne(Gcd(true, monomial.get(), xPlus1.get()).get()));
  LaurentPolys = false;
}

TEST_F(UniGcdTest, ExtendedGcdEdgeCases) {
  ModularRing(7);
  const struct {
    const char *a, *b, *g, *s, *t;
  } cases[] = {
      {"0", "0", "0", "1", "0"},           {"0", "2*x+4", "x+2", "0", "4"},
      {"3", "x^2+1", "1", "5", "0"},       {"x^2+1", "3", "1", "0", "5"},
      {"5", "3", "1", "0", "5"},           {"2*x+2", "2*x+2", "x+1", "0", "4"},
      {"x^2-1", "x-1", "x+6", "0", "1"},   {"x-1", "x^2-1", "x+6", "1", "0"},
      {"y+1", "y^2+2", "1", "2*y+5", "5"},  // y^2 + 2 = (y + 1)(y - 1) + 3
      {"3", "y+1", "1", "5", "0"},
  };
  for (const auto& c : cases) {
    const Egcd e = Extended(ParsePoly(c.a).get(), ParsePoly(c.b).get());
    EXPECT_TRUE(PolyEqual(e.g.get(), ParsePoly(c.g).get()) && PolyEqual(e.s.get(), ParsePoly(c.s).get()) &&
                PolyEqual(e.t.get(), ParsePoly(c.t).get()))
        << c.a << ", " << c.b;
  }
}

TEST_F(UniGcdTest, ExtendedGcdRefusals) {
  PolyNode *g = nullptr, *s = nullptr, *t = nullptr;
  const OwnedPoly x = ParsePoly("x+1");
  test::ExpectError(284, [&] { egcd_polys(g, s, t, x.get(), x.get()); });
  ModularRing(7);
  const OwnedPoly xPlus1 = ParsePoly("x+1"), yPlus1 = ParsePoly("y+1"), xy = ParsePoly("x*y+1");
  test::ExpectError(348, [&] { egcd_polys(g, s, t, xPlus1.get(), yPlus1.get()); });
  test::ExpectError(348, [&] { egcd_polys(g, s, t, xy.get(), xPlus1.get()); });
  test::ExpectError(348, [&] { egcd_polys(g, s, t, ParsePoly("5").get(), xy.get()); });
  LaurentPolys = true;
  const OwnedPoly inverse(MakeTerm(ConstantPoly(1).release(), -1));
  test::ExpectError(198, [&] { egcd_polys(g, s, t, inverse.get(), xPlus1.get()); });
  LaurentPolys = false;
  EXPECT_TRUE(g == nullptr && s == nullptr && t == nullptr);
}

// The internal error and the interrupts, at nested command levels.
class UniGcdLevels : public UniGcdTest {
 protected:
  static void SetUpTestSuite() { InstallCommandExecutor(ExecuteCommand); }
  void SetUp() override {
    test::ResetSessionQuietly();
    UniGcdTest::SetUp();
  }
  void TearDown() override {
    ClearInterrupt();
    UniGcdTest::TearDown();
  }
};

// After the level is left the routine goes on with the gcd of the constant and the other operand.
TEST_F(UniGcdLevels, AConstantOperandIsAnInternalError) {
  ModularRing(7);
  const struct { const char *a, *b, *gcd; } cases[] = {{"3", "x^2+1", "1"}, {"2*x+4", "0", "x+2"}, {"0", "5", "1"}};
  for (const auto& c : cases) {
    PolyNode* g = nullptr;
    bool abandoned = true;
    const std::string output = test::AtNestedLevel(
        test::kResume, false, [&] { basic_poly_gcd(PolyVarList, true, g, ParsePoly(c.a).get(), ParsePoly(c.b).get()); },
        abandoned);
    EXPECT_FALSE(abandoned);
    EXPECT_NE(output.find("*** Zandrel error.  number in basic_poly_gcd \n"), std::string::npos) << output;
    EXPECT_TRUE(PolyEqual(g, ParsePoly(c.gcd).get())) << c.a << ", " << c.b;
    GivePoly(g);
  }
}

// An interrupt abandoned at the new level leaves the operands and the node pools as they were; one
// resumed lets the gcd finish with its result.
TEST_F(UniGcdLevels, InterruptsAbandonedOrResumed) {
  test::PrimePools(100000);
  for (const int32_t cut : {7000, 0}) {
    hgcd_cut = cut;
    ModularRing(65521);
    Nmod a(65521), b(65521), g(65521);
    PlantedPair(a.f, b.f, Shape{50, 400, 390});
    nmod_poly_gcd(g.f, a.f, b.f);
    const OwnedPoly x = test::FromFlint(a.f), y = test::FromFlint(b.f);
    const OwnedPoly xCopy(CopyPoly(x.get())), yCopy(CopyPoly(y.get()));
    for (const bool extended : {false, true}) {
      PolyNode *out = nullptr, *s = nullptr, *t = nullptr;
      auto run = [&] {
        if (extended) {
          egcd_polys(out, s, t, x.get(), y.get());
        } else {
          basic_poly_gcd(PolyVarList, true, out, x.get(), y.get());
        }
      };
      const test::PoolCounts before;
      bool abandoned = false;
      const std::string output = test::AtNestedLevel(test::kPanicStop, true, run, abandoned);
      EXPECT_TRUE(abandoned) << output;
      EXPECT_TRUE(out == nullptr && s == nullptr && t == nullptr);
      EXPECT_TRUE(PolyEqual(x.get(), xCopy.get()) && PolyEqual(y.get(), yCopy.get()));
      EXPECT_TRUE(test::PoolCounts() == before) << "cut " << cut << (extended ? ", extended" : "");
      test::AtNestedLevel(test::kResume, true, run, abandoned);
      EXPECT_FALSE(abandoned);
      EXPECT_TRUE(Equal(OwnedPoly(out), g.f)) << "cut " << cut << (extended ? ", extended" : "");
      GivePoly(s);
      GivePoly(t);
    }
    ConvertToRationalRing(nullptr);
  }
}

// With stashing on, the gcd of a sizeable pair is computed once and then served from the stash, in
// either order of the operands; a lookup abandoned by an interrupt is given up.
TEST_F(UniGcdLevels, TheStashServesAPairAgain) {
  ModularRing(1000003);
  Nmod a(1000003), b(1000003), g(1000003);
  PlantedPair(a.f, b.f, Shape{40, 100, 90});
  nmod_poly_gcd(g.f, a.f, b.f);
  const OwnedPoly x = test::FromFlint(a.f), y = test::FromFlint(b.f);
  const int64_t budget = MemoryBudget;
  MemoryBudget = int64_t{1} << 40;
  StashPush();
  EXPECT_TRUE(Equal(Gcd(true, x.get(), y.get()), g.f));
  const int64_t size = StashTotalSize();
  EXPECT_GT(size, 0);
  EXPECT_TRUE(Equal(Gcd(true, y.get(), x.get()), g.f));
  EXPECT_EQ(StashTotalSize(), size);
  EXPECT_EQ(StashPending(), 0);
  PlantedPair(a.f, b.f, Shape{30, 120, 100});
  const OwnedPoly u = test::FromFlint(a.f), v = test::FromFlint(b.f);
  PolyNode* out = nullptr;
  bool abandoned = false;
  test::AtNestedLevel(
      test::kPanicStop, true, [&] { basic_poly_gcd(PolyVarList, true, out, u.get(), v.get()); }, abandoned);
  EXPECT_TRUE(abandoned);
  EXPECT_EQ(StashPending(), 0);
  free_gcd_stash();
  MemoryBudget = budget;
}

}  // namespace
}  // namespace zandrel
