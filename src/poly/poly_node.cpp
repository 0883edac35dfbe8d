#include "poly/poly_node.h"

#include "memory/pools.h"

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

OwnedPoly ConstantPoly(NumberRecord n) {
  OwnedPoly p(TakePolyNode());
  p->isNumber = true;
  p->coefficient.number = n.release();
  return p;
}

int64_t PolySize(const PolyNode* p) {
  int64_t size = 0;
  for (; p != nullptr; p = p->next) {
    size += kPolyNodeBytes + (p->isNumber ? NumberSize(*p->coefficient.number) : PolySize(p->coefficient.poly));
  }
  return size;
}

}  // namespace zandrel
