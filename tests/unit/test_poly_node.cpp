// The small queries of the node form: profiles, capped measures, degrees, variables as values.
#include "test_poly_oracle.h"
#include "value/quoly_poly.h"

namespace zandrel {
namespace {

class PolyNodeTest : public PolyOracleTest {
 protected:
  // A polynomial over Z from FLINT's text, variables v1 (level 1), v2, v3.
  OwnedPoly Parse(const char* text) {
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, 3, ORD_LEX);
    fmpz_mpoly_t f;
    fmpz_mpoly_init(f, ctx);
    const char* names[] = {"v1", "v2", "v3"};
    EXPECT_EQ(fmpz_mpoly_set_str_pretty(f, text, names, ctx), 0) << text;
    OwnedPoly p = FromFlint(f, ctx);
    fmpz_mpoly_clear(f, ctx);
    fmpz_mpoly_ctx_clear(ctx);
    return p;
  }
};

TEST_F(PolyNodeTest, ProfilesAndMeasures) {
  SetUpVariables(3);
  struct Case {
    const char* text;
    int32_t profile, lowest, leaves, weighted, cleanDegree;
  };
  const Case cases[] = {
      {"v1^100 + 1", -2, 0, 2, 101, 100},           // span 100 > 6 * 2 terms
      {"v1^3 + v1 + 1", 3, 0, 3, 7, 3},               // (3 + 1) + (1 + 1) + 1
      {"v2^2*v3 + v2", 1, 0, 2, 6, 2},              // a wrapper at level 1: one term
      {"v1*v2 + v1 + v3^4", 2, 0, 3, 9, 1},          // (1 + 2 + 1) + (0 + 0 + 4 + 1)
  };
  for (const Case& c : cases) {
    const OwnedPoly p = Parse(c.text);
    bool univariate = true;
    int32_t lowest = -7;
    EXPECT_EQ(TermProfile(univariate, lowest, p.get()), c.profile) << c.text;
    EXPECT_EQ(lowest, c.lowest) << c.text;
    EXPECT_EQ(LeafCount60(p.get()), c.leaves) << c.text;
    EXPECT_EQ(WeightedSize(p.get()), c.weighted) << c.text;
    EXPECT_EQ(clean_degree(p.get()), c.cleanDegree) << c.text;
  }
  // The measures stop once past their caps.
  const OwnedPoly big = Parse("(v1 + v2 + v3 + 1)^12");
  EXPECT_EQ(LeafCount60(big.get()), 61);
  EXPECT_EQ(NodeCount17(big.get()), 18);
  EXPECT_EQ(NodeCount800(big.get()), 801);
  EXPECT_GT(WeightedSize(big.get()), 100);
  EXPECT_LT(WeightedSize(big.get()), 120);  // it stops at the first term past 100
}

TEST_F(PolyNodeTest, VariablesAsValues) {
  SetUpVariables(3);
  for (int level = 1; level <= 3; ++level) {
    Value v(TakeQuoly());
    MakeVariableValue(level, *v);
    int found = 0;
    EXPECT_TRUE(ValueIsVariable(*v, found));
    EXPECT_EQ(found, level);
  }
  // The oldest of three: two wrappers, then x^1 with the constant 1.
  const OwnedPoly oldest = VarPoly(3);
  EXPECT_EQ(oldest->exponent, 0);
  EXPECT_EQ(oldest->coefficient.poly->exponent, 0);
  EXPECT_EQ(oldest->coefficient.poly->coefficient.poly->exponent, 1);
  EXPECT_TRUE(PolyIsOne(oldest->coefficient.poly->coefficient.poly->coefficient.poly));
  Value notVariable(TakeQuoly());
  SetFromFraction(*notVariable, Fraction{Parse("2*v2"), nullptr});
  int level = 0;
  EXPECT_FALSE(ValueIsVariable(*notVariable, level));
}

}  // namespace
}  // namespace zandrel
