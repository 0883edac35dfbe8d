#include "poly/poly_monomial.h"

#include <algorithm>

#include "poly/poly_vars.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {

// Lowers e[level..] to the exponents of one term reached through the current path: a term that
// ends above a level has exponent 0 there.
void LowerToZeroBelow(ExponentVector& e, int level) {
  for (size_t k = level; k < e.size(); ++k) e[k] = std::min<int64_t>(e[k], 0);
}

void Smallest(const PolyNode* p, int level, ExponentVector& e) {
  if (static_cast<size_t>(level) >= e.size()) return;  // a constant below the oldest variable
  for (; p != nullptr; p = p->next) {
    e[level] = std::min<int64_t>(e[level], p->exponent);
    if (p->isNumber) {
      LowerToZeroBelow(e, level + 1);
    } else {
      Smallest(p->coefficient.poly, level + 1, e);
    }
  }
}

PolyNode* Shift(const PolyNode* p, int level, const ExponentVector& shift);

// A number coefficient at `level` stands for the constant of the levels below: times their shift.
PolyNode* ShiftedCoefficient(const PolyNode* term, int level, const ExponentVector& shift) {
  if (!term->isNumber) return Shift(term->coefficient.poly, level + 1, shift);
  OwnedPoly constant = ConstantPoly(CopyNumberRecord(*term->coefficient.number));
  bool below = false;
  for (size_t k = level + 1; k < shift.size(); ++k) below = below || shift[k] != 0;
  if (!below) return constant.release();
  return Shift(constant.get(), level + 1, shift);
}

PolyNode* Shift(const PolyNode* p, int level, const ExponentVector& shift) {
  if (static_cast<size_t>(level) >= shift.size()) return CopyPoly(p);
  TermList result;
  for (; p != nullptr; p = p->next) {
    const int32_t e = ExponentSum(p->exponent, shift[level]);
    result.AppendCoefficient(ShiftedCoefficient(p, level, shift), e);
  }
  return result.Finish();
}

}  // namespace

bool IsMonomial(const PolyNode* p) {
  for (; !p->isNumber; p = p->coefficient.poly) {
    if (p->next != nullptr) return false;
  }
  return p->next == nullptr;
}

ExponentVector SmallestExponents(const PolyNode* p) {
  ExponentVector e(PolyVarCount + 1, INT64_MAX);
  e[0] = 0;
  if (IsConstant(p)) {
    std::fill(e.begin(), e.end(), 0);
    return e;
  }
  Smallest(p, 1, e);
  for (int64_t& x : e) {
    if (x == INT64_MAX) x = 0;
  }
  return e;
}

PolyNode* ShiftByMonomial(const PolyNode* p, const ExponentVector& shift) {
  if (IsConstant(p) && !AnyNonZero(shift)) return CopyPoly(p);
  return Shift(p, 1, shift);
}

bool AnyNonZero(const ExponentVector& e) {
  return std::any_of(e.begin(), e.end(), [](int64_t x) { return x != 0; });
}

}  // namespace zandrel
