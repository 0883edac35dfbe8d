// Univariate division with remainder over Z/p against FLINT's nmod_poly_divrem: long division,
// and the divide-and-conquer division on both sides of each of its method choices.
#include <flint/nmod_poly.h>

#include "core/settings.h"
#include "poly/poly_divide.h"
#include "test_poly_divide_oracle.h"

namespace zandrel {
namespace {

// Divisor degree, dividend degree, terms of the divisor (0: dense). The shapes straddle the
// choices: a divisor of degree up to poly_cutoff (long division unless the quotient is over 20
// times longer), a divisor with fewer terms than the kernels' cut-off, quotients about as long as
// the divisor (recursive kernel), up to three times longer (split kernel), and much longer (the
// driver's pieces).
struct UniShape {
  slong divisorDegree;
  slong dividendDegree;
  slong divisorTerms;
};
const UniShape kUniShapes[] = {
    {1, 30, 0},      {3, 61, 0},      {3, 200, 0},   {12, 240, 0},    {12, 260, 0},    {13, 20, 0},    {2, 700, 0},
    {30, 50, 0},     {30, 80, 0},     {30, 120, 0},  {40, 400, 0},    {100, 150, 0},   {100, 180, 0},  {100, 226, 0},
    {100, 300, 0},   {100, 333, 0},   {100, 334, 0}, {100, 1000, 0},  {300, 700, 10},  {500, 900, 30}, {777, 1500, 0},
    {1000, 2000, 0}, {1024, 3000, 0}, {37, 3000, 0}, {2000, 2100, 0}, {500, 4000, 40},
};

class UniDivisionTest : public PolyOracleTest {
 protected:
  flint_rand_t state;
  void SetUp() override {
    flint_randinit(state);
    SetUpVariables(1);
  }
  void TearDown() override {
    flint_randclear(state);
    PolyOracleTest::TearDown();
  }

  // A random polynomial of exact degree `degree` with about `terms` non-zero terms (0: dense).
  void RandomPoly(nmod_poly_t f, slong degree, slong terms) {
    nmod_poly_zero(f);
    const ulong m = f->mod.n;
    if (terms == 0) {
      nmod_poly_randtest(f, state, degree + 1);
    } else {
      for (slong k = 0; k < terms; ++k) nmod_poly_set_coeff_ui(f, n_randint(state, degree), n_randint(state, m));
    }
    nmod_poly_set_coeff_ui(f, degree, 1 + n_randint(state, m - 1));
  }

  // UniDivRem, fast or not, against FLINT for every shape.
  void CompareWithFlint(int32_t m, bool fast) {
    nmod_poly_t a, b, q, r;
    for (auto* f : {a, b, q, r}) nmod_poly_init(f, m);
    for (const UniShape& shape : kUniShapes) {
      for (int trial = 0; trial < 3; ++trial) {
        RandomPoly(b, shape.divisorDegree, shape.divisorTerms);
        RandomPoly(a, shape.dividendDegree, trial == 2 ? shape.dividendDegree / 5 + 1 : 0);
        nmod_poly_divrem(q, r, a, b);
        const OwnedPoly n = FromNmodPoly(a), divisor = FromNmodPoly(b);
        PolyNode* rem = nullptr;
        PolyNode* quo = nullptr;
        UniDivRem(fast, rem, quo, divisor.get(), n.get());
        const OwnedPoly ownedRem(rem), ownedQuo(quo);
        EXPECT_TRUE(PolyEqual(quo, FromNmodPoly(q).get()))
            << "quotient mod " << m << ", degrees " << shape.divisorDegree << "/" << shape.dividendDegree;
        EXPECT_TRUE(PolyEqual(rem, FromNmodPoly(r).get()))
            << "remainder mod " << m << ", degrees " << shape.divisorDegree << "/" << shape.dividendDegree;
      }
    }
    for (auto* f : {a, b, q, r}) nmod_poly_clear(f);
  }
};

TEST_F(UniDivisionTest, FastDivisionAgreesWithFlint) {
  for (const int32_t m : {7, 65521, 92000099}) {
    ModularRing(m);
    CompareWithFlint(m, true);
    ConvertToRationalRing(nullptr);
  }
}

TEST_F(UniDivisionTest, LongDivisionAgreesWithFlint) {
  ModularRing(1000003);
  CompareWithFlint(1000003, false);
}

// Inside rational mode the kernels fall back to long division only below 6 terms, which takes
// the recursion much deeper.
TEST_F(UniDivisionTest, FastDivisionWithTheRationalCutoffAgreesWithFlint) {
  ModularRing(65537);
  fast_division_cutoff = 6;
  CompareWithFlint(65537, true);
}

}  // namespace
}  // namespace zandrel
