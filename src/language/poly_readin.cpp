#include "language/poly_readin.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/settings.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "value/quoly_poly.h"

namespace zandrel {

bool WarnNegativeReadin = false;

namespace {

// Levels are counted from 1; a term's coefficient may sit one level below the oldest variable.
constexpr int kLevelSlots = kMaxPolyVars + 2;

bool Is(char c) { return CurrentToken.IsChar(c); }
bool AtDigit() { return CurrentToken.length == 1 && IsDigit(CurrentToken.First()); }
bool AtName() { return IsLetter(CurrentToken.First()); }

bool IsZeroNumber(const Number& n) { return NumEqual(n, NumZero); }

// A constant's number, taken out of its node, which goes back to the pool.
NumberRecord TakeConstant(OwnedPoly& p) {
  NumberRecord n(std::exchange(p->coefficient.number, nullptr));
  p->isNumber = false;
  p.reset();
  return n;
}

// Drops the exponent-0 wrappers above a non-constant polynomial; returns the level of its outer
// list, counting the level p had as 1.
int StripWrappers(OwnedPoly& p) {
  int level = 1;
  for (; !p->isNumber && p->exponent == 0 && p->next == nullptr; ++level) {
    p.reset(std::exchange(p->coefficient.poly, nullptr));
  }
  return level;
}

int NewestLevel(const PolyNode* p) {
  if (IsConstant(p)) return 0;
  int level = 1;
  for (; !p->isNumber && p->exponent == 0 && p->next == nullptr; ++level) p = p->coefficient.poly;
  return level;
}

// While NoModOutReadin asks for it over a modular ground ring, integers are read unreduced.
class ReadinReduction {
 public:
  ReadinReduction() {
    if (NoModOutReadin && ModularRing) unreduced_.emplace();
  }

 private:
  std::optional<UnreducedScope> unreduced_;
};

// A minus sign read with reduction off may stand for a residue of a file saved in modular mode.
void NoteMinusSign() {
  if (!WarnNegativeReadin || UnreducedNesting == 0) return;
  WarnNegativeReadin = false;
  WriteLine("*** Warning. Negative value seen during poly readin in modular mode.");
  WriteLine("    Check your data carefully.");
  WriteLineEnd();
}

// One term as read: the exponent of each level above its coefficient, and the coefficient.
struct Term {
  // By level; 0 for a variable that does not occur. While the term is added, the levels of a
  // parenthesised coefficient hold the exponents of its first monomial.
  int32_t exponent[kLevelSlots] = {};
  int lastVariable = 0;  // the level of the term's last variable; 0 when it has none
  NumberRecord number;   // a number coefficient...
  OwnedPoly block;       // ...or a parenthesised one, whose outer list is at blockLevel
  int blockLevel = 0;
};

// Builds a polynomial from terms that arrive in the order of the nested form: each term's
// exponents, read level by level from the newest variable, are below those of the term before
// it. A term is linked in where it departs from the previous one: the last node of the open
// list at each level is kept, and a term departing at level j starts a new node after the open
// node of level j.
class CanonicalBuilder {
 public:
  CanonicalBuilder() = default;
  ~CanonicalBuilder() { GivePoly(poly_); }
  CanonicalBuilder(const CanonicalBuilder&) = delete;
  CanonicalBuilder& operator=(const CanonicalBuilder&) = delete;

  // Takes the term's coefficient and clears its exponents for the next term.
  void Add(Term& term) {
    int leafLevel = term.block ? term.blockLevel : term.lastVariable + 1;
    const int pathEnd = term.block ? FillFirstMonomial(term) : leafLevel;
    if (poly_ == nullptr) {
      Attach(&poly_, 1, term, leafLevel);
    } else {
      const int j = DepartureLevel(term, pathEnd);
      // A constant sits at the level where the term departs; a parenthesised coefficient that
      // would share its first node with the previous term is not in nested form.
      if (j > leafLevel) {
        if (term.block) ReportError(159);
        leafLevel = j;
      }
      if (j > openDepth_) Deepen(j);
      Attach(&tail_[j]->next, j, term, leafLevel);
    }
    std::fill(term.exponent + 1, term.exponent + pathEnd + 1, 0);
    term.lastVariable = 0;
  }

  OwnedPoly Finish() { return OwnedPoly(std::exchange(poly_, nullptr)); }

 private:
  int32_t OpenExponent(int level) const { return level <= openDepth_ ? tail_[level]->exponent : 0; }

