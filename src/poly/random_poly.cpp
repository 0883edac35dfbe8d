#include "poly/random_poly.h"

#include "core/errors.h"
#include "numbers/integer/random.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_vars.h"

namespace zandrel {

namespace {

// The level whose variable is the depth-th oldest, and that variable's degree bound.
int LevelOfDepth(int depth) { return PolyVarCount - depth + 1; }
int32_t DegreeBound(int depth) { return depth == 0 ? 0 : PolyVarAt(LevelOfDepth(depth))->modDegree; }

// A random polynomial in the `depth` oldest variables, its top list in the variable of that
// depth (a constant at depth 0); nil when it is zero. The terms x^e, e from the variable's
// degree bound - 1 down to 0, get random coefficients one depth down; MakeTerm keeps the list
// canonical (a lone exponent-0 polynomial becomes a wrapper, a constant stays a number).
OwnedPoly RandomAtDepth(int depth, int32_t top) {
  if (depth == 0) {
    const int32_t v = rand_integer3() % Modulus;
    return v == 0 ? nullptr : ConstantPoly(v);
  }
  OwnedPoly list;
  PolyNode* last = nullptr;
  for (int32_t e = top - 1; e >= 0; --e) {
    OwnedPoly c = RandomAtDepth(depth - 1, DegreeBound(depth - 1));
    if (c == nullptr) continue;
    PolyNode* term = MakeTerm(c.release(), e);
    if (last == nullptr) {
      list.reset(term);
    } else {
      last->next = term;
    }
    last = term;
  }
  return list;
}

// The polynomial of a level placed among all the levels: one wrapper per newer level (a constant
// stays as it is).
OwnedPoly PlaceAtLevel(OwnedPoly p, int level) {
  for (int k = 1; k < level; ++k) p.reset(MakeTerm(p.release(), 0));
  return p;
}

OwnedPoly ZeroIfNil(OwnedPoly p) { return p != nullptr ? std::move(p) : ConstantPoly(0); }

}  // namespace

OwnedPoly RandomPolynomial(int depth) {
  if (depth == 0) return ZeroIfNil(RandomAtDepth(0, 0));
  return PlaceAtLevel(ZeroIfNil(RandomAtDepth(depth, DegreeBound(depth))), LevelOfDepth(depth));
}

OwnedPoly RandomMonicPolynomial(int level, int32_t degree) {
  const PolyVar* var = PolyVarAt(level);
  if (var->modPoly == nullptr) {
    InternalError(true, " random_poly, pt mix up.");
    return nullptr;
  }
  const int depth = PolyVarCount - level + 1;
  OwnedPoly lower = RandomAtDepth(depth, degree);
  PolyNode* lead = MakeTerm(ConstantPoly(1).release(), degree);
  lead->next = lower.release();
  // A lone exponent-0 polynomial left behind the leading term is a coefficient, not a wrapper:
  // both are the same node, so the list is canonical as it stands.
  return PlaceAtLevel(OwnedPoly(lead), level);
}

}  // namespace zandrel
