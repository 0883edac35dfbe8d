// A polynomial list under construction, built by appending terms in decreasing exponent order.
// An abandoned list is given back.
#pragma once

#include <utility>

#include "poly/poly_coef.h"
#include "poly/poly_node.h"

namespace zandrel {

class TermList {
 public:
  TermList() = default;
  TermList(const TermList&) = delete;
  TermList& operator=(const TermList&) = delete;
  ~TermList() { GivePoly(head_); }

  // Appends a detached term (taken).
  void Append(PolyNode* term) {
    *tail_ = term;
    tail_ = &term->next;
  }
  // Appends c * v^e for a coefficient polynomial c (taken): nothing when c is zero, a number node
  // when e is 0 and c is a constant.
  void AppendCoefficient(PolyNode* c, int32_t e) {
    if (PolyIsZero(c)) return GivePoly(c);
    Append(MakeTerm(c, e));
  }
  // Appends a number node holding n (taken), unless n is zero.
  void AppendNumber(NumberRecord n) {
    if (CoefIsZero(*n)) return;
    Append(ConstantPoly(std::move(n)).release());
  }
  bool Empty() const { return head_ == nullptr; }
  // The finished list; an empty one is the constant 0.
  PolyNode* Finish() {
    if (head_ == nullptr) return ConstantPoly(0).release();
    tail_ = &head_;
    return std::exchange(head_, nullptr);
  }

 private:
  PolyNode* head_ = nullptr;
  PolyNode** tail_ = &head_;
};

}  // namespace zandrel
