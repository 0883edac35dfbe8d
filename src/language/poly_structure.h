// Queries and extractions on the structure of polynomials, for the built-ins that take
// polynomials apart: degrees and lowest exponents in one variable, the main variable and the
// levels a polynomial spans, leading terms and coefficients, the terms that match or are
// divisible by a monomial, derivatives in any variable, and whether the first levels are unused.
//
// Levels are counted as everywhere else: the outer list of a polynomial is in the level-1
// variable, the coefficients of a level-k list are polynomials at level k + 1. Results are
// freshly built polynomials in canonical form, owned by the caller; the operands are unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "numbers/integer/number.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_node.h"

namespace zandrel {

// ---- Counting ----------------------------------------------------------------------------------

// The highest and the lowest exponent of the level-k variable over all terms; a term that does
// not involve the variable has exponent 0 there.
int32_t DegreeAtLevel(const PolyNode* p, int level);
int32_t LowestExponentAtLevel(const PolyNode* p, int level);
// Whether some term of p involves the level-k variable.
bool UsesLevel(const PolyNode* p, int level);
// The number of numerical coefficients.
int64_t NumberCount(const PolyNode* p);
// The largest bit size of p's numbers, by `bits`.
int32_t LargestBitSize(const PolyNode* p, int32_t (*bits)(const Number&));

// ---- Leading parts -------------------------------------------------------------------------------

// The first term kept at each of the levels 1..levels, with its whole coefficient below them
// (every level when `levels` is beyond p's depth).
PolyNode* LeadingTermDownTo(const PolyNode* p, int levels);
// The coefficient of the first term of the main variable's list, at its own levels.
PolyNode* MainLeadingCoefficient(const PolyNode* p);

// ---- Monomials -----------------------------------------------------------------------------------

// Exponents asked of some variables: the variables named, each with its exponent.
class MonomialExponents {
 public:
  // Names the level-k variable with exponent e; each level is named once.
  void Set(int level, int32_t e);
  // Names the variables of a single term t with their exponents in t; with `onlyNew`, a variable
  // already named keeps its exponent and the others are named with exponent 0.
  void SetFromTerm(const PolyNode* t, bool onlyNew);
  bool Named(int level) const { return level < static_cast<int>(named_.size()) && named_[level]; }
  int32_t Exponent(int level) const { return Named(level) ? exponent_[level] : 0; }
  // The deepest level named (0 for none).
  int Deepest() const { return static_cast<int>(named_.size()) - 1; }
  // Whether no level from `level` down asks a non-zero exponent: a constant there matches.
  bool ZeroFrom(int level) const { return level > deepestNonZero_; }
  bool HasNegative() const { return hasNegative_; }

 private:
  std::vector<bool> named_{false};  // by level; entry 0 unused
  std::vector<int32_t> exponent_{0};
  int deepestNonZero_ = 0;
  bool hasNegative_ = false;
};

// The terms of p whose exponents in the named variables are those asked, with the named variables
// removed (their levels are left as exponent 0): the coefficient of the monomial.
PolyNode* MonomialCoefficient(const PolyNode* p, const MonomialExponents& m);
// The terms of p divisible by the monomial m (m's exponents non-negative), each divided by it.
PolyNode* DivisibleTermsQuotient(const PolyNode* p, const MonomialExponents& m);

// ---- Terms ----------------------------------------------------------------------------------------

// The terms of p in its own order (level by level, highest exponents first), each a monomial with
// its numerical coefficient, or with the coefficient 1 when `monomialsOnly`.
std::vector<OwnedPoly> TermsOf(const PolyNode* p, bool monomialsOnly);
// The terms of p whose exponents in the variables of the levels marked in `levels` (indexed by
// level) add up to `degree`.
PolyNode* HomogeneousPart(const PolyNode* p, const std::vector<bool>& levels, int64_t degree);

// ---- Calculus and levels -----------------------------------------------------------------------

// The n-th derivative in the level-k variable (n >= 1).
PolyNode* DerivativeAtLevel(const PolyNode* p, int level, int32_t n);
// Whether p's first n levels are wrappers, which can be removed: none of their variables is used.
bool LeadingLevelsUnused(const PolyNode* p, int n);

}  // namespace zandrel
