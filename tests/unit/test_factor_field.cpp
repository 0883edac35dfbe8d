// The factorisation over Z/p against FLINT's nmod_poly_factor on random products with repeated
// factors (degrees up to 1000), in the order the factor list promises; the irreducibility test;
// powers modulo a polynomial against nmod_poly_powmod; the Frobenius-substitution power against
// FLINT's multivariate power; and the square-free decomposition over GF(2^8) and GF(2^16) by its
// defining properties.
#include "poly/factor_field.h"

#include <flint/nmod_mpoly.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>
#include <gtest/gtest.h>
#include <gmp.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "nmod_dense_oracle.h"
#include "poly/dense_lists.h"
#include "poly/poly_arith.h"
#include "poly/power_mod.h"
#include "test_poly_oracle.h"

namespace zandrel {
namespace {

using test::Nmod;

// A factor as FLINT reports it: monic coefficients from the constant term up, and its exponent.
struct Expected {
  // poly holds coefficients from the constant term up. multiplicity is the exponent of that
  // factor.
  DensePoly poly;
  int32_t multiplicity;
};

int32_t Valuation(int32_t e, int32_t p) {
  int32_t v = 0;
  // The multiplicities passed here are at least 1. For example, with p = 2 the valuation of e = 4
  // is 2 and of e = 3 it is 0.
  for (; e % p == 0; e /= p) ++v;
  return v;
}

// The promised order: square-free parts by decreasing p-adic valuation of the multiplicity, then
// by decreasing multiplicity; within one, by increasing degree, then by the coefficients from the
// top down.
bool ListOrder(int32_t p, const Expected& a, const Expected& b) {
  const auto key = [p](const Expected& x) {
    // The first two components are negated, so a smaller tuple means a higher valuation or
    // multiplicity. poly.size() is the degree plus one, so smaller degrees sort first.
    return std::make_tuple(-Valuation(x.multiplicity, p), -x.multiplicity, x.poly.size());
  };
  if (key(a) != key(b)) return key(a) < key(b);
  // Ties are broken by comparing coefficients from the top down, with the smaller sequence first.
  return std::lexicographical_compare(a.poly.rbegin(), a.poly.rend(), b.poly.rbegin(), b.poly.rend());
}

class FactorFieldTest : public PolyRandomTest {
 protected:
  // A random monic polynomial of the given degree.
  void RandomMonic(nmod_poly_t f, slong degree) {
    // FLINT takes a length, so degree + 1 gives a polynomial of exactly that degree.
    nmod_poly_randtest_monic(f, state, degree + 1);
  }

  // f := a random product of factors with multiplicities, of total degree about `degree`.
  void RandomProduct(nmod_poly_t f, slong degree, int32_t p) {
    nmod_poly_one(f);
    Nmod g(static_cast<ulong>(p)), power(static_cast<ulong>(p));
    // p, p + 1 and 2p give multiplicities with valuations 1, 0 and at least 1, so the valuation
    // ordering is exercised. For p = 2, 2p = 4 has valuation 2.
    const int32_t multiplicities[] = {1, 1, 1, 2, 3, p, p + 1, 2 * p};
    while (nmod_poly_degree(f) < degree) {
      // n_randint returns values below its bound, so d lies in 1..max(2, degree / 4). For degree 1
      // the overshoot bound is 1 + 0, so only d = 1 with e = 1 is ever accepted.
      const slong d = 1 + static_cast<slong>(n_randint(state, std::max<slong>(2, degree / 4)));
      const int32_t e = multiplicities[n_randint(state, 8)];
      // Draws that would push the degree past degree + degree / 4 are skipped and redrawn. Factors
      // may coincide, so the true multiplicities are read from FLINT rather than taken from the
      // draws.
      if (nmod_poly_degree(f) + d * e > degree + degree / 4) continue;
      RandomMonic(g.f, d);
      nmod_poly_pow(power.f, g.f, static_cast<ulong>(e));
      nmod_poly_mul(f, f, power.f);
    }
  }

  std::vector<Expected> FlintFactors(const nmod_poly_t f, int32_t p) {
    nmod_poly_factor_t factors;
    nmod_poly_factor_init(factors);
    nmod_poly_factor(factors, f);
    std::vector<Expected> expected;
    for (slong i = 0; i < factors->num; ++i) {
      expected.push_back({test::ToDense(factors->p + i), static_cast<int32_t>(factors->exp[i])});
    }
    nmod_poly_factor_clear(factors);
    // Sorting FLINT's factors into the promised order lets them be compared position by position.
    std::sort(expected.begin(), expected.end(), [p](const Expected& a, const Expected& b) { return ListOrder(p, a, b); });
    return expected;
  }

