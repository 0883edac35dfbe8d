/*
 * Manages the single pool of polynomial nodes, and builds, copies, frees, compares and measures
 * node lists in the canonical form. Every node is taken from and given back to one pool, and
 * GivePoly frees a whole tree, numbers included. Builders hold partial results in OwnedPoly, so a
 * failure midway gives the taken nodes back. The size measures share one recursive template that
 * stops once its count passes a cap. Exponent arithmetic reports error 32 when a result leaves the
 * 32-bit range.
 */
#include "poly/poly_node.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/errors.h"
#include "core/settings.h"
#include "memory/pools.h"
#include "numbers/kernels/radix.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_coef.h"

namespace zandrel {

namespace {
NodePool<PolyNode, PoolKind::Poly> polyPool;
}

PolyNode* TakePolyNode() { return polyPool.Take(); }

void GivePolyNode(PolyNode* node) { polyPool.Give(node); }

// All count nodes are taken first, chained through next, so that no node is handed out twice. Then
// all of them go back to the pool. std::exchange reads next before each node is given.
void SeedPolyPool(int32_t count) {
  PolyNode* fresh = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    PolyNode* node = polyPool.Take();
    node->next = fresh;
    fresh = node;
  }
  while (fresh != nullptr) polyPool.Give(std::exchange(fresh, fresh->next));
}

// Iterative along the list and recursive down the coefficients. next is saved before the node is
// given back. The loop ends only when p is nil, which leaves the caller's pointer nil.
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

OwnedPoly ConstantPoly(int32_t k) {
  NumberRecord n = NewNumberRecord();
  CoefSetInt(*n, k);
  return ConstantPoly(std::move(n));
}

void MakeConstPoly(PolyNode*& p, int32_t k) {
  OwnedPoly constant = ConstantPoly(k);
  GivePoly(p);
  p = constant.release();
}

// For level 3, the term v^1 with coefficient 1 is built first, then wrapped twice. The outermost
// wrapper is the level-1 list.
OwnedPoly VarPoly(int level) {
  OwnedPoly p(TakePolyNode());
  p->exponent = 1;
  p->coefficient.poly = ConstantPoly(1).release();
  for (int k = 1; k < level; ++k) {
    OwnedPoly wrapper(TakePolyNode());
    wrapper->coefficient.poly = p.release();
    p = std::move(wrapper);
  }
  return p;
}

void MakeVarPoly(int level, PolyNode*& p) {
  OwnedPoly v = VarPoly(level);
  GivePoly(p);
  p = v.release();
}

// When e is 0 and c is a constant, c is returned as it is, because canonical form never wraps a
// constant. Otherwise c is owned while the new node is taken, so it is given back if that step
// fails.
PolyNode* MakeTerm(PolyNode* c, int32_t e) {
  if (e == 0 && IsConstant(c)) return c;
  OwnedPoly owned(c);
  PolyNode* term = TakePolyNode();
  term->exponent = e;
  term->coefficient.poly = owned.release();
  return term;
}

// tail points at the link to fill next. Each node is linked under head before its coefficient is
// copied, so a copy that fails midway leaves everything taken reachable from head and freed.
PolyNode* CopyPoly(const PolyNode* src) {
  OwnedPoly head;
  PolyNode** tail = nullptr;
  for (; src != nullptr; src = src->next) {
    PolyNode* node = TakePolyNode();
    if (tail == nullptr) {
      head.reset(node);
    } else {
      *tail = node;
    }
    tail = &node->next;
    node->exponent = src->exponent;
    node->isNumber = src->isNumber;
    if (src->isNumber) {
      node->coefficient.number = CopyNumberRecord(*src->coefficient.number).release();
    } else {
      node->coefficient.poly = CopyPoly(src->coefficient.poly);
    }
  }
  return head.release();
}

// ---- Small queries ------------------------------------------------------------------------------

bool NodeIsZeroNumber(const PolyNode* p) { return p->isNumber && CoefIsZero(*p->coefficient.number); }

bool PolyIsZero(const PolyNode* p) { return IsConstant(p) && CoefIsZero(*p->coefficient.number); }

bool PolyIsOne(const PolyNode* p) {
  if (!IsConstant(p)) return false;
  const Number& n = *p->coefficient.number;
  return WordMode ? n.word == 1 : n.count == 1 && n.digits[0] == 1;
}

bool PolyIsMinusOne(const PolyNode* p) {
  if (!IsConstant(p)) return false;
  const Number& n = *p->coefficient.number;
  if (!WordMode) return n.count == 1 && n.digits[0] == -1;
  if (FiniteField) return n.word == 1;
  // Reduced words lie in 0..m-1 over Z/m, so -1 is stored as Modulus - 1.
  return ModularRing ? n.word == Modulus - 1 : n.word == -1;
}

namespace {

// Walks both lists in lockstep. They are equal only if both end together, so a proper prefix never
// matches. The canonical form makes structural equality value equality.
template <bool (*Equal)(const Number&, const Number&)>
bool PolyEqualBy(const PolyNode* a, const PolyNode* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    if (a->isNumber != b->isNumber || a->exponent != b->exponent) return false;
    if (a->isNumber ? !Equal(*a->coefficient.number, *b->coefficient.number)
                    : !PolyEqualBy<Equal>(a->coefficient.poly, b->coefficient.poly)) {
      return false;
    }
  }
  return a == nullptr && b == nullptr;
}

}  // namespace

bool PolyEqual(const PolyNode* a, const PolyNode* b) { return PolyEqualBy<NumEqual>(a, b); }

