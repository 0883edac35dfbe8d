// Ring operations on polynomials. Every routine keeps the canonical form.
//
// Results go to an output reference. Unless a routine consumes its inputs, the old content of the
// output is given back after the result is complete, so the output may be one of the inputs. A
// routine that consumes an input takes its nodes over; the caller's reference is left nil.
#pragma once

#include <cstdint>

#include "poly/poly_node.h"
#include "poly/poly_vars.h"

namespace zandrel {

// ---- Addition and subtraction (b - a for the subtractions) -------------------------------------

void PolyAdd(PolyNode*& out, const PolyNode* a, const PolyNode* b);        // both kept
void PolyAddInto(PolyNode*& out, const PolyNode* a, PolyNode*& b);         // b consumed
void PolyAddBoth(PolyNode*& out, PolyNode*& a, PolyNode*& b);              // both consumed
void PolySub(PolyNode*& out, const PolyNode* a, const PolyNode* b);        // b - a, both kept
void PolySubInto(PolyNode*& out, const PolyNode* a, PolyNode*& b);         // b consumed
void PolySubBoth(PolyNode*& out, PolyNode*& a, PolyNode*& b);              // both consumed
// The same for univariate polynomials over Z/m.
void UniAddModular(PolyNode*& out, PolyNode*& a, PolyNode*& b);
void UniSubModular(PolyNode*& out, PolyNode*& a, PolyNode*& b);
// p := -p in place.
void PolyNegate(PolyNode* p);

// ---- Products -----------------------------------------------------------------------------------

// p * c for a Number c, freshly built.
void PolyTimesNumber(PolyNode*& out, const PolyNode* p, const Number& c);
// a * b at the level of var (nil: no reduction wanted at this level).
void PolyMult(PolyVar* var, PolyNode*& out, const PolyNode* a, const PolyNode* b);
// a * b by PolyMult, as an owned result.
OwnedPoly ProductOf(PolyVar* var, const PolyNode* a, const PolyNode* b);
// a * b on the node lists (schoolbook, Karatsuba, the univariate routine over Z/m), freshly built:
// what PolyMult does when the packed kernels decline.
PolyNode* ListProduct(PolyVar* var, const PolyNode* a, const PolyNode* b);
// a * b for univariate polynomials over Z/m.
void UniMultModular(PolyNode*& out, const PolyNode* a, const PolyNode* b);
// p := p^n, n >= 1.
void PolyPower(PolyVar* var, int64_t n, PolyNode*& p);

// ---- Calculus and substitution ----------------------------------------------------------------

// p := the k-th derivative of p in the variable of p's outer list.
void PolyDerivative(int32_t k, PolyNode*& p);
// p with the level-k variable replaced by 1 (the sum of its coefficients there).
void SubstituteOne(int k, PolyNode*& p);

}  // namespace zandrel
