// Polynomial nodes: recursive term lists in decreasing exponent order.
#pragma once

#include <cstdint>
#include <memory>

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

// A polynomial owned by a scope, or by a value under construction; given back with its
// coefficients unless released to an owner first.
struct PolyRelease {
  void operator()(PolyNode* p) const { GivePoly(p); }
};
using OwnedPoly = std::unique_ptr<PolyNode, PolyRelease>;

// The constant polynomial holding n.
OwnedPoly ConstantPoly(NumberRecord n);

// Bytes charged for polynomials by the memory accounting.
int64_t PolySize(const PolyNode* p);

}  // namespace zandrel