bool PolyEqualRational(const PolyNode* a, const PolyNode* b) { return PolyEqualBy<NumEqualRational>(a, b); }

bool PolyEqualNeg(const PolyNode* a, const PolyNode* b) { return PolyEqualBy<NumEqualNeg>(a, b); }

// Skips exponent-0 wrappers. A number under a wrapper breaks the canonical form, so it is reported
// and 0 is returned.
int32_t clean_degree(const PolyNode* p) {
  if (p->isNumber) return 0;
  while (p->exponent == 0) {
    p = p->coefficient.poly;
    if (p->isNumber) {
      InternalErrorMessage("bad number node in clean_degree");
      return 0;
    }
  }
  return p->exponent;
}

// Descends only through wrappers that are the sole term of their list, counting one level for
// each.
bool all_coefs_numb(int& level, const PolyNode* p) {
  while (!p->isNumber && p->exponent == 0 && p->next == nullptr) {
    p = p->coefficient.poly;
    ++level;
  }
  if (p->isNumber) {
    InternalErrorMessage("bad number node in all_coefs_numb");
    return false;
  }
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber && !IsConstant(p->coefficient.poly)) return false;
  }
  return true;
}

// ---- Size measures ------------------------------------------------------------------------------

int32_t TermCount(const PolyNode* p) { return TermCountUpTo(std::numeric_limits<int32_t>::max() - 1, p); }

// The cap is tested before each term, so the result is at most limit + 1. For example, limit 3 on
// ten terms gives 4.
int32_t TermCountUpTo(int32_t limit, const PolyNode* p) {
  int32_t count = 0;
  for (; p != nullptr && count <= limit; p = p->next) ++count;
  return count;
}

namespace {

// Adds the measure of p to count, term by term, until count passes cap: NumberWeight for each
// number node, and for each other term 1 when nodes are counted and its exponent when exponents
// are, before its coefficient is measured.
template <int32_t NumberWeight, bool CountExponents, bool CountNodes>
void Measure(const PolyNode* p, int32_t cap, int32_t& count) {
  // The cap is tested only between terms, so one term can push count past cap. With exponents
  // counted, cap 100 and count 99 followed by exponent 500 gives about 600, which WeightedSize
  // clamps to 200.
  for (; p != nullptr && count <= cap; p = p->next) {
    if (p->isNumber) {
      count += NumberWeight;
      continue;
    }
    if (CountNodes) ++count;
    // Negative exponents count as 0, so a Laurent term never lowers the measure.
    if (CountExponents) count += std::max(p->exponent, 0);
    Measure<NumberWeight, CountExponents, CountNodes>(p->coefficient.poly, cap, count);
  }
}

int32_t CountNodesUpTo(const PolyNode* p, int32_t cap) {
  int32_t count = 0;
  Measure<1, false, true>(p, cap, count);
  return count;
}

}  // namespace

int32_t LeafCount60(const PolyNode* p) {
  int32_t count = 0;
  Measure<1, false, false>(p, 60, count);
  return count;
}

int32_t NodeCount17(const PolyNode* p) { return CountNodesUpTo(p, 17); }

int32_t WeightedSize(const PolyNode* p) {
  int32_t count = 0;
  Measure<1, true, false>(p, 100, count);
  return std::min(count, 200);
}

int32_t NodeCount800(const PolyNode* p) { return std::min(CountNodesUpTo(p, 800), 1600); }

int32_t NodeCountBig(const PolyNode* p) { return CountNodesUpTo(p, 256000); }

// Terms run in decreasing exponent order, so lowest ends as the last and smallest exponent.
// univariate is only ever cleared, which lets a caller AND it over both operands.
int32_t TermProfile(bool& univariate, int32_t& lowest, const PolyNode* p) {
  int32_t count = 0;
  bool constantCoefficients = true;
  const int32_t first = p->exponent;
  for (; p != nullptr; p = p->next) {
    ++count;
    lowest = p->exponent;
    if (!p->isNumber && !IsConstant(p->coefficient.poly)) constantCoefficients = false;
  }
  univariate = univariate && ModularRing && WordMode && constantCoefficients && lowest >= 0;
  // The span is taken in 64 bits so that 32-bit exponents of opposite sign cannot overflow. Three
  // terms from 20 down to 0 have a span of 20, which is more than 18, so the result is -3.
  return int64_t{first} - lowest <= 6 * int64_t{count} ? count : -count;
}

int64_t PolySize(const PolyNode* p) {
  int64_t size = 0;
  for (; p != nullptr; p = p->next) {
    size += kPolyNodeBytes + (p->isNumber ? NumberSize(*p->coefficient.number) : PolySize(p->coefficient.poly));
  }
  return size;
}

// ---- Exponents ----------------------------------------------------------------------------------

namespace {

int32_t CheckedExponent(int64_t e) {
  if (e > std::numeric_limits<int32_t>::max() || e < std::numeric_limits<int32_t>::min()) ReportError(32);
  return static_cast<int32_t>(e);
}

}  // namespace

int32_t ExponentSum(int64_t a, int64_t b) { return CheckedExponent(a + b); }

// Two int64 operands can overflow 64 bits, so the product is formed in 128 bits before the range
// check.
int32_t ExponentProduct(int64_t a, int64_t b) {
  const Int128 product = static_cast<Int128>(a) * b;
  if (product > std::numeric_limits<int32_t>::max() || product < std::numeric_limits<int32_t>::min()) ReportError(32);
  return static_cast<int32_t>(product);
}

}  // namespace zandrel
