// Interim univariate gcd, replaced by the dense kernels.
#include "core/errors.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_divide.h"
#include "poly/poly_gcd.h"

namespace zandrel {

// Euclid's algorithm: x starts as the operand of lower degree, and each pass replaces the pair by
// (x, y mod x), so the loop ends with y as the last nonzero remainder.
void basic_poly_gcd(PolyVar*, bool monic, PolyNode*& g, const PolyNode* a, const PolyNode* b) {
  OwnedPoly x(CopyPoly(a)), y(CopyPoly(b));
  if (LevelDegree(x.get()) > LevelDegree(y.get())) std::swap(x, y);
  while (!PolyIsZero(x.get())) {
    PolyNode* rem = nullptr;
    PolyNode* quo = nullptr;
    UniDivRem(false, rem, quo, x.get(), y.get());
    GivePoly(quo);
    y = std::move(x);
    x.reset(rem);
  }
  // A constant gcd means the operands are coprime, so it is given as 1.
  if (IsConstant(y.get())) y = ConstantPoly(1);
  if (monic) UpdateOwned(y, MakeMonic);
  GivePoly(g);
  g = y.release();
}

void egcd_polys(PolyNode*&, PolyNode*&, PolyNode*&, const PolyNode*, const PolyNode*) { ReportNotImplemented(); }

}  // namespace zandrel
