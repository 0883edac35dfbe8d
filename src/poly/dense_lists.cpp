/*
 * Converts between univariate polynomial lists and dense word arrays. ToDense writes each term's
 * number into the slot of its exponent. FromDense rebuilds a list from the top word down.
 * FromDenseAtLevel wraps that list back under exponent-0 levels.
 */
#include "poly/dense_lists.h"

#include <algorithm>
#include <cstdint>

#include "poly/divide_terms.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {

int32_t LowestExponent(const PolyNode* p) {
  while (p->next != nullptr) p = p->next;
  return p->exponent;
}

}  // namespace

DensePoly ToDense(const PolyNode* p) {
  if (PolyIsZero(p)) return {};
  // For example, a lowest exponent of -2 and degree 3 give raise 2 and six words, so the x^-2 term
  // lands in slot 0.
  const int32_t raise = -std::min(LowestExponent(p), 0);
  DensePoly d(static_cast<size_t>(Degree(p)) + raise + 1, 0);
  for (; p != nullptr; p = p->next) d[p->exponent + raise] = static_cast<uint32_t>(TermNumber(p).word);
  return d;
}

OwnedPoly FromDense(const DensePoly& d) {
  TermList list;
  for (int32_t e = DenseDegree(d); e >= 0; --e) {
    if (d[e] == 0) continue;
    NumberRecord n = NewNumberRecord();
    n->word = static_cast<int32_t>(d[e]);
    // Only nonzero words make terms: the constant word becomes a number node, the others constant
    // coefficients.
    if (e == 0) {
      list.AppendNumber(std::move(n));
    } else {
      list.AppendCoefficient(ConstantPoly(std::move(n)).release(), e);
    }
  }
  return OwnedPoly(list.Finish());
}

OwnedPoly FromDenseAtLevel(const DensePoly& d, int wrappers) {
  OwnedPoly p = FromDense(d);
  WrapLevels(wrappers, p);
  return p;
}

const PolyNode* Unwrapped(const PolyNode* p) {
  while (IsWrapper(p)) p = p->coefficient.poly;
  return p;
}

}  // namespace zandrel
