/*
 * Provides read-only stack views of terms over existing nodes, term-by-tail products, the
 * collapsing and wrapping of exponent-0 terms, and the long-division remainder, which reads the
 * dividend until its first step and owns each remainder after that.
 */
#include "poly/divide_terms.h"

#include "poly/poly_arith.h"

namespace zandrel {

PolyNode TermView(int32_t e, const PolyNode* c) {
  // An exponent-0 view of a constant is the constant node itself, so no wrapper is built around a
  // bare number.
  if (e == 0 && IsConstant(c)) return *c;
  PolyNode view{};
  view.exponent = e;
  view.coefficient.poly = const_cast<PolyNode*>(c);  // read only
  return view;
}

const PolyNode* CoefficientView(const PolyNode* term, PolyNode& scratch) {
  if (!term->isNumber) return term->coefficient.poly;
  // scratch is reset on every call, so the view it returns lasts only until scratch is reused.
  scratch = PolyNode{};
  scratch.isNumber = true;
  scratch.coefficient.number = term->coefficient.number;
  return &scratch;
}

OwnedPoly TermTimesTail(PolyVar* var, int32_t e, const PolyNode* c, const PolyNode* m) {
  if (m->next == nullptr) return nullptr;
  const PolyNode term = TermView(e, c);
  PolyNode* product = nullptr;
  PolyMult(var, product, &term, m->next);
  return OwnedPoly(product);
}

void CollapseConstantTerm(PolyNode* t) {
  if (t->isNumber || t->exponent != 0 || !IsConstant(t->coefficient.poly)) return;
  PolyNode* constant = t->coefficient.poly;
  t->coefficient.number = constant->coefficient.number;
  t->isNumber = true;
  // The number now belongs to t, so the constant node is emptied before it is given back.
  constant->coefficient.number = nullptr;
  constant->isNumber = false;
  GivePolyNode(constant);
}

void WrapLevels(int levels, OwnedPoly& p) {
  for (int i = 0; i < levels; ++i) p.reset(MakeTerm(p.release(), 0));
}

void RunningRemainder::DropLeadingTermAndSubtract(OwnedPoly t) {
  const PolyNode* keptTail = nullptr;
  OwnedPoly ownedTail;
  if (owned_) {
    PolyNode* head = owned_.release();
    // The head is cut from its tail first, so that GivePoly takes back only the leading term.
    ownedTail.reset(head->next);
    head->next = nullptr;
    GivePoly(head);
  } else {
    keptTail = current_->next;
  }
  PolyNode* result = nullptr;
  if (ownedTail == nullptr && keptTail == nullptr) {
    // With no tail left and nothing subtracted, the remainder is the constant 0 rather than an
    // empty list.
    if (t == nullptr) {
      result = ConstantPoly(0).release();
    } else {
      PolyNegate(t.get());
      result = t.release();
    }
  } else if (t == nullptr) {
    // A borrowed tail is copied, so after any step the remainder owns its list.
    result = ownedTail ? ownedTail.release() : CopyPoly(keptTail);
  } else if (ownedTail) {
    PolyNode* subtrahend = t.release();
    PolyNode* minuend = ownedTail.release();
    PolySubBoth(result, subtrahend, minuend);
  } else {
    PolySub(result, t.get(), keptTail);
  }
  owned_.reset(result);
  current_ = result;
}

OwnedPoly RunningRemainder::Take() {
  if (!owned_) return OwnedPoly(CopyPoly(current_));
  current_ = nullptr;
  return std::move(owned_);
}

}  // namespace zandrel
