// Polynomial nodes: recursive term lists in decreasing exponent order.
#pragma once

#include <cstdint>

#include "numbers/integer/number.h"

namespace zandrel {

struct PolyNode {
  int32_t exponent;
  PolyNode* next;
  bool isNumber;  // the coefficient is a Number; otherwise a polynomial one level down
  union {
    Number* number;
    PolyNode* poly;
  } coefficient;
};

PolyNode* TakePolyNode();
// Gives back a polynomial with all its coefficients; p becomes nil.
void GivePoly(PolyNode*& p);

// The constant polynomial holding n (which it then owns).
PolyNode* ConstantPoly(Number* n);

// Bytes charged for polynomials by the memory accounting.
int64_t PolySize(const PolyNode* p);

}  // namespace zandrel
