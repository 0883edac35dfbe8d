/*
 * Language values, each either a number or a numerator and denominator polynomial pair, are taken
 * from a pool and given back with their parts. ReleaseQuolyParts frees the parts and clears both
 * flags, so a record can be refilled, as SetValueToInteger does, or returned by GiveQuoly.
 */
#include "poly/quoly.h"

#include "memory/pools.h"

namespace zandrel {

namespace {

NodePool<Quoly, PoolKind::Quoly> quolyPool;

// Deep copy term by term: numbers get fresh records and coefficient polynomials are copied
// recursively. Because tail points at the last next field, the terms keep their order, and nil
// copies to nil.
PolyNode* CopyPoly(const PolyNode* p) {
  PolyNode* head = nullptr;
  PolyNode** tail = &head;
  for (; p != nullptr; p = p->next) {
    PolyNode* node = TakePolyNode();
    node->exponent = p->exponent;
    node->isNumber = p->isNumber;
    if (p->isNumber) {
      node->coefficient.number = NewNumber();
      NumCopy(*node->coefficient.number, *p->coefficient.number);
    } else {
      node->coefficient.poly = CopyPoly(p->coefficient.poly);
    }
    *tail = node;
    tail = &node->next;
  }
  return head;
}

}  // namespace

Quoly* TakeQuoly() { return quolyPool.Take(); }

void ReleaseQuolyParts(Quoly& q) {
  if (q.isNumber) {
    GiveNumber(q.numerator.number);
  } else {
    GivePoly(q.numerator.poly);
    GivePoly(q.denominator);
  }
  q.isNumber = false;
  q.isRational = false;
}

// Nil is ignored; afterwards the caller's pointer is nil.
void GiveQuoly(Quoly*& q) {
  if (q == nullptr) return;
  ReleaseQuolyParts(*q);
  quolyPool.Give(q);
  q = nullptr;
}

Quoly* NewNumberValue(Number* n) {
  Quoly* q = TakeQuoly();
  q->isNumber = true;
  q->numerator.number = n;
  return q;
}

Quoly* NewIntegerValue(int32_t v) {
  Number* n = NewNumber();
  NumSetInt(*n, v);
  return NewNumberValue(n);
}

void SetValueToInteger(Quoly& q, int32_t v) {
  ReleaseQuolyParts(q);
  q.isNumber = true;
  q.numerator.number = NewNumber();
  NumSetInt(*q.numerator.number, v);
}

Quoly* CopyValue(const Quoly& q) {
  Quoly* copy = TakeQuoly();
  copy->isNumber = q.isNumber;
  copy->isRational = q.isRational;
  if (q.isNumber) {
    copy->numerator.number = NewNumber();
    NumCopy(*copy->numerator.number, *q.numerator.number);
  } else {
    copy->numerator.poly = CopyPoly(q.numerator.poly);
    copy->denominator = CopyPoly(q.denominator);
  }
  return copy;
}

// A number value counts its number only; a polynomial value counts both numerator and denominator.
int64_t QuolySize(const Quoly& q) {
  if (q.isNumber) return kValueNodeBytes + NumberSize(*q.numerator.number);
  return kValueNodeBytes + PolySize(q.numerator.poly) + PolySize(q.denominator);
}

}  // namespace zandrel
