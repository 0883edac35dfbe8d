// Arithmetic on values: numbers (in every ground ring), rational numbers, polynomials and their
// quotients.
#pragma once

#include "value/quoly.h"

namespace zandrel {

bool QuolyIsZero(const Quoly& q);

void QuolyNegate(Quoly& q);
// q := q + r and q := q - r; r's parts may be taken over, r stays a valid value.
void QuolyAdd(Quoly& q, Quoly& r);
void QuolySub(Quoly& q, Quoly& r);
// out := a * b and out := a / b (b non-zero); out may be a or b.
void QuolyMult(Quoly& out, const Quoly& a, const Quoly& b);
void QuolyDiv(Quoly& out, const Quoly& a, const Quoly& b);

}  // namespace zandrel
