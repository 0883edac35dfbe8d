// Pieces shared by the division routines: looking at leading terms, read-only views of a term,
// wrapping a result back into the levels it was found below, the running remainder of a long
// division, and the exact-division engine behind poly_divide and trial division.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "poly/poly_divide.h"
#include "poly/gcd_helpers.h"  // IsWrapper
#include "poly/poly_node.h"
#include "poly/poly_vars.h"
#include "poly/term_list.h"

namespace zandrel {

// The degree at the level of p's outer list: the leading exponent (0 for a constant or a wrapper).
inline int32_t Degree(const PolyNode* p) { return p->exponent; }


// Strips the exponent-0 wrappers that m and n share at the top, stepping var down with them; the
// number of levels stripped.
inline int StripCommonWrappers(PolyVar*& var, const PolyNode*& m, const PolyNode*& n) {
  int levels = 0;
  for (; IsWrapper(m) && IsWrapper(n); ++levels) {
    m = m->coefficient.poly;
    n = n->coefficient.poly;
    var = NextVar(var);
  }
  return levels;
}

// The number of a univariate term: of a number node, or of the constant a term holds.
inline const Number& TermNumber(const PolyNode* t) {
  return t->isNumber ? *t->coefficient.number : *t->coefficient.poly->coefficient.number;
}

// c * v^e as a node on the stack that shares c, for reading only: c itself when e is 0 and c is a
// constant, a wrapper when e is 0, else a single term.
PolyNode TermView(int32_t e, const PolyNode* c);

// The coefficient of a term as a polynomial: its coefficient polynomial, or for a number node the
// constant it holds, viewed in `scratch` (a number node may be followed by Laurent terms).
const PolyNode* CoefficientView(const PolyNode* term, PolyNode& scratch);

// The product of the term c * v^e with m's tail (m without its leading term), at var's level;
// nil when m has no tail.
OwnedPoly TermTimesTail(PolyVar* var, int32_t e, const PolyNode* c, const PolyNode* m);

// An exponent-0 term (detached, or inside a list of one's own) whose coefficient polynomial has
// become a constant takes the constant's number into itself.
void CollapseConstantTerm(PolyNode* t);

// p := p wrapped into `levels` exponent-0 nodes; a constant stays as it is.
void WrapLevels(int levels, OwnedPoly& p);

// p with every number c replaced by f(q, c), which writes q and may refuse (false); the first
// refusal gives nil. Terms that become 0 are dropped, an exponent-0 term whose coefficient became
// a constant is collapsed to a number node, and an empty result is the constant 0.
template <class F>
OwnedPoly MapNumbers(const PolyNode* p, F& f) {
  TermList result;
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      NumberRecord q = NewNumberRecord();
      if (!f(*q, *p->coefficient.number)) return nullptr;
      result.AppendNumber(std::move(q));
    } else {
      OwnedPoly c = MapNumbers(p->coefficient.poly, f);
      if (!c) return nullptr;
      result.AppendCoefficient(c.release(), p->exponent);
    }
  }
  return OwnedPoly(result.Finish());
}

// out := result, the old content of out given back.
inline void Deliver(PolyNode*& out, OwnedPoly result) {
  GivePoly(out);
  out = result.release();
}

// The running remainder of a long division: the dividend itself, read only, until the first step
// replaces it by a polynomial of its own.
class RunningRemainder {
 public:
  explicit RunningRemainder(const PolyNode* n) : current_(n) {}
  const PolyNode* Get() const { return current_; }
  // r := (r without its leading term) - t, t consumed; a nil t subtracts nothing.
  void DropLeadingTermAndSubtract(OwnedPoly t);
  // The remainder as a polynomial of its own.
  OwnedPoly Take();

 private:
  const PolyNode* current_;
  OwnedPoly owned_;
};

struct QuoRem {
  OwnedPoly quo;
  OwnedPoly rem;
};

// ---- Exact division ---------------------------------------------------------------------------------

// How an exact division runs.
struct ExactDivision {
  bool pretest = false;           // the evaluation pre-test comes before a long division
  bool acceptPretest = false;     // and its verdict "divisible" is final
  std::string_view progressText;  // the progress note of a long division ("" for none)
};

// Whether m (not constant) divides n; the quotient goes to *quo unless quo is nil. The levels that
// m and n share without their variable are stripped; an m that does not involve var's variable
// divides each coefficient of n; otherwise a long division decides, its quotient coefficients
// obtained exactly (by a number, or by this engine one level down).
bool DividesExactly(const ExactDivision& how, PolyVar* var, const PolyNode* m, const PolyNode* n, OwnedPoly* quo);

// The long division at var's level of n by an m that involves the variable. With rem nil it
// decides divisibility; otherwise it gives n = quo * m + rem with deg rem < deg m. False when a
// quotient coefficient is not exact (never with an invertible leading number).
bool LevelLongDivision(const ExactDivision& how, PolyVar* var, const PolyNode* m, const PolyNode* n, OwnedPoly* quo,
                       OwnedPoly* rem);

// p / d coefficient by coefficient; nil when d does not divide some coefficient.
OwnedPoly QuotientByNumber(const PolyNode* p, const CoefDivisor& d);

enum class PretestVerdict { NotDivisible, Divisible, Undecided };
// Whether the images of m and n at small integer points for the variables below var's level
// divide, at the first points where neither loses degree.
PretestVerdict EvaluationPretest(PolyVar* var, const PolyNode* m, const PolyNode* n);

}  // namespace zandrel
