// Powers of polynomials to exponents of any size, optionally reduced modulo a polynomial or a
// constant, the number of elements of the finite field formed by the field levels, and the
// p-th root in that field.
//
// Exponents are Numbers processed in their base-2^28 digits, most significant first: for each
// digit d, r := r^(2^28) * p^d. Polynomials are at the top level (var PolyVarList), so that the
// modding polynomials of the variables apply to every product.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <vector>

#include "numbers/integer/big_int.h"
#include "numbers/integer/number.h"
#include "poly/poly_node.h"

namespace zandrel {

// The base-2^28 digits of |n|, most significant first (none for 0).
std::vector<int32_t> ExponentDigits(const mpz_t n);
// e := |n| as a GMP integer; a Number in word form gives its word.
void ExponentToMpz(mpz_t e, const Number& n);

// p := p^n reduced modulo m after every product (m nil: no modulus; a constant m reduces the
// coefficients). With `verbose`, the digits are counted on the console. Over Z/m a univariate p
// and m in one variable without a modding polynomial go by the dense kernels.
void PolyPowerModulo(bool verbose, const std::vector<int32_t>& digits, const PolyNode* m, PolyNode*& p);
// The same for an exponent given as a GMP integer (no progress output).
void PolyPowerModulo(const mpz_t n, const PolyNode* m, PolyNode*& p);

// Over Z/M, M prime: p := p^n by writing n in base M and replacing every variable v by v^M
// (reduced by v's modding polynomial) for each further digit: p^M is p with v := v^M, since the
// coefficients are fixed by the M-th power.
void FrobeniusSubstitutionPower(const mpz_t n, PolyNode*& p);

// q := the number of elements of the field formed by the field levels over Z/M (k = -1), or by
// the k oldest variables (k >= 0): M raised to the product of their modDegrees. False (q := M)
// when k = -1 and no variable is a field level; with `flag` that is the internal error
// " pt nil in order_of_field.".
bool order_of_field(int k, bool flag, mpz_t q);

// The root a^(1/M) of an element a of the field levels over Z/M (a polynomial whose main
// variable is a field level): a^(q/M), q the order of the field.
OwnedPoly FieldRoot(const PolyNode* a);

}  // namespace zandrel
