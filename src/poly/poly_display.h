// Writing polynomials: the nested form, which mirrors the node structure and can be read back by
// the fast read-in, and the list of monomials.
//
// Both forms write to a TextSink at its column, break lines between terms once the column has
// reached the display width (the monomial list ten columns earlier), and poll for interrupts.
// `readable`: the text must read back, so a broken line ends with a blank and the comment
// character (not in ugly printing).
#pragma once

#include "core/text_sink.h"
#include "poly/poly_node.h"
#include "poly/poly_vars.h"

namespace zandrel {

// The nested form of a list at the level of `var` (PolyVarList for a whole polynomial): terms in
// var by decreasing exponent, a polynomial coefficient in parentheses before the variable, the
// exponent-0 coefficient written out in place. A node structure that breaks the canonical form
// is reported through the internal-error routine with a new command level.
void DisplayNested(TextSink& sink, const PolyVar* var, const PolyNode* list, bool readable);

// The polynomial as a sum of monomials, each written coefficient first and its variables from
// the oldest to the newest, joined by "*".
void DisplayMonomials(TextSink& sink, const PolyNode* p, bool readable);

// The display the settings ask for: the monomial list when MonomialDisplay is on, else nested.
void DisplayPolynomial(TextSink& sink, const PolyNode* p, bool readable);

// p has one term at every level (a constant is a monomial too).
bool IsSingleMonomial(const PolyNode* p);

}  // namespace zandrel
