// The ring operations on the node form against FLINT, over Z and Z/m, in one to five variables.
#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>

#include "core/settings.h"
#include "test_poly_oracle.h"

namespace zandrel {
namespace {

// The variable count, the largest term count and the exponent bound handed to FLINT's random
// generators.
struct Shape {
  int vars;
  slong length;
  ulong exponentBound;
};

// Sparse and dense shapes: few variables with many terms make long dense lists (Karatsuba),
// more variables with small exponents make deep recursive coefficients.
const Shape kShapes[] = {{1, 3, 6},   {1, 40, 45},  {1, 30, 400}, {2, 25, 8},  {2, 60, 12},
                         {3, 40, 5},  {3, 12, 30},  {4, 50, 4},   {5, 30, 3},  {5, 8, 20}};

using PolyArithTest = PolyRandomTest;

// A random polynomial over Z in both forms.
struct IntegerPair {
  fmpz_mpoly_t flint;
  // Kept so that the destructor can clear the FLINT polynomial in the context it was made in.
  const fmpz_mpoly_ctx_struct* ctx;
  OwnedPoly ours;
  // bits bounds the size of the random coefficients, and ours is built from the FLINT polynomial
  // just drawn.
  IntegerPair(flint_rand_t state, const fmpz_mpoly_ctx_t c, slong length, ulong bound, mp_bitcnt_t bits) : ctx(c) {
    fmpz_mpoly_init(flint, ctx);
    fmpz_mpoly_randtest_bound(flint, state, length, bits, bound, ctx);
    ours = FromFlint(flint, ctx);
  }
  ~IntegerPair() { fmpz_mpoly_clear(flint, ctx); }
};

TEST_F(PolyArithTest, SumsDifferencesAndProductsOverZ) {
  for (const Shape& shape : kShapes) {
    SetUpVariables(shape.vars);
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, shape.vars, ORD_LEX);
    for (int trial = 0; trial < 60; ++trial) {
      // Term counts run from 1 to shape.length, and coefficients take up to 90 bits, which is
      // several base-2^28 digits.
      IntegerPair a(state, ctx, n_randint(state, shape.length) + 1, shape.exponentBound, 1 + n_randint(state, 90));
      IntegerPair b(state, ctx, n_randint(state, shape.length) + 1, shape.exponentBound, 1 + n_randint(state, 90));
      fmpz_mpoly_t expected;
      fmpz_mpoly_init(expected, ctx);
      PolyNode* out = nullptr;

      fmpz_mpoly_mul(expected, a.flint, b.flint, ctx);
      const OwnedPoly product = FromFlint(expected, ctx);
      PolyMult(PolyVarList, out, a.ours.get(), b.ours.get());
      EXPECT_TRUE(PolyEqual(out, product.get())) << "product, shape " << shape.vars << "/" << shape.length;
      // The list product comes back as a bare node and is wrapped in OwnedPoly so that it is
      // released.
      EXPECT_TRUE(PolyEqual(OwnedPoly(ListProduct(PolyVarList, a.ours.get(), b.ours.get())).get(), product.get()));

      fmpz_mpoly_add(expected, a.flint, b.flint, ctx);
      PolyAdd(out, a.ours.get(), b.ours.get());
      EXPECT_TRUE(PolyEqual(out, FromFlint(expected, ctx).get())) << "sum";

      fmpz_mpoly_sub(expected, b.flint, a.flint, ctx);
      // FLINT computes b - a here, so PolySub(out, a, b) gives the second operand minus the first.
      PolySub(out, a.ours.get(), b.ours.get());
      EXPECT_TRUE(PolyEqual(out, FromFlint(expected, ctx).get())) << "difference";

      // Consuming forms and aliasing: x := x * x, x := x - x.
      PolyNode* x = CopyPoly(a.ours.get());
      // x is the output and both factors at once, which tests squaring in place.
      PolyMult(PolyVarList, x, x, x);
      fmpz_mpoly_mul(expected, a.flint, a.flint, ctx);
      EXPECT_TRUE(PolyEqual(x, FromFlint(expected, ctx).get())) << "square";
      PolyNode* y = CopyPoly(x);
      // PolySubBoth consumes both of its operands: x must come back null, and y - x of equal
      // polynomials must be zero.
      PolySubBoth(out, y, x);
      EXPECT_TRUE(PolyIsZero(out));
      EXPECT_EQ(x, nullptr);

      fmpz_mpoly_add(expected, a.flint, b.flint, ctx);
      PolyNode* c = CopyPoly(b.ours.get());
      // c is the output and the second summand.
      PolyAddInto(c, a.ours.get(), c);
      EXPECT_TRUE(PolyEqual(c, FromFlint(expected, ctx).get())) << "sum into";
      GivePoly(c);
      GivePoly(out);
      fmpz_mpoly_clear(expected, ctx);
    }
    fmpz_mpoly_ctx_clear(ctx);
    // TearDown and then SetUp reset the fixture before the next shape sets up its own variable
    // count.
    TearDown();
    SetUp();
  }
}

TEST_F(PolyArithTest, ProductsPowersAndDerivativesModuloM) {
  // A prime, the composite 10, and a large modulus with residues that have no inverse.
  for (const int32_t m : {7, 10, 92000099}) {
    for (const Shape& shape : kShapes) {
      SetUpVariables(shape.vars);
      ModularRing(m);
      nmod_mpoly_ctx_t ctx;
      nmod_mpoly_ctx_init(ctx, shape.vars, ORD_LEX, m);
      for (int trial = 0; trial < 25; ++trial) {
        nmod_mpoly_t a, b, expected;
        nmod_mpoly_init(a, ctx);
        nmod_mpoly_init(b, ctx);
        nmod_mpoly_init(expected, ctx);
        nmod_mpoly_randtest_bound(a, state, n_randint(state, shape.length) + 1, shape.exponentBound, ctx);
        nmod_mpoly_randtest_bound(b, state, n_randint(state, shape.length) + 1, shape.exponentBound, ctx);
        const OwnedPoly ours = FromFlint(a, ctx), theirs = FromFlint(b, ctx);
        PolyNode* out = nullptr;

        nmod_mpoly_mul(expected, a, b, ctx);
        const OwnedPoly product = FromFlint(expected, ctx);
        PolyMult(PolyVarList, out, ours.get(), theirs.get());
        EXPECT_TRUE(PolyEqual(out, product.get())) << "product mod " << m;
        EXPECT_TRUE(PolyEqual(OwnedPoly(ListProduct(PolyVarList, ours.get(), theirs.get())).get(), product.get()));

        nmod_mpoly_sub(expected, a, b, ctx);
        // The operands are swapped relative to FLINT's a - b, matching the second-minus-first
        // order of PolySub.
        PolySub(out, theirs.get(), ours.get());
        EXPECT_TRUE(PolyEqual(out, FromFlint(expected, ctx).get())) << "difference mod " << m;

        // Second derivative in the level-1 variable: the falling factorial reduced mod m.
        nmod_mpoly_derivative(expected, a, 0, ctx);
        // Differentiating twice multiplies each coefficient by e(e - 1), reduced mod m, which can
        // become zero when m is composite.
        nmod_mpoly_derivative(expected, expected, 0, ctx);
        CopyPoly(out, ours.get());
        PolyDerivative(2, out);
        EXPECT_TRUE(PolyEqual(out, FromFlint(expected, ctx).get())) << "derivative mod " << m;

        // Small operands only: powers grow fast. Over Z/7 the exponent 16 > 7 takes the
        // Frobenius route.
        if (nmod_mpoly_length(a, ctx) <= 4 && shape.exponentBound <= 12) {
          // 16 is above the prime 7, and every other modulus uses the exponent 5.
          const ulong n = m == 7 ? 16 : 5;
          nmod_mpoly_pow_ui(expected, a, n, ctx);
          CopyPoly(out, ours.get());
          // The power replaces out's copy of a.
          PolyPower(PolyVarList, n, out);
          EXPECT_TRUE(PolyEqual(out, FromFlint(expected, ctx).get())) << "power mod " << m;
        }
        GivePoly(out);
        nmod_mpoly_clear(a, ctx);
        nmod_mpoly_clear(b, ctx);
        nmod_mpoly_clear(expected, ctx);
      }
      nmod_mpoly_ctx_clear(ctx);
      TearDown();
      SetUp();
    }
  }
}

TEST_F(PolyArithTest, PowersAndDerivativesOverZ) {
  for (const Shape& shape : kShapes) {
    // Long shapes are skipped, because their powers would grow too large.
    if (shape.length > 30) continue;
    SetUpVariables(shape.vars);
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, shape.vars, ORD_LEX);
    for (int trial = 0; trial < 20; ++trial) {
      // At most 5 terms, exponents up to 6 and 20-bit coefficients keep powers up to the ninth
      // small.
      IntegerPair a(state, ctx, n_randint(state, 5) + 1, std::min<ulong>(shape.exponentBound, 6), 20);
      const ulong n = 1 + n_randint(state, 9);
      fmpz_mpoly_t expected;
      fmpz_mpoly_init(expected, ctx);
      fmpz_mpoly_pow_ui(expected, a.flint, n, ctx);
      PolyNode* out = CopyPoly(a.ours.get());
      PolyPower(PolyVarList, n, out);
      EXPECT_TRUE(PolyEqual(out, FromFlint(expected, ctx).get())) << "power " << n;
      fmpz_mpoly_derivative(expected, a.flint, 0, ctx);
      CopyPoly(out, a.ours.get());
      // The first derivative in FLINT's variable 0, compared with the same derivative of the copy.
      PolyDerivative(1, out);
      EXPECT_TRUE(PolyEqual(out, FromFlint(expected, ctx).get())) << "derivative";
      GivePoly(out);
      fmpz_mpoly_clear(expected, ctx);
    }
    fmpz_mpoly_ctx_clear(ctx);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace zandrel

namespace zandrel {
namespace {

// GF(2^8) has no oracle here: the products are checked by the ring laws, and Karatsuba against
// the schoolbook method.
TEST_F(PolyArithTest, FiniteFieldProductsObeyTheRingLaws) {
  for (const Shape& shape : kShapes) {
    SetUpVariables(shape.vars);
    // FLINT's context modulo 256 only draws the random coefficients below 256, and the arithmetic
    // is checked against itself.
    ModularRing(256);
    nmod_mpoly_ctx_t ctx;
    nmod_mpoly_ctx_init(ctx, shape.vars, ORD_LEX, 256);
    for (int trial = 0; trial < 10; ++trial) {
      OwnedPoly p[3];
      for (OwnedPoly& q : p) {
        nmod_mpoly_t f;
        nmod_mpoly_init(f, ctx);
        nmod_mpoly_randtest_bound(f, state, n_randint(state, shape.length) + 1, shape.exponentBound, ctx);
        q = FromFlint(f, ctx);
        nmod_mpoly_clear(f, ctx);
      }
      // Each output starts null, so each operation builds a new result.
      PolyNode *bc = nullptr, *left = nullptr, *ab = nullptr, *ac = nullptr, *right = nullptr;
      PolyAdd(bc, p[1].get(), p[2].get());
      PolyMult(PolyVarList, left, p[0].get(), bc);
      PolyMult(PolyVarList, ab, p[0].get(), p[1].get());
      PolyMult(PolyVarList, ac, p[0].get(), p[2].get());
      // ab and ac go into PolyAddBoth, and the release loop below gives back only bc, left, right
      // and schoolbook.
      PolyAddBoth(right, ab, ac);
      EXPECT_TRUE(PolyEqual(left, right)) << "distributive law";
      const int32_t saved = PolyVarList->cutoff;
      // No list is as long as 2^30, so this product is formed entirely by the schoolbook method;
      // restoring the cutoff lets later products use Karatsuba again.
      PolyVarList->cutoff = 1 << 30;
      PolyNode* schoolbook = nullptr;
      PolyMult(PolyVarList, schoolbook, p[0].get(), bc);
      PolyVarList->cutoff = saved;
      EXPECT_TRUE(PolyEqual(left, schoolbook)) << "Karatsuba against schoolbook";
      for (PolyNode* q : {bc, left, right, schoolbook}) GivePoly(q);
    }
    nmod_mpoly_ctx_clear(ctx);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace zandrel