  // The first level at which the term's exponent differs from the open path's; it must be lower.
  int DepartureLevel(const Term& term, int pathEnd) const {
    const int deepest = std::max(pathEnd, openDepth_);
    int j = 1;
    while (j <= deepest && term.exponent[j] == OpenExponent(j)) ++j;
    if (j > deepest || term.exponent[j] > OpenExponent(j)) ReportError(159);
    return j;
  }

  // The exponents of the first monomial of a parenthesised coefficient, at its levels; returns
  // the level of its number node.
  static int FillFirstMonomial(Term& term) {
    int level = term.blockLevel;
    for (const PolyNode* node = term.block.get(); !node->isNumber; node = node->coefficient.poly) {
      term.exponent[level++] = node->exponent;
    }
    return level;
  }

  // Links the term at `at`: a node for each level from `from` to leafLevel - 1 (exponent 0
  // making a wrapper), then the coefficient's list at leafLevel. Nodes are linked as they are
  // taken, so that an exhausted heap leaves a shorter polynomial to give back.
  void Attach(PolyNode** at, int from, Term& term, int leafLevel) {
    for (int level = from; level < leafLevel; ++level) {
      PolyNode* node = TakePolyNode();
      *at = node;
      node->exponent = term.exponent[level];
      tail_[level] = node;
      at = &node->coefficient.poly;
    }
    if (term.block) {
      *at = term.block.release();
      FollowLastNodes(*at, leafLevel);
      return;
    }
    PolyNode* node = TakePolyNode();
    *at = node;
    node->coefficient.number = term.number.release();
    node->isNumber = true;
    tail_[leafLevel] = node;
    openDepth_ = leafLevel;
  }

  // The open path after a list attached at `level`: its last node, and down to a number node.
  void FollowLastNodes(PolyNode* list, int level) {
    for (PolyNode* node = list;; node = node->coefficient.poly, ++level) {
      while (node->next != nullptr) node = node->next;
      tail_[level] = node;
      if (node->isNumber) break;
    }
    openDepth_ = level;
  }

  // With Laurent polynomials a term may continue below the constant that ended the open path
  // (by a negative exponent at level j): the constant moves down to level j, inside wrappers
  // that the term's nodes will join.
  void Deepen(int j) {
    PolyNode* constant = tail_[openDepth_];
    PolyNode* moved = TakePolyNode();
    OwnedPoly chain(moved);
    tail_[j] = moved;
    for (int level = j - 1; level > openDepth_; --level) {
      PolyNode* wrapper = TakePolyNode();
      wrapper->coefficient.poly = chain.release();
      chain.reset(wrapper);
      tail_[level] = wrapper;
    }
    moved->coefficient.number = constant->coefficient.number;
    moved->isNumber = true;
    constant->isNumber = false;
    constant->coefficient.poly = chain.release();
    openDepth_ = j;
  }

