// Arithmetic modulo a polynomial on dense word arrays against FLINT's nmod_poly: products on both
// sides of the Karatsuba and Kronecker cut-offs, remainders of short and long dividends, powers of
// a polynomial and of x for exponents of one bit up to hundreds of bits, over small and large
// primes and a composite modulus.
#include "poly/dense_modular.h"

#include <flint/fmpz.h>
#include <flint/nmod_poly.h>
#include <gtest/gtest.h>
#include <gmp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nmod_dense_oracle.h"

namespace zandrel {
namespace {

constexpr uint32_t kPrimes[] = {2, 3, 7, 65521, 1000003, 92000099};
// Composite: a remainder needs only a unit leading coefficient.
constexpr uint32_t kComposite = 100000000;

using test::Nmod;
using test::ToDense;

class DenseModularTest : public ::testing::Test {
 protected:
  void SetUp() override { flint_randinit(state); }
  void TearDown() override { flint_randclear(state); }

  // A random polynomial of exact degree `degree` (zero for -1) whose top coefficient is a unit.
  void RandomOfDegree(nmod_poly_t f, slong degree) {
    nmod_poly_zero(f);
    if (degree < 0) return;
    nmod_poly_randtest(f, state, degree + 1);
    ulong top;
    do {
      top = 1 + n_randint(state, f->mod.n - 1);
    } while (n_gcd(top, f->mod.n) != 1);
    nmod_poly_set_coeff_ui(f, degree, top);
  }

