// Univariate arithmetic modulo a polynomial f over Z/m on dense word arrays (the representation of
// uni_gcd_dense.h): large products by Kronecker substitution into GMP's multiplication, the
// remainder modulo f by a precomputed inverse of the reversed f (two products per remainder), and
// powers modulo f, of any polynomial and of x.
//
// The modulus m is given explicitly (below 2^27, any m, prime or not), independent of the ground
// ring; the leading coefficient of f must be a unit modulo m (the caller checks it).
#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "poly/residue_words.h"
#include "poly/uni_gcd_dense.h"

namespace zandrel {

// out := a * b over Z/m (out distinct from a and b): Karatsuba for short operands, Kronecker
// substitution above kKroneckerCutoff coefficients.
void DenseModularProduct(uint32_t m, DensePoly& out, const DensePoly& a, const DensePoly& b);

// The shorter operand needs this many coefficients before the Kronecker product pays.
constexpr size_t kKroneckerCutoff = 700;

// f of degree n >= 1 with its reversal's inverse g = 1 / rev(f) mod x^(n+1), so that the quotient
// of a (deg a <= 2n) by f is the reversal of rev(a) g mod x^(deg a - n + 1): a remainder costs
// two products. f is kept monic; the remainders are those modulo the f given.
class DenseModulus {
 public:
  // f normalised, of degree at least 1, with a leading coefficient that is a unit modulo m.
  DenseModulus(uint32_t m, DensePoly f);

  int32_t Degree() const { return n_; }
  uint32_t Modulus() const { return m_; }

  // a := a mod f, a of any degree.
  void Reduce(DensePoly& a);
  // out := a b mod f, and out := a^2 mod f, for a, b reduced modulo f (out distinct from them).
  void MulMod(DensePoly& out, const DensePoly& a, const DensePoly& b);
  void SqrMod(DensePoly& out, const DensePoly& a);

  // a^e mod f for a reduced a; the exponent as little-endian 64-bit limbs, or as a GMP integer
  // e >= 0; a^0 is 1.
  DensePoly PowMod(const DensePoly& a, const std::vector<uint64_t>& e);
  DensePoly PowMod(const DensePoly& a, const mpz_t e);
  // x^e mod f.
  DensePoly PowXMod(const std::vector<uint64_t>& e);
  DensePoly PowXMod(const mpz_t e);

 private:
  // a := a mod f for deg a <= 2n.
  void ReduceShort(DensePoly& a);
  // a := x a mod f for a reduced a.
  void TimesXMod(DensePoly& a);
  void InvertReversal();

  uint32_t m_;
  ResidueWords words_;
  DensePoly f_;  // monic
  int32_t n_;
  DensePoly inverse_;  // 1 / rev(f) mod x^(n+1)
  // Scratch reused from one remainder or product to the next.
  DensePoly product_, topReversed_, quotient_, multiple_;
};

// The exponent e >= 0 as little-endian 64-bit limbs (none for 0).
std::vector<uint64_t> ExponentLimbs(const mpz_t e);

}  // namespace zandrel
