// The greatest common divisor of polynomials: content, the univariate gcd over Z/p, and the
// driver `polygcd` that chooses among special cases, content splitting and the subresultant
// remainder sequence.
//
// Conventions, those of the division routines: `var` is the record of the level at which the
// outermost lists of the operands lie; inputs are left exactly as they were; a result replaces the
// old content of its output only once it is complete, so an output may name an input. The gcd is
// primitive with a positive leading coefficient in rational mode, and monic over Z/p.
#pragma once

#include <cstdint>

#include "numbers/integer/number.h"
#include "poly/poly_node.h"
#include "poly/poly_vars.h"

namespace zandrel {

// ---- State of one top-level gcd -------------------------------------------------------------------

// The content scans of `content`, `AuxContent` and `DualContent`: coefficients looked at during
// the current top-level gcd, and the level at which the scans started (0: not yet).
enum ContentKind : int { kPlainContent, kAuxContent, kDualContent, kContentKinds };
extern int32_t ContentLoopCounter[kContentKinds];
extern int32_t ContentStartLevel[kContentKinds];
// Attempts of general content splitting in the current top-level gcd, and their budget.
extern int32_t GeneralContentCount;
extern int32_t GeneralContentBudget;
// Problems at most this large skip the modular pre-test and the multi-modular method.
extern int32_t GcdSizeLimit;

// The resets of the error routine: the size limit always; the counters after an error.
void ResetGcdSizeLimit();
void ResetGcdCounters();

// ---- Content ----------------------------------------------------------------------------------------

// c := the gcd of the coefficients of p's outermost list (polynomials one level down, or numbers).
void content(bool heuristic, bool progress, PolyVar* var, PolyNode*& c, const PolyNode* p);
// c := the gcd of the coefficients of p and the polynomial q (which does not involve var's variable).
void AuxContent(bool heuristic, bool progress, PolyVar* var, PolyNode*& c, const PolyNode* p, const PolyNode* q);
// c := the gcd of all coefficients of a and of b together.
void DualContent(bool heuristic, bool progress, PolyVar* var, PolyNode*& c, const PolyNode* a, const PolyNode* b);
// c := the content of p as a polynomial in the variable of level k (k at or below var's level):
// the gcd of the coefficients, polynomials in the other variables, placed back at their levels.
void general_content(PolyVar* var, PolyNode*& c, int k, const PolyNode* p);

// ---- Gcd -------------------------------------------------------------------------------------------

// g := gcd(a, b). With `degreeOnly`, g is v^d for the degree d of the gcd in var's variable.
void polygcd(PolyVar* var, bool heuristic, bool pretest, bool degreeOnly, PolyNode*& g, const PolyNode* a,
             const PolyNode* b);
// The gcd the rest of the system uses: `polygcd` at the top level. With Laurent polynomials the
// monomial factors (units) are split off first and never appear in the gcd.
void PolyGcdEntry(PolyNode*& g, const PolyNode* a, const PolyNode* b);

// g := the gcd of two univariate polynomials over Z/p (p prime, GF(2^n) included), neither of them
// a constant; with `monic` the result is monic.
void basic_poly_gcd(PolyVar* var, bool monic, PolyNode*& g, const PolyNode* a, const PolyNode* b);

// The extended gcd of two univariate polynomials over Z/p: g = s a + t b, g monic (0 when both
// are 0). Refusals are the language's errors (see the implementation).
void egcd_polys(PolyNode*& g, PolyNode*& s, PolyNode*& t, const PolyNode* a, const PolyNode* b);

}  // namespace zandrel
