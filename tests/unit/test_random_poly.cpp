// Random polynomials: exponents below each variable's degree bound, coefficients residues, the
// canonical form kept, and every allowed monomial reached.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "numbers/integer/random.h"
#include "poly/random_poly.h"
#include "test_poly_oracle.h"

namespace zandrel {
namespace {

using Monomial = std::pair<int32_t, int32_t>;  // exponents of the newer and the older variable

// Collects the monomials of a polynomial in two variables, checking the canonical form on the
// way: decreasing exponents, a number only as an exponent-0 leaf, residues below the modulus.
void CollectMonomials(const PolyNode* p, Monomial exponents, int depth, std::set<Monomial>& out) {
  int32_t previous = INT32_MAX;
  for (; p != nullptr; p = p->next) {
    ASSERT_LT(p->exponent, previous);
    previous = p->exponent;
    if (p->isNumber) {
      ASSERT_EQ(p->exponent, 0);
      ASSERT_GT(p->coefficient.number->word, 0);
      ASSERT_LT(p->coefficient.number->word, Modulus);
      out.insert(exponents);
      continue;
    }
    ASSERT_LT(depth, 2);
    Monomial inner = exponents;
    (depth == 0 ? inner.first : inner.second) = p->exponent;
    CollectMonomials(p->coefficient.poly, inner, depth + 1, out);
  }
}

class RandomPolyTest : public PolyOracleTest {
 protected:
  void SetUp() override {
    SetUpVariables(2);
    ModularRing(7);
    PolyVarAt(1)->modDegree = 2;
    PolyVarAt(2)->modDegree = 3;
    ResetRandomGenerator();
  }
  void TearDown() override {
    ResetRandomGenerator();
    PolyOracleTest::TearDown();
  }
};

TEST_F(RandomPolyTest, OldestVariableAloneSitsBelowOneWrapper) {
  std::set<int32_t> exponents;
  for (int i = 0; i < 60; ++i) {
    OwnedPoly p = RandomPolynomial(1);
    if (IsConstant(p.get())) continue;
    ASSERT_EQ(p->exponent, 0);  // the wrapper of the newer level
    ASSERT_FALSE(p->isNumber);
    ASSERT_EQ(p->next, nullptr);
    for (const PolyNode* t = p->coefficient.poly; t != nullptr; t = t->next) {
      ASSERT_LT(t->exponent, 3);
      exponents.insert(t->exponent);
    }
  }
  EXPECT_EQ(exponents, (std::set<int32_t>{0, 1, 2}));
}

TEST_F(RandomPolyTest, NoExponentBelowTheBoundGivesZero) {
  PolyVarAt(2)->modDegree = 0;
  EXPECT_TRUE(PolyIsZero(RandomPolynomial(1).get()));
  EXPECT_TRUE(PolyIsZero(RandomPolynomial(2).get()));
}

TEST_F(RandomPolyTest, BothVariablesReachEveryMonomialBelowTheBounds) {
  std::set<Monomial> seen;
  for (int i = 0; i < 60; ++i) {
    OwnedPoly p = RandomPolynomial(2);
    if (IsConstant(p.get())) continue;
    CollectMonomials(p.get(), {0, 0}, 0, seen);
  }
  std::set<Monomial> expected;
  for (int32_t a = 0; a < 2; ++a)
    for (int32_t b = 0; b < 3; ++b) expected.insert({a, b});
  EXPECT_EQ(seen, expected);
}

TEST_F(RandomPolyTest, MonicPolynomialLeadsWithOneAtTheDegreeAsked) {
  OwnedPoly modding = ConstantPoly(1);
  PolyVarAt(1)->modPoly = modding.get();
  OwnedPoly p = RandomMonicPolynomial(1, 4);
  PolyVarAt(1)->modPoly = nullptr;
  ASSERT_EQ(p->exponent, 4);
  ASSERT_FALSE(p->isNumber);
  EXPECT_TRUE(PolyIsOne(p->coefficient.poly));
  for (const PolyNode* t = p->next; t != nullptr; t = t->next) EXPECT_LT(t->exponent, 4);
}

}  // namespace
}  // namespace zandrel
