// Polynomial nodes and the canonical form every polynomial routine keeps.
//
// A polynomial is a list of terms in one variable, in strictly decreasing exponent order; each
// term's coefficient is a Number (isNumber) or a polynomial in the next older variable. The list
// at the top is in the newest variable (level 1); the level of a list is the depth at which it is
// reached and is stored nowhere. Canonical form:
//  - a number node has exponent 0; it is a whole constant, or the last term of its list (with
//    Laurent polynomials it may be followed by terms of negative exponent);
//  - a constant is one number node, never wrapped in exponent-0 nodes;
//  - zero is the constant 0; no longer list has a zero coefficient;
//  - a polynomial that does not involve its level's variable is one exponent-0 "wrapper" node
//    whose coefficient is that polynomial; a wrapper never holds a constant.
// Because the form is unique, equal polynomials have equal node structures.
#pragma once

#include <cstdint>
#include <memory>

#include "numbers/integer/number.h"

namespace zandrel {

// The fields are laid out references first, so that a node takes 24 bytes.
struct PolyNode {
  PolyNode* next;
  union {
    Number* number;
    PolyNode* poly;
  } coefficient;
  int32_t exponent;
  bool isNumber;  // the coefficient is a Number; otherwise a polynomial one level down
};
static_assert(sizeof(PolyNode) == 24, "a polynomial node is three words");

PolyNode* TakePolyNode();
// Puts `count` fresh nodes on the free list (at start-up).
void SeedPolyPool(int32_t count);
// Gives back one node alone (its coefficient is the caller's).
void GivePolyNode(PolyNode* node);
// Gives back a polynomial with all its coefficients; p becomes nil.
void GivePoly(PolyNode*& p);
inline void FreePoly(PolyNode*& p) { GivePoly(p); }

// A polynomial owned by a scope, or by a value under construction; given back with its
// coefficients unless released to an owner first.
struct PolyRelease {
  void operator()(PolyNode* p) const { GivePoly(p); }
};
using OwnedPoly = std::unique_ptr<PolyNode, PolyRelease>;

// Runs an in-place polynomial routine on an owned polynomial; whatever the routine leaves in its
// reference (the result, or after a failure the old value or nil) stays owned.
template <typename Update>
void UpdateOwned(OwnedPoly& owner, Update update) {
  PolyNode* p = owner.release();
  struct Reown {
    OwnedPoly& owner;
    PolyNode*& p;
    ~Reown() { owner.reset(p); }
  } reown{owner, p};
  update(p);
}

// The constant polynomial holding n.
OwnedPoly ConstantPoly(NumberRecord n);
// The constant k in the current ground ring (a reduced word in word mode).
OwnedPoly ConstantPoly(int32_t k);
// p := the constant k; p's old value is given back.
void MakeConstPoly(PolyNode*& p, int32_t k);
// The polynomial of the level-k variable: k - 1 wrappers, then x^1 with coefficient 1.
OwnedPoly VarPoly(int level);
void MakeVarPoly(int level, PolyNode*& p);
// c * v^e for the variable v of the current level; c is taken over. For e = 0 and a constant c
// the result is c itself.
PolyNode* MakeTerm(PolyNode* c, int32_t e);
// A deep copy, numbers included.
PolyNode* CopyPoly(const PolyNode* src);
inline void CopyPoly(PolyNode*& dst, const PolyNode* src) {
  PolyNode* copy = CopyPoly(src);
  GivePoly(dst);
  dst = copy;
}

// ---- Small queries ------------------------------------------------------------------------------

inline bool IsConstant(const PolyNode* p) { return p->isNumber && p->next == nullptr; }
bool NodeIsZeroNumber(const PolyNode* p);
bool PolyIsZero(const PolyNode* p);
bool PolyIsOne(const PolyNode* p);
bool PolyIsMinusOne(const PolyNode* p);
// Structural equality, numbers compared in the current ground ring...
bool PolyEqual(const PolyNode* a, const PolyNode* b);
// ...or by their digits whatever the mode.
bool PolyEqualRational(const PolyNode* a, const PolyNode* b);
// a = -b, by structure: the same terms with opposite numbers.
bool PolyEqualNeg(const PolyNode* a, const PolyNode* b);
// The number reached by following the first term at every level.
inline const Number& LeadingNumber(const PolyNode* p) {
  while (!p->isNumber) p = p->coefficient.poly;
  return *p->coefficient.number;
}
// 0 for a constant; otherwise the degree of the first variable the polynomial involves.
int32_t clean_degree(const PolyNode* p);
// Whether the first list that involves its variable (level counts the wrappers skipped) has only
// constant coefficients: the polynomial is univariate there.
bool all_coefs_numb(int& level, const PolyNode* p);

// ---- Size measures ------------------------------------------------------------------------------

int32_t TermCount(const PolyNode* p);
// The same, stopping once the count exceeds limit.
int32_t TermCountUpTo(int32_t limit, const PolyNode* p);
// Capped recursive measures for method choices; each stops early once past its cap.
int32_t LeafCount60(const PolyNode* p);     // number nodes, stops past 60
int32_t NodeCount17(const PolyNode* p);     // all nodes, stops past 17
int32_t WeightedSize(const PolyNode* p);    // exponents plus numbers, stops past 100, at most 200
int32_t NodeCount800(const PolyNode* p);    // all nodes, stops past 800, at most 1600
int32_t NodeCountBig(const PolyNode* p);    // all nodes, stops past 256000

// The term count of p's outer list when its exponent span (first minus `lowest`, the last
// exponent) is at most 6 times the count, else minus the count. `univariate` (in and out) stays
// set only when the special univariate product over a finite field may be used (see the source).
int32_t TermProfile(bool& univariate, int32_t& lowest, const PolyNode* p);

// Bytes charged for polynomials by the memory accounting.
int64_t PolySize(const PolyNode* p);

// ---- Exponents ----------------------------------------------------------------------------------

// a + b, and a * b, for exponents; a result outside the 32-bit range is error 32.
int32_t ExponentSum(int64_t a, int64_t b);
int32_t ExponentProduct(int64_t a, int64_t b);

}  // namespace zandrel