  std::vector<Expected> OurFactors(const nmod_poly_t f) {
    FactorList list;
    // Our factors are kept in the list's own order, unsorted, so the order itself is under test.
    FactorOverField(-1, false, list, FromDense(test::ToDense(f)));
    std::vector<Expected> ours;
    for (const FactorEntry& entry : list) ours.push_back({ToDense(entry.poly.get()), entry.number});
    return ours;
  }
};

TEST_F(FactorFieldTest, FactorsAgreeWithFlintInTheirOrder) {
  SetUpVariables(1);
  const int32_t primes[] = {2, 3, 7, 101, 65521, 92000099};
  const slong degrees[] = {1, 5, 30, 120, 400, 1000};
  for (const int32_t p : primes) {
    ModularRing(p);
    for (const slong degree : degrees) {
      // Degrees 400 and 1000 get one trial each; the smaller degrees get four.
      for (int trial = 0; trial < (degree >= 400 ? 1 : 4); ++trial) {
        Nmod f(static_cast<ulong>(p));
        RandomProduct(f.f, degree, p);
        const std::vector<Expected> expected = FlintFactors(f.f, p);
        const std::vector<Expected> ours = OurFactors(f.f);
        // The label shows the actual degree, which can exceed the target by up to a quarter.
        const std::string label = "p = " + std::to_string(p) + ", degree " + std::to_string(nmod_poly_degree(f.f));
        // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
        ASSERT_EQ(ours.size(), expected.size()) << label;
        for (size_t i = 0; i < ours.size(); ++i) {
          EXPECT_EQ(ours[i].poly, expected[i].poly) << label << ", factor " << i;
          EXPECT_EQ(ours[i].multiplicity, expected[i].multiplicity) << label << ", factor " << i;
        }
      }
    }
    ConvertToRationalRing(nullptr);
  }
}

TEST_F(FactorFieldTest, IrreducibilityAnswers) {
  SetUpVariables(1);
  for (const int32_t p : {3, 101, 92000099}) {
    ModularRing(p);
    for (const slong degree : {2, 17, 200}) {
      Nmod f(static_cast<ulong>(p)), g(static_cast<ulong>(p)), product(static_cast<ulong>(p));
      nmod_poly_randtest_monic_irreducible(f.f, state, degree + 1);
      EXPECT_EQ(IrreducibilityTest(-1, FromDense(test::ToDense(f.f)).get()).number, 1) << degree;
      // Two irreducible factors of one degree: the answer is their number.
      do {
        nmod_poly_randtest_monic_irreducible(g.f, state, degree + 1);
      } while (nmod_poly_equal(f.f, g.f));
      nmod_poly_mul(product.f, f.f, g.f);
      const IrreducibilityAnswer two = IrreducibilityTest(-1, FromDense(test::ToDense(product.f)).get());
      EXPECT_EQ(two.factor, nullptr);
      EXPECT_EQ(two.number, 2) << degree;
    }
    ConvertToRationalRing(nullptr);
  }
}

TEST_F(FactorFieldTest, PowersModuloAgreeWithFlint) {
  SetUpVariables(1);
  for (const int32_t p : {2, 101, 92000099}) {
    ModularRing(p);
    for (const slong degree : {1, 40, 1000}) {
      Nmod f(static_cast<ulong>(p)), a(static_cast<ulong>(p)), expected(static_cast<ulong>(p));
      RandomMonic(f.f, degree);
      // a has degree up to degree + 4, so it exceeds f's degree. FLINT's powmod is given a mod f,
      // while our routine receives a unreduced.
      nmod_poly_randtest(a.f, state, degree + 5);
      fmpz_t e;
      fmpz_init(e);
      // The exponent has 33 decimal digits, which is well beyond one machine word.
      fmpz_set_str(e, "123456789012345678901234567890123", 10);
      nmod_poly_t reduced;
      nmod_poly_init(reduced, static_cast<ulong>(p));
      nmod_poly_rem(reduced, a.f, f.f);
      nmod_poly_powmod_fmpz_binexp(expected.f, reduced, e, f.f);
      nmod_poly_clear(reduced);
      mpz_t n;
      mpz_init(n);
      fmpz_get_mpz(n, e);
      OwnedPoly ours = FromDense(test::ToDense(a.f));
      const OwnedPoly modulus = FromDense(test::ToDense(f.f));
      UpdateOwned(ours, [&](PolyNode*& q) { PolyPowerModulo(false, ExponentDigits(n), modulus.get(), q); });
      // A zero result is compared as an empty coefficient list instead of being converted.
      EXPECT_EQ(PolyIsZero(ours.get()) ? DensePoly{} : ToDense(ours.get()), test::ToDense(expected.f))
          << "p = " << p << ", degree " << degree;
      mpz_clear(n);
      fmpz_clear(e);
    }
    ConvertToRationalRing(nullptr);
  }
}

TEST_F(FactorFieldTest, FrobeniusSubstitutionPowerAgreesWithFlint) {
  SetUpVariables(2);
  const int32_t p = 101;
  ModularRing(p);
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_ctx_init(ctx, 2, ORD_LEX, p);
  nmod_mpoly_t a, expected;
  nmod_mpoly_init(a, ctx);
  nmod_mpoly_init(expected, ctx);
  // 101 is p, 310 = 3*101 + 7 and 10302 = 101^2 + 101, so the exponents have several nonzero
  // base-p digits. 5 is below p.
  for (const ulong n : {5ul, 101ul, 310ul, 10302ul}) {
    nmod_mpoly_set_str_pretty(a, "3*x*y^2 + x + 7", nullptr, ctx);
    nmod_mpoly_pow_ui(expected, a, n, ctx);
    OwnedPoly ours = FromFlint(a, ctx);
    mpz_t e;
    mpz_init_set_ui(e, n);
    UpdateOwned(ours, [&](PolyNode*& q) { FrobeniusSubstitutionPower(e, q); });
    mpz_clear(e);
    EXPECT_TRUE(PolyEqual(ours.get(), FromFlint(expected, ctx).get())) << "n = " << n;
  }
  nmod_mpoly_clear(a, ctx);
  nmod_mpoly_clear(expected, ctx);
  nmod_mpoly_ctx_clear(ctx);
}

// Over GF(2^8) and GF(2^16): the factors' product with their multiplicities is the monic input,
// and a product of known powers decomposes with those multiplicities.
TEST_F(FactorFieldTest, SquareFreeOverBinaryFields) {
  SetUpVariables(1);
  for (const int32_t field : {256, 65536}) {
    ModularRing(field);
    // (x + 3)^2 (x^2 + 5x + 7)^3 (x + 9)^4 (x + 11)
    OwnedPoly f = ConstantPoly(1);
    const std::vector<std::pair<std::vector<int32_t>, int64_t>> parts = {
        {{1, 3}, 2}, {{1, 5, 7}, 3}, {{1, 9}, 4}, {{1, 11}, 1}};
    for (const auto& [coefficients, e] : parts) {
      // The coefficients above are written from the top down and reversed here into constant-first
      // order.
      DensePoly d(coefficients.rbegin(), coefficients.rend());
      OwnedPoly g = FromDense(d);
      // e is copied into the lambda because C++17 lambdas cannot capture a structured binding
      // directly.
      UpdateOwned(g, [e = e](PolyNode*& q) { PolyPower(PolyVarList, e, q); });
      PolyNode* product = nullptr;
      PolyMult(PolyVarList, product, f.get(), g.get());
      f.reset(product);
    }
    FactorList list;
    // SquareFree receives a copy, so f survives for the comparison below.
    SquareFree(true, list, OwnedPoly(CopyPoly(f.get())));
    OwnedPoly rebuilt = ConstantPoly(1);
    std::vector<int32_t> multiplicities;
    for (const FactorEntry& entry : list) {
      multiplicities.push_back(entry.number);
      OwnedPoly power(CopyPoly(entry.poly.get()));
      UpdateOwned(power, [&](PolyNode*& q) { PolyPower(PolyVarList, entry.number, q); });
      PolyNode* product = nullptr;
      PolyMult(PolyVarList, product, rebuilt.get(), power.get());
      rebuilt.reset(product);
    }
    EXPECT_TRUE(PolyEqual(rebuilt.get(), f.get())) << "GF(" << field << ")";
    // In characteristic 2, multiplicity 4 has valuation 2 and 2 has valuation 1, while 3 and 1
    // have valuation 0 and sort by decreasing multiplicity. That gives the order 4, 2, 3, 1.
    EXPECT_EQ(multiplicities, (std::vector<int32_t>{4, 2, 3, 1})) << "GF(" << field << ")";
    ConvertToRationalRing(nullptr);
  }
}

}  // namespace
}  // namespace zandrel
