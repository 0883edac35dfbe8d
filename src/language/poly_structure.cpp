#include "language/poly_structure.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "poly/poly_arith.h"
#include "poly/poly_vars.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {


PolyNode* NumberCopy(const PolyNode* t) { return ConstantPoly(CopyNumberRecord(*t->coefficient.number)).release(); }

PolyNode* Zero() { return ConstantPoly(0).release(); }

// c (taken) moved `levels` levels down: wrapped so that its variables keep their levels.
PolyNode* Lowered(PolyNode* c, int levels) {
  for (int k = 0; k < levels; ++k) c = MakeTerm(c, 0);
  return c;
}

// Runs an in-place polynomial routine on a copy of p; the copy is given back if the routine fails.
template <typename Update>
PolyNode* UpdatedCopy(const PolyNode* p, Update update) {
  OwnedPoly owner(CopyPoly(p));
  PolyNode* copy = owner.release();
  struct Reown {
    OwnedPoly& owner;
    PolyNode*& copy;
    ~Reown() { owner.reset(copy); }
  };
  {
    Reown reown{owner, copy};
    update(copy);
  }
  return owner.release();
}

PolyNode* CoefficientAt(const PolyNode* p, const MonomialExponents& m, int level);

// The coefficient of v^e in the list p of a named level, with v removed.
PolyNode* NamedLevelCoefficient(const PolyNode* p, const MonomialExponents& m, int level) {
  const int32_t e = m.Exponent(level);
  while (p != nullptr && p->exponent > e) p = p->next;
  if (p == nullptr || p->exponent != e) return Zero();
  if (p->isNumber) return m.ZeroFrom(level + 1) ? NumberCopy(p) : Zero();
  return MakeTerm(CoefficientAt(p->coefficient.poly, m, level + 1), 0);
}

PolyNode* CoefficientAt(const PolyNode* p, const MonomialExponents& m, int level) {
  if (level > m.Deepest()) return CopyPoly(p);
  if (m.Named(level)) return NamedLevelCoefficient(p, m, level);
  TermList terms;
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber) {
      terms.AppendCoefficient(CoefficientAt(p->coefficient.poly, m, level + 1), p->exponent);
    } else if (m.ZeroFrom(level + 1)) {
      terms.AppendNumber(CopyNumberRecord(*p->coefficient.number));
    }
  }
  return terms.Finish();
}

PolyNode* DivisibleAt(const PolyNode* p, const MonomialExponents& m, int level) {
  if (level > m.Deepest()) return CopyPoly(p);
  const int32_t e = m.Exponent(level);
  TermList terms;
  // Exponents decrease along the list: once one is below e, so are the rest.
  for (; p != nullptr && (e == 0 || p->exponent >= e); p = p->next) {
    if (!p->isNumber) {
      terms.AppendCoefficient(DivisibleAt(p->coefficient.poly, m, level + 1), p->exponent - e);
    } else if (m.ZeroFrom(level + 1)) {
      terms.AppendNumber(CopyNumberRecord(*p->coefficient.number));
    }
  }
  return terms.Finish();
}

// The terms below a path of exponents (entry k the exponent of level k + 1), appended to `terms`.
void CollectTerms(const PolyNode* p, std::vector<int32_t>& path, bool monomialsOnly, std::vector<OwnedPoly>& terms) {
  for (; p != nullptr; p = p->next) {
    path.push_back(p->exponent);
    if (!p->isNumber) {
      CollectTerms(p->coefficient.poly, path, monomialsOnly, terms);
    } else {
      OwnedPoly term = monomialsOnly ? ConstantPoly(1) : ConstantPoly(CopyNumberRecord(*p->coefficient.number));
      for (size_t k = path.size(); k-- > 0;) term.reset(MakeTerm(term.release(), path[k]));
      terms.push_back(std::move(term));
    }
    path.pop_back();
  }
}

// The terms of the list p (at `level`) whose exponents in the marked levels from here down add up
// to `wanted`.
PolyNode* HomogeneousAt(const PolyNode* p, const std::vector<bool>& levels, int level, int64_t wanted) {
  const bool marked = level < static_cast<int>(levels.size()) && levels[level];
  TermList terms;
  for (; p != nullptr; p = p->next) {
    const int64_t rest = marked ? wanted - p->exponent : wanted;
    if (!p->isNumber) {
      terms.AppendCoefficient(HomogeneousAt(p->coefficient.poly, levels, level + 1, rest), p->exponent);
    } else if (rest == 0) {  // a number term has exponent 0 in every level from here down
      terms.AppendNumber(CopyNumberRecord(*p->coefficient.number));
    }
  }
  return terms.Finish();
}

}  // namespace

// ---- Counting ----------------------------------------------------------------------------------

