#include "poly/poly_node.h"

#include "memory/pools.h"
#include "numbers/ground_ring.h"

namespace zandrel {

namespace {
NodePool<PolyNode, PoolKind::Poly> polyPool;
}

PolyNode* TakePolyNode() { return polyPool.Take(); }

void GivePoly(PolyNode*& p) {
  while (p != nullptr) {
    PolyNode* next = p->next;
    if (p->isNumber) {
      GiveNumber(p->coefficient.number);
    } else {
      GivePoly(p->coefficient.poly);
    }
    polyPool.Give(p);
    p = next;
  }
}

Number* NewNumber() { return TakeNumber(); }

void GiveNumber(Number*& n) {
  if (n == nullptr) return;
  NumRelease(*n);
  GiveNumberRecord(n);
  n = nullptr;
}

PolyNode* ConstantPoly(Number* n) {
  PolyNode* p = TakePolyNode();
  p->isNumber = true;
  p->coefficient.number = n;
  return p;
}

int64_t NumberSize(const Number& n) {
  return WordMode ? kNumberRecordBytes : int64_t{n.count} * kDigitNodeBytes + kNumberRecordBytes;
}

int64_t PolySize(const PolyNode* p) {
  int64_t size = 0;
  for (; p != nullptr; p = p->next) {
    size += kPolyNodeBytes + (p->isNumber ? NumberSize(*p->coefficient.number) : PolySize(p->coefficient.poly));
  }
  return size;
}

}  // namespace zandrel
