// Coefficient arithmetic of polynomials in the current ground ring: big integers in rational mode,
// residues of Z/m, elements of GF(2^8) and GF(2^16), and plain machine words while reduction is
// off in word mode.
#pragma once

#include "numbers/integer/number.h"

namespace zandrel {

bool CoefIsZero(const Number& n);
// b := b + a, b := b - a (b may be a).
void CoefAddTo(const Number& a, Number& b);
void CoefSubFrom(const Number& a, Number& b);
// c := a * b (c may be a or b).
void CoefMul(Number& c, const Number& a, const Number& b);
void CoefNegate(Number& n);
// The value of a machine integer in the ring.
void CoefSetInt(Number& n, int64_t v);
// A new record holding a * b.
NumberRecord CoefProduct(const Number& a, const Number& b);

}  // namespace zandrel