  flint_rand_t state;
};

struct ProductCase {
  slong degreeA, degreeB;
};
// Zero, schoolbook, Karatsuba, Kronecker, unbalanced, and 3000.
const ProductCase kProducts[] = {{-1, 5},    {0, 0},       {3, 70},      {63, 64},    {159, 159},
                                 {160, 160}, {161, 2000},  {1000, 1000}, {3000, 2999}, {5000, 200}};

TEST_F(DenseModularTest, ProductsAgreeWithFlint) {
  for (const uint32_t m : kPrimes) {
    for (const ProductCase& c : kProducts) {
      Nmod a(m), b(m), expected(m);
      RandomOfDegree(a.f, c.degreeA);
      RandomOfDegree(b.f, c.degreeB);
      nmod_poly_mul(expected.f, a.f, b.f);
      DensePoly product;
      const DensePoly da = ToDense(a.f);
      DenseModularProduct(m, product, da, ToDense(b.f));
      EXPECT_EQ(product, ToDense(expected.f)) << m << ": " << c.degreeA << " x " << c.degreeB;
      DenseModularProduct(m, product, da, da);
      nmod_poly_mul(expected.f, a.f, a.f);
      EXPECT_EQ(product, ToDense(expected.f)) << m << ": square of degree " << c.degreeA;
    }
  }
}

struct RemainderCase {
  slong degreeA, degreeF;
};
// Already reduced, the two-product route (up to 2n - 2), and long dividends reduced piecewise.
const RemainderCase kRemainders[] = {{0, 1},      {30, 1},      {1, 2},      {2, 2},       {5, 3},
                                     {99, 50},    {98, 50},     {2000, 1000}, {1998, 1000}, {7001, 1000},
                                     {5997, 3000}, {2500, 3000}};

TEST_F(DenseModularTest, RemaindersAgreeWithFlint) {
  std::vector<uint32_t> moduli(std::begin(kPrimes), std::end(kPrimes));
  moduli.push_back(kComposite);
  for (const uint32_t m : moduli) {
    for (const RemainderCase& c : kRemainders) {
      Nmod a(m), f(m), expected(m);
      RandomOfDegree(a.f, c.degreeA);
      RandomOfDegree(f.f, c.degreeF);
      nmod_poly_rem(expected.f, a.f, f.f);
      DenseModulus modulus(m, ToDense(f.f));
      DensePoly remainder = ToDense(a.f);
      modulus.Reduce(remainder);
      EXPECT_EQ(remainder, ToDense(expected.f)) << m << ": " << c.degreeA << " mod " << c.degreeF;
    }
  }
}

// The exponents 0, 1, p, 10^100 and 2^200 - 1.
std::vector<std::string> Exponents(uint32_t p) {
  return {"0", "1", std::to_string(p), "1" + std::string(100, '0'),
          "1606938044258990275541962092341162602522202993782792835301375"};
}

TEST_F(DenseModularTest, PowersAgreeWithFlint) {
  const slong degrees[] = {1, 2, 40, 300};
  std::vector<uint32_t> moduli(std::begin(kPrimes), std::end(kPrimes));
  moduli.push_back(kComposite);
  for (const uint32_t m : moduli) {
    for (const slong n : degrees) {
      Nmod f(m), a(m), x(m), expected(m);
      RandomOfDegree(f.f, n);
      RandomOfDegree(a.f, n - 1);
      nmod_poly_set_coeff_ui(x.f, 1, 1);
      DenseModulus modulus(m, ToDense(f.f));
      const DensePoly base = ToDense(a.f);
      for (const std::string& text : Exponents(m)) {
        fmpz_t e;
        fmpz_init(e);
        fmpz_set_str(e, text.c_str(), 10);
        mpz_t z;
        mpz_init_set_str(z, text.c_str(), 10);
        nmod_poly_powmod_fmpz_binexp(expected.f, a.f, e, f.f);
        EXPECT_EQ(modulus.PowMod(base, z), ToDense(expected.f)) << m << ": a^" << text << " mod degree " << n;
        nmod_poly_powmod_fmpz_binexp(expected.f, x.f, e, f.f);
        EXPECT_EQ(modulus.PowXMod(ExponentLimbs(z)), ToDense(expected.f)) << m << ": x^" << text << " mod degree " << n;
        mpz_clear(z);
        fmpz_clear(e);
      }
    }
  }
}

// Squarings and products modulo f of degree 3000 against FLINT's mulmod.
TEST_F(DenseModularTest, ProductsModuloDegree3000AgreeWithFlint) {
  for (const uint32_t m : {3u, 92000099u}) {
    Nmod f(m), a(m), b(m), expected(m);
    RandomOfDegree(f.f, 3000);
    RandomOfDegree(a.f, 2999);
    RandomOfDegree(b.f, 2990);
    DenseModulus modulus(m, ToDense(f.f));
    DensePoly out;
    const DensePoly da = ToDense(a.f);
    modulus.MulMod(out, da, ToDense(b.f));
    nmod_poly_mulmod(expected.f, a.f, b.f, f.f);
    EXPECT_EQ(out, ToDense(expected.f)) << m;
    modulus.SqrMod(out, da);
    nmod_poly_mulmod(expected.f, a.f, a.f, f.f);
    EXPECT_EQ(out, ToDense(expected.f)) << m;
  }
}

// Powers modulo f of degree 1000, whose products go by Kronecker substitution, against FLINT's
// powers with a precomputed inverse.
TEST_F(DenseModularTest, PowersModuloDegree1000AgreeWithFlint) {
  for (const uint32_t m : {2u, 92000099u}) {
    Nmod f(m), a(m), reversed(m), inverse(m), expected(m);
    RandomOfDegree(f.f, 1000);
    RandomOfDegree(a.f, 999);
    nmod_poly_reverse(reversed.f, f.f, f.f->length);
    nmod_poly_inv_series(inverse.f, reversed.f, f.f->length);
    DenseModulus modulus(m, ToDense(f.f));
    const std::string googol = Exponents(m)[3];
    fmpz_t e;
    fmpz_init(e);
    fmpz_set_str(e, googol.c_str(), 10);
    mpz_t z;
    mpz_init_set_str(z, googol.c_str(), 10);
    nmod_poly_powmod_x_fmpz_preinv(expected.f, e, f.f, inverse.f);
    EXPECT_EQ(modulus.PowXMod(z), ToDense(expected.f)) << m;
    nmod_poly_powmod_fmpz_binexp_preinv(expected.f, a.f, e, f.f, inverse.f);
    EXPECT_EQ(modulus.PowMod(ToDense(a.f), z), ToDense(expected.f)) << m;
    mpz_clear(z);
    fmpz_clear(e);
  }
}

}  // namespace
}  // namespace zandrel
