// Polynomial nodes: recursive term lists in decreasing exponent order.
#pragma once

#include <cstdint>

#include "numbers/number.h"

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

// A Number record of its own, empty.
Number* NewNumber();
// Gives back a Number record with its digits; n becomes nil.
void GiveNumber(Number*& n);

// The constant polynomial holding n (which it then owns).
PolyNode* ConstantPoly(Number* n);

// Bytes charged for values by the memory accounting.
int64_t NumberSize(const Number& n);
int64_t PolySize(const PolyNode* p);

}  // namespace zandrel
