// The addition and subtraction family: two term lists merged by exponent. A consumed input gives
// its nodes and numbers to the result; a kept input is copied as its terms are needed.
#include <utility>

#include "core/interrupt.h"
#include "core/settings.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {

PolyNode* CopyTerm(const PolyNode* t) {
  OwnedPoly term(TakePolyNode());
  term->exponent = t->exponent;
  if (t->isNumber) {
    term->coefficient.number = CopyNumberRecord(*t->coefficient.number).release();
    term->isNumber = true;
  } else {
    term->coefficient.poly = CopyPoly(t->coefficient.poly);
  }
  return term.release();
}

// The terms of one operand not merged yet. Terms of a consumed operand are owned here until they
// move into the result, so an abandoned merge gives them back.
struct Terms {
  PolyNode* list;
  bool owned;
  Terms(PolyNode* p, bool own) : list(p), owned(own) {}
  ~Terms() {
    if (owned) GivePoly(list);
  }
  Terms(const Terms&) = delete;
  Terms& operator=(const Terms&) = delete;

  // Forgets a zero operand: 0 is a whole polynomial, never a term of a longer list.
  void SkipIfZero() {
    if (!PolyIsZero(list)) return;
    if (owned) GivePoly(list);
    list = nullptr;
  }
  // Unlinks the first term: the node itself when owned, else a copy of it.
  PolyNode* TakeFirst() {
    PolyNode* first = list;
    if (!owned) {
      PolyNode* copy = CopyTerm(first);
      list = first->next;
      return copy;
    }
    list = first->next;
    first->next = nullptr;
    return first;
  }
};

PolyNode* Merge(Terms& a, Terms& b, bool subtract);

// Gives back a detached node whose coefficient has been taken or given back already.
void DropNode(PolyNode* node) {
  node->coefficient.poly = nullptr;
  node->isNumber = false;
  GivePolyNode(node);
}

// A node for a merged coefficient at `exponent`, or nil when the coefficient is zero: the node
// reused is `spare` (detached, its coefficient taken), a constant at exponent 0 collapses into a
// number node.
PolyNode* TermWithCoefficient(PolyNode* spare, int32_t exponent, PolyNode* c) {
  if (PolyIsZero(c)) {
    GivePoly(c);
    DropNode(spare);
    return nullptr;
  }
  if (exponent == 0 && IsConstant(c)) {
    DropNode(spare);
    return c;
  }
  spare->exponent = exponent;
  spare->isNumber = false;
  spare->coefficient.poly = c;
  return spare;
}

// The coefficient of a detached term as a polynomial of its own: a number node is a constant.
PolyNode* CoefficientOf(PolyNode* term) {
  if (term->isNumber) return term;
  PolyNode* c = term->coefficient.poly;
  term->coefficient.poly = nullptr;
  return c;
}

// A detached node kept for the merged term; given back if the merge is abandoned.
struct SpareNode {
  PolyNode* node;
  ~SpareNode() {
    if (node != nullptr) DropNode(node);
  }
};

// Merges two detached terms of equal exponent, taking both: the term b + a (or b - a), or nil
// when it vanishes. A number node meets a polynomial coefficient only at exponent 0, where it is
// that polynomial's constant term.
PolyNode* MergeEqualTerms(PolyNode* ta, PolyNode* tb, bool subtract) {
  if (ta->isNumber && tb->isNumber) {
    OwnedPoly holdA(ta), holdB(tb);
    if (subtract) {
      CoefSubFrom(*ta->coefficient.number, *tb->coefficient.number);
    } else {
      CoefAddTo(*ta->coefficient.number, *tb->coefficient.number);
    }
    return CoefIsZero(*tb->coefficient.number) ? nullptr : holdB.release();
  }
  const int32_t exponent = tb->exponent;
  SpareNode spare{tb->isNumber ? ta : tb};
  SpareNode dropped{ta->isNumber || tb->isNumber ? nullptr : ta};
  Terms ca(CoefficientOf(ta), true);
  Terms cb(CoefficientOf(tb), true);
  PolyNode* merged = Merge(ca, cb, subtract);
  return TermWithCoefficient(std::exchange(spare.node, nullptr), exponent, merged);
}

void NegateTerm(PolyNode* term) {
  if (term->isNumber) {
    CoefNegate(*term->coefficient.number);
  } else {
    PolyNegate(term->coefficient.poly);
  }
}

PolyNode* Merge(Terms& a, Terms& b, bool subtract) {
  TermList result;
  a.SkipIfZero();
  b.SkipIfZero();
  while (a.list != nullptr && b.list != nullptr) {
    const int32_t ea = a.list->exponent;
    const int32_t eb = b.list->exponent;
    if (ea > eb) {
      PolyNode* term = a.TakeFirst();
      if (subtract) NegateTerm(term);
      result.Append(term);
    } else if (eb > ea) {
      result.Append(b.TakeFirst());
    } else {
      OwnedPoly ta(a.TakeFirst());
      OwnedPoly tb(b.TakeFirst());
      if (PolyNode* term = MergeEqualTerms(ta.release(), tb.release(), subtract)) result.Append(term);
    }
  }
  while (a.list != nullptr) {
    PolyNode* term = a.TakeFirst();
    if (subtract) NegateTerm(term);
    result.Append(term);
  }
  while (b.list != nullptr) result.Append(b.TakeFirst());
  return result.Finish();
}

void MergeInto(PolyNode*& out, Terms& a, Terms& b, bool subtract) {
  if (CommandInterrupt) CheckInterrupt();
  PolyNode* sum = Merge(a, b, subtract);
  GivePoly(out);
  out = sum;
}

}  // namespace

void PolyNegate(PolyNode* p) {
  for (; p != nullptr; p = p->next) NegateTerm(p);
}

void PolyAdd(PolyNode*& out, const PolyNode* a, const PolyNode* b) {
  Terms ta(const_cast<PolyNode*>(a), false), tb(const_cast<PolyNode*>(b), false);
  MergeInto(out, ta, tb, false);
}

void PolyAddInto(PolyNode*& out, const PolyNode* a, PolyNode*& b) {
  Terms ta(const_cast<PolyNode*>(a), false), tb(std::exchange(b, nullptr), true);
  MergeInto(out, ta, tb, false);
}

void PolyAddBoth(PolyNode*& out, PolyNode*& a, PolyNode*& b) {
  Terms ta(std::exchange(a, nullptr), true), tb(std::exchange(b, nullptr), true);
  MergeInto(out, ta, tb, false);
}

void PolySub(PolyNode*& out, const PolyNode* a, const PolyNode* b) {
  Terms ta(const_cast<PolyNode*>(a), false), tb(const_cast<PolyNode*>(b), false);
  MergeInto(out, ta, tb, true);
}

void PolySubInto(PolyNode*& out, const PolyNode* a, PolyNode*& b) {
  Terms ta(const_cast<PolyNode*>(a), false), tb(std::exchange(b, nullptr), true);
  MergeInto(out, ta, tb, true);
}

void PolySubBoth(PolyNode*& out, PolyNode*& a, PolyNode*& b) {
  Terms ta(std::exchange(a, nullptr), true), tb(std::exchange(b, nullptr), true);
  MergeInto(out, ta, tb, true);
}

void UniAddModular(PolyNode*& out, PolyNode*& a, PolyNode*& b) { PolyAddBoth(out, a, b); }

void UniSubModular(PolyNode*& out, PolyNode*& a, PolyNode*& b) { PolySubBoth(out, a, b); }

}  // namespace zandrel