  PolyNode* poly_ = nullptr;
  PolyNode* tail_[kLevelSlots] = {};  // the open path, levels 1..openDepth_
  int openDepth_ = 0;                 // tail_[openDepth_] is a number node
};

OwnedPoly ReadSum(TextInput& in, bool negate, bool whole, OwnedPoly* firstCoefficient);

NumberRecord Unit(bool negate) {
  NumberRecord one = NewNumberRecord();
  NumSetInt(*one, 1);
  if (negate) NumNegate(*one);
  return one;
}

// A parenthesised coefficient: a constant one is a number.
void SetPolyCoefficient(Term& term, OwnedPoly c) {
  if (IsConstant(c.get())) {
    term.number = TakeConstant(c);
    return;
  }
  term.blockLevel = StripWrappers(c);
  term.block = std::move(c);
}

// coefficient -> integer | '(' sum ')' | (nothing: 1, and a variable must follow)
void ReadCoefficient(TextInput& in, Term& term, bool negate) {
  if (AtDigit()) {
    term.number = NewNumberRecord();
    ReadConstant(in, *term.number);
    if (negate) NumNegate(*term.number);
    return;
  }
  const bool parenthesised = Is('(');
  if (parenthesised) {
    NextToken(in);
    OwnedPoly c = ReadSum(in, negate, false, nullptr);
    if (!Is(')')) ReportError(1);
    NextToken(in);
    SetPolyCoefficient(term, std::move(c));
  } else {
    term.number = Unit(negate);
  }
  if (!AtName()) ReportError(161);
}

// '^' ['-'] digits: a non-zero 32-bit exponent, negative only with Laurent polynomials.
int32_t ReadExponent(TextInput& in) {
  NextToken(in);
  const bool negative = Is('-');
  if (negative) {
    if (!LaurentPolys) ReportError(165);
    NextToken(in);
  }
  if (!AtDigit()) ReportError(162);
  int64_t exponent = 0;
  for (; AtDigit(); NextToken(in)) {
    exponent = 10 * exponent + (CurrentToken.First() - '0');
    if (exponent > INT32_MAX) ReportError(32);
  }
  if (exponent == 0) ReportError(204);
  return static_cast<int32_t>(negative ? -exponent : exponent);
}

// { variable ['^' exponent] }, newest variable first; a parenthesised coefficient involves only
// variables older than the term's.
void ReadPowers(TextInput& in, Term& term) {
  while (AtName()) {
    const int level = FindPolyVar(CurrentToken.View());
    if (level == 0) ReportError(160);
    if (level <= term.lastVariable) ReportError(159);
    NextToken(in);
    term.exponent[level] = Is('^') ? ReadExponent(in) : 1;
    term.lastVariable = level;
  }
  if (term.block && term.blockLevel <= term.lastVariable) ReportError(159);
}

// term -> ['-'] coefficient powers; the coefficient may have been read already.
void ReadTerm(TextInput& in, Term& term, bool negate, OwnedPoly* coefficient) {
  if (coefficient != nullptr) {
    SetPolyCoefficient(term, std::move(*coefficient));
  } else {
    if (Is('-')) {
      NoteMinusSign();
      negate = !negate;
      NextToken(in);
    }
    ReadCoefficient(in, term, negate);
  }
  ReadPowers(in, term);
}

// sum -> term { ('+' | '-') term }. Every coefficient is non-zero, except the single constant 0
// that makes up a `whole` polynomial.
OwnedPoly ReadSum(TextInput& in, bool negate, bool whole, OwnedPoly* firstCoefficient) {
  NestingGuard nesting;
  CanonicalBuilder builder;
  Term term;
  bool subtract = false;
  for (bool first = true;; first = false) {
    ReadTerm(in, term, negate != subtract, first ? firstCoefficient : nullptr);
    const bool more = Is('+') || Is('-');
    const bool loneZero = whole && first && !more && term.lastVariable == 0;
    if (term.number && IsZeroNumber(*term.number) && !loneZero) ReportError(163);
    builder.Add(term);
    if (!more) break;
    subtract = Is('-');
    if (subtract) NoteMinusSign();
    NextToken(in);
  }
  return builder.Finish();
}

// A polynomial of the value: optionally in parentheses, which may be the coefficient of the
// first term when a polynomial variable follows them.
OwnedPoly ReadValuePart(TextInput& in) {
  int level;
  if (!Is('(')) return ReadPolyNested(in, level);
  ReadinReduction reduction;
  NextToken(in);
  OwnedPoly p = ReadSum(in, false, true, nullptr);
  if (!Is(')')) ReportError(1);
  NextToken(in);
  if (!IsPolyVarName(CurrentToken.View())) return p;
  return ReadSum(in, false, true, &p);
}

void ReduceByModdingPolys(OwnedPoly& p) {
  UpdateOwned(p, [](PolyNode*& x) { ReduceAllLevels(PolyVarList, x); });
}

}  // namespace

OwnedPoly ReadPolyNested(TextInput& in, int& level) {
  ReadinReduction reduction;
  OwnedPoly p = ReadSum(in, false, true, nullptr);
  level = NewestLevel(p.get());
  return p;
}

// value -> part [ '/' part ]
Value ReadPolyValue(TextInput& in) {
  Fraction f;
  f.numerator = ReadValuePart(in);
  if (Is('/')) {
    if (PolyIsZero(f.numerator.get())) ReportError(164);
    NextToken(in);
    f.denominator = ReadValuePart(in);
    ReduceByModdingPolys(f.denominator);
  }
  ReduceByModdingPolys(f.numerator);
  if (f.denominator != nullptr) {
    if (PolyIsZero(f.denominator.get())) {
      ReportErrorOrWarning(22);
      return IntegerValue(1);
    }
  }
  Value value(TakeQuoly());
  SetFromFraction(*value, std::move(f));  // the normal form: a constant becomes a number
  return value;
}

}  // namespace zandrel
