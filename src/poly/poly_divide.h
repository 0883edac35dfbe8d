// Division of polynomials: exact division by a number, division with remainder of univariate
// polynomials over a field, exact multivariate division (reporting failure, or assuming success
// and working in place), pseudo-division, trial division, and the quotient and remainder of the
// language's operators.
//
// Conventions, those of the ring operations: m is the divisor and n the dividend; `var` is the
// record of the level the division works at (its next record serves the coefficients; nil means
// no record, so no reduction by a modding polynomial). Inputs are left exactly as they were on
// every path, an error or an interrupt included. A result replaces the old content of its output
// only once it is complete, so an output may name an input. Routines that have a failure result
// report an inexact division through it; internal errors are kept for broken preconditions.
#pragma once

#include <cstdint>

#include "numbers/integer/number.h"
#include "poly/poly_node.h"
#include "poly/poly_vars.h"

namespace zandrel {

// ---- Division of coefficients by a number -------------------------------------------------------

// A number divisor prepared for many divisions: in a modular ground ring or a finite field its
// inverse, taken once (a divisor without one is error 22 or 85 there).
struct CoefDivisor {
  const Number* value;
  int32_t inverse;
};
CoefDivisor PrepareCoefDivisor(const Number& d);

// q := c / d (q may be c). False when d does not divide c: only a big-integer or plain-word
// division can leave a remainder; q then holds the truncated quotient.
bool CoefQuotient(Number& q, const CoefDivisor& d, const Number& c);
// The same for a caller that knows the division is exact: a remainder is reported as the internal
// message "non-0 rem, num_poly_quot" and the truncated quotient kept.
void num_poly_quot(Number& q, const CoefDivisor& d, const Number& c);

// out := p / d for a constant polynomial d dividing every coefficient of p.
void PolyQuot(PolyNode*& out, const PolyNode* d, const PolyNode* p);
// out := p * d^-1 over Z/m, for a constant d.
void FastestPolyQuot(PolyNode*& out, const PolyNode* d, const PolyNode* p);

// ---- Univariate division with remainder -----------------------------------------------------------

// n = quo * m + rem with deg rem < deg m, for polynomials whose coefficients at this level are
// numbers, over the ground field (the leading coefficient of m must be invertible). With `fast`,
// large divisions over Z/p go by divide and conquer.
void UniDivRem(bool fast, PolyNode*& rem, PolyNode*& quo, const PolyNode* m, const PolyNode* n);

// ---- Exact division -------------------------------------------------------------------------------

// quo := n / m for a non-constant m; `failed` is set, and quo is 0, when m does not divide n.
void poly_divide(bool& failed, PolyVar* var, PolyNode*& quo, const PolyNode* m, const PolyNode* n);
// n := n / m in place, for a non-constant m known to divide n. A broken precondition is an
// internal error; n is then left a polynomial of its own to give back.
void fast_poly_divide(PolyVar* var, const PolyNode* m, PolyNode*& n);

// ---- Pseudo-division ------------------------------------------------------------------------------

// rem := the pseudo-remainder of n by m (deg m >= 1): lc^k * n mod m with lc the leading
// coefficient of m and k the number of reduction steps; with `full`, k = deg n - deg m + 1.
// When lc is invertible (a number over Z/p) the plain remainder instead.
void PseudoDivNoQ(bool full, PolyVar* var, PolyNode*& rem, const PolyNode* m, const PolyNode* n);
// lc^(deg n - deg m + 1) * n = quo * m + rem, rem only when `wantRem`; the true quotient and
// remainder when lc is invertible.
void PseudoDivWithQ(PolyVar* var, bool wantRem, PolyNode*& rem, PolyNode*& quo, const PolyNode* m, const PolyNode* n);
// multiplier * n = quo * m + rem, descending through exponent-0 levels that m and n share or that
// m alone has (where every coefficient of n must be divisible).
void num_pseudo_div(PolyVar* var, PolyNode*& multiplier, PolyNode*& rem, PolyNode*& quo, const PolyNode* m,
                    const PolyNode* n);

// ---- Trial division ---------------------------------------------------------------------------------

struct TrialFlags {
  bool consumeN = false;       // n is given to the test, which gives it back (n becomes nil)
  bool acceptPretest = false;  // a divisibility verdict of the evaluation pre-test is final
  bool pretest = false;        // run the pre-test on images at small integer points
};

// Whether m (not constant) divides n; quo := n / m when it does (quo is untouched otherwise).
bool trial_poly_divide(bool pretest, PolyVar* var, PolyNode*& quo, const PolyNode* m, const PolyNode* n);
// Whether m (not constant) divides n, without building the quotient.
bool trial_poly_divide_noq(TrialFlags flags, PolyVar* var, const PolyNode* m, PolyNode*& n);
// Whether the leading number of m divides that of n in the ground ring (descending through the
// leading coefficients); a necessary condition for m to divide n.
bool leading_coef_check(PolyVar* var, const PolyNode* m, const PolyNode* n);

// ---- The quotient and remainder operators --------------------------------------------------------

// out := n '\' m (op '\\', the quotient) or n '|' m (op '|', the remainder), for a non-zero m;
// var is the record of level 1. Over the integers a polynomial division is a pseudo-division
// that carries the multiplier lc(m)^(deg n - deg m + 1).
void PolyQuoRem(char op, PolyVar* var, PolyNode*& out, const PolyNode* m, const PolyNode* n);

}  // namespace zandrel
