#include "value/quoly.h"

#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

NodePool<Quoly, PoolKind::Quoly> quolyPool;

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

void GiveQuoly(Quoly*& q) {
  if (q == nullptr) return;
  if (q->recorded) DropFixRecords(*q);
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

Value RingIntegerValue(int64_t v) {
  Value value(NewNumberValue(NewNumber()));
  Number& n = *value->numerator.number;
  if (!WordMode) {
    NumSetInt64(n, v);
  } else if (ModularRing) {
    const int64_t r = v % Modulus;
    n.word = static_cast<int32_t>(r < 0 ? r + Modulus : r);
  } else {
    n.word = static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  return value;
}

int64_t QuolySize(const Quoly& q) {
  if (q.isNumber) return kValueNodeBytes + NumberSize(*q.numerator.number);
  return kValueNodeBytes + PolySize(q.numerator.poly) + PolySize(q.denominator);
}

}  // namespace zandrel