int32_t DegreeAtLevel(const PolyNode* p, int level) {
  if (level == 1) return p->exponent;  // the first term has the highest exponent
  int32_t degree = std::numeric_limits<int32_t>::min();
  for (; p != nullptr; p = p->next) {
    degree = std::max(degree, p->isNumber ? 0 : DegreeAtLevel(p->coefficient.poly, level - 1));
  }
  return degree;
}

int32_t LowestExponentAtLevel(const PolyNode* p, int level) {
  if (level == 1) {
    while (p->next != nullptr) p = p->next;
    return p->exponent;
  }
  int32_t lowest = std::numeric_limits<int32_t>::max();
  for (; p != nullptr; p = p->next) {
    lowest = std::min(lowest, p->isNumber ? 0 : LowestExponentAtLevel(p->coefficient.poly, level - 1));
  }
  return lowest;
}

bool UsesLevel(const PolyNode* p, int level) {
  return DegreeAtLevel(p, level) != 0 || LowestExponentAtLevel(p, level) != 0;
}

int64_t NumberCount(const PolyNode* p) {
  int64_t count = 0;
  for (; p != nullptr; p = p->next) count += p->isNumber ? 1 : NumberCount(p->coefficient.poly);
  return count;
}

int32_t LargestBitSize(const PolyNode* p, int32_t (*bits)(const Number&)) {
  int32_t largest = 0;
  for (; p != nullptr; p = p->next) {
    largest = std::max(largest, p->isNumber ? bits(*p->coefficient.number) : LargestBitSize(p->coefficient.poly, bits));
  }
  return largest;
}

// ---- Leading parts -------------------------------------------------------------------------------

PolyNode* LeadingTermDownTo(const PolyNode* p, int levels) {
  if (p->isNumber) return NumberCopy(p);
  PolyNode* c = levels <= 1 ? CopyPoly(p->coefficient.poly) : LeadingTermDownTo(p->coefficient.poly, levels - 1);
  return MakeTerm(c, p->exponent);
}

PolyNode* MainLeadingCoefficient(const PolyNode* p) {
  if (IsConstant(p)) return CopyPoly(p);
  const int level = MainLevel(p);
  for (int k = 1; k < level; ++k) p = p->coefficient.poly;
  // The coefficient lies one level below the main variable's list.
  return Lowered(p->isNumber ? NumberCopy(p) : CopyPoly(p->coefficient.poly), level);
}

// ---- Monomials -----------------------------------------------------------------------------------

void MonomialExponents::Set(int level, int32_t e) {
  if (level >= static_cast<int>(named_.size())) {
    named_.resize(level + 1, false);
    exponent_.resize(level + 1, 0);
  }
  named_[level] = true;
  exponent_[level] = e;
  if (e != 0) deepestNonZero_ = std::max(deepestNonZero_, level);
  if (e < 0) hasNegative_ = true;
}

void MonomialExponents::SetFromTerm(const PolyNode* t, bool onlyNew) {
  for (int level = 1; !t->isNumber; t = t->coefficient.poly, ++level) {
    if (t->exponent == 0 || (onlyNew && Named(level))) continue;  // a wrapper: no variable here
    Set(level, onlyNew ? 0 : t->exponent);
  }
}

PolyNode* MonomialCoefficient(const PolyNode* p, const MonomialExponents& m) { return CoefficientAt(p, m, 1); }

PolyNode* DivisibleTermsQuotient(const PolyNode* p, const MonomialExponents& m) { return DivisibleAt(p, m, 1); }

// ---- Terms ----------------------------------------------------------------------------------------

std::vector<OwnedPoly> TermsOf(const PolyNode* p, bool monomialsOnly) {
  std::vector<OwnedPoly> terms;
  std::vector<int32_t> path;
  CollectTerms(p, path, monomialsOnly, terms);
  return terms;
}

PolyNode* HomogeneousPart(const PolyNode* p, const std::vector<bool>& levels, int64_t degree) {
  return HomogeneousAt(p, levels, 1, degree);
}

// ---- Calculus and levels -----------------------------------------------------------------------

PolyNode* DerivativeAtLevel(const PolyNode* p, int level, int32_t n) {
  if (level == 1) return UpdatedCopy(p, [n](PolyNode*& q) { PolyDerivative(n, q); });
  TermList terms;
  for (; p != nullptr; p = p->next) {
    // A number term does not involve the variable: its derivative is 0.
    if (!p->isNumber) terms.AppendCoefficient(DerivativeAtLevel(p->coefficient.poly, level - 1, n), p->exponent);
  }
  return terms.Finish();
}

bool LeadingLevelsUnused(const PolyNode* p, int n) {
  if (IsConstant(p)) return true;
  for (int k = 0; k < n; ++k, p = p->coefficient.poly) {
    if (!IsWrapper(p)) return false;
  }
  return true;
}

}  // namespace zandrel
