#include "value/quoly.h"

#include <utility>

#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

NodePool<Quoly, PoolKind::Quoly> quolyPool;

// dst := a copy of p, for an empty dst that has an owner. Each node is linked into dst as soon as
// it is taken and a coefficient is set only once it is whole, so that a copy abandoned half-way
// (the heap ran out) is a shorter polynomial, which its owner gives back like any other.
void CopyPolyInto(PolyNode*& dst, const PolyNode* p) {
  PolyNode** tail = &dst;
  for (; p != nullptr; p = p->next) {
    PolyNode* node = TakePolyNode();
    *tail = node;
    tail = &node->next;
    node->exponent = p->exponent;
    if (p->isNumber) {
      node->coefficient.number = CopyNumberRecord(*p->coefficient.number).release();
      node->isNumber = true;
    } else {
      CopyPolyInto(node->coefficient.poly, p->coefficient.poly);
    }
  }
}

NumberRecord IntegerRecord(int32_t v) {
  NumberRecord n = NewNumberRecord();
  NumSetInt(*n, v);
  return n;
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

Quoly* NewNumberValue(NumberRecord n) {
  Quoly* q = TakeQuoly();
  q->isNumber = true;
  q->numerator.number = n.release();
  return q;
}

Quoly* NewNumberValue(Number* n) { return NewNumberValue(NumberRecord(n)); }

void SwapValueParts(Quoly& a, Quoly& b) {
  std::swap(a.isNumber, b.isNumber);
  std::swap(a.isRational, b.isRational);
  std::swap(a.numerator, b.numerator);
  std::swap(a.denominator, b.denominator);
}

Quoly* NewIntegerValue(int32_t v) { return NewNumberValue(IntegerRecord(v)); }

void SetValueToNumber(Quoly& q, NumberRecord n) {
  ReleaseQuolyParts(q);
  q.isNumber = true;
  q.numerator.number = n.release();
}

void SetValueToInteger(Quoly& q, int32_t v) {
  ReleaseQuolyParts(q);
  SetValueToNumber(q, IntegerRecord(v));
}

Quoly* CopyValue(const Quoly& q) {
  Value copy(TakeQuoly());
  if (q.isNumber) {
    copy->numerator.number = CopyNumberRecord(*q.numerator.number).release();
    copy->isNumber = true;
  } else {
    CopyPolyInto(copy->numerator.poly, q.numerator.poly);
    CopyPolyInto(copy->denominator, q.denominator);
  }
  copy->isRational = q.isRational;
  return copy.release();
}

Value RingIntegerValue(int64_t v) {
  NumberRecord n = NewNumberRecord();
  if (!WordMode) {
    NumSetInt64(*n, v);
  } else if (ModularRing) {
    const int64_t r = v % Modulus;
    n->word = static_cast<int32_t>(r < 0 ? r + Modulus : r);
  } else {
    n->word = static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  return NumberValue(std::move(n));
}

int64_t QuolySize(const Quoly& q) {
  if (q.isNumber) return kValueNodeBytes + NumberSize(*q.numerator.number);
  return kValueNodeBytes + PolySize(q.numerator.poly) + PolySize(q.denominator);
}

}  // namespace zandrel
