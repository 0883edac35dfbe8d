// Square-free decomposition and factorisation over finite fields (see factor_field.h).
//
// Univariate polynomials over Z/p with number coefficients, factored over Z/p itself, go by the
// dense kernels of factor_dense.h; everything else (GF(2^n), coefficients in the field levels,
// multivariate square-free decompositions) by the polynomial routines on the lists. Both give the
// same lists: the square-free factors in the order of the modular method, and for each of them its
// irreducible factors by increasing degree, those of one degree in the order of their
// coefficients from the top down (the equal-degree step finds them in a random order).
#include "poly/factor_field.h"

#include <gmp.h>

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/interrupt.h"
#include "numbers/integer/random.h"
#include "numbers/ring/finite_field.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/dense_lists.h"
#include "poly/divide_terms.h"
#include "poly/gcd_helpers.h"
#include "poly/factor_dense.h"
#include "poly/poly_arith.h"
#include "poly/poly_divide.h"
#include "poly/poly_gcd.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "poly/power_mod.h"
#include "poly/random_poly.h"

namespace zandrel {

namespace {

// Failed equal-degree trials in a row after which the coefficient ring is taken to be no field;
// over a field each trial fails with probability about 1/2.
constexpr int kSplitTrials = 64;

// ---- Polynomials at the top level ------------------------------------------------------------------

// The list of p's main variable (p's wrappers skipped).
const PolyNode* MainList(const PolyNode* p) {
  for (int k = MainLevel(p); k > 1; --k) p = p->coefficient.poly;
  return p;
}

int32_t MainDegree(const PolyNode* p) { return IsConstant(p) ? 0 : Degree(MainList(p)); }

OwnedPoly Copy(const PolyNode* p) { return OwnedPoly(CopyPoly(p)); }

OwnedPoly Product(const PolyNode* a, const PolyNode* b) {
  PolyNode* out = nullptr;
  PolyMult(PolyVarList, out, a, b);
  return OwnedPoly(out);
}

OwnedPoly Difference(const PolyNode* a, const PolyNode* b) {  // a - b
  PolyNode* out = nullptr;
  PolySub(out, b, a);
  return OwnedPoly(out);
}

OwnedPoly Remainder(const PolyNode* a, const PolyNode* m) {
  PolyNode* out = nullptr;
  PolyQuoRem('|', PolyVarList, out, m, a);
  return OwnedPoly(out);
}

OwnedPoly Gcd(const PolyNode* a, const PolyNode* b) {
  PolyNode* g = nullptr;
  PolyGcdEntry(g, a, b);
  return OwnedPoly(g);
}

// a / b for a non-constant b that divides a.
OwnedPoly ExactQuotient(const PolyNode* a, const PolyNode* b) {
  bool failed = false;
  PolyNode* q = nullptr;
  poly_divide(failed, PolyVarList, q, b, a);
  OwnedPoly quotient(q);
  if (failed) InternalError(true, " inexact division in factoring.");
  return quotient;
}

// p / c for a constant or a polynomial c dividing p.
OwnedPoly DividedBy(const PolyNode* p, const PolyNode* c) {
  if (!IsConstant(c)) return ExactQuotient(p, c);
  PolyNode* out = nullptr;
  PolyQuot(out, c, p);
  return OwnedPoly(out);
}

// Whether a gcd g of polynomials at `level` is a unit: a number, or an element of the field levels
// (it does not involve the variable of the level).
bool IsUnitGcd(const PolyNode* g, int level) { return IsConstant(g) || MainLevel(g) > level; }

// The derivative in the variable of p's main level.
OwnedPoly MainDerivative(const PolyNode* p) {
  const int level = MainLevel(p);
  OwnedPoly d = Copy(MainList(p));
  UpdateOwned(d, [](PolyNode*& list) { PolyDerivative(1, list); });
  if (!IsConstant(d.get())) WrapLevels(level - 1, d);
  return d;
}

// The polynomial of the level's variable raised to e.
OwnedPoly VariablePower(int level, int32_t e) {
  if (e == 0) return ConstantPoly(1);
  OwnedPoly x = VarPoly(level);
  if (e != 1) UpdateOwned(x, [e](PolyNode*& p) { PolyPower(PolyVarList, e, p); });
  return x;
}

// The inverse of a non-zero element c of the coefficient field: a number's inverse in the ground
// ring, or c^(q - 2) in the field of the field levels.
OwnedPoly FieldInverseOf(const PolyNode* c) {
  if (IsConstant(c)) {
    const int32_t w = c->coefficient.number->word;
    if (w == 0) ReportError(22);
    return ConstantPoly(FiniteField ? FieldInverse(w) : CheckedInverse(w));
  }
  BigInt e;
  order_of_field(-1, true, e.v);
  mpz_sub_ui(e.v, e.v, 2);
  OwnedPoly inverse = Copy(c);
  UpdateOwned(inverse, [&](PolyNode*& p) { PolyPowerModulo(e.v, nullptr, p); });
  return inverse;
}

// The leading coefficient of p in its main variable, at the top level.
OwnedPoly LeadingCoefficient(const PolyNode* p) {
  const PolyNode* list = MainList(p);
  if (list->isNumber) return ConstantPoly(CopyNumberRecord(*list->coefficient.number));
  OwnedPoly c = Copy(list->coefficient.poly);
  if (!IsConstant(c.get())) WrapLevels(MainLevel(p), c);
  return c;
}

// ---- Between the lists and the dense kernels ----------------------------------------------------

// Whether the dense kernels apply to p: Z/p with p prime (no GF(2^n)), number coefficients at
// p's main level, whose variable has no modding polynomial.
bool DenseApplies(const PolyNode* p) {
  if (!WordMode || !ModularRing || FiniteField || !ModulusIsPrime || IsConstant(p)) return false;
  if (PolyVarAt(MainLevel(p))->modPoly != nullptr) return false;
  for (const PolyNode* t = MainList(p); t != nullptr; t = t->next) {
    if (t->exponent < 0 || (!t->isNumber && !IsConstant(t->coefficient.poly))) return false;
  }
  return true;
}

uint32_t Prime() { return static_cast<uint32_t>(Modulus); }

// ---- Order of factors of one degree -------------------------------------------------------------

// Compares two lists from the top term down: a missing term is a zero coefficient, numbers are
// compared as words, polynomial coefficients recursively. Negative: a comes first.
int CompareTopDown(const PolyNode* a, const PolyNode* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    if (a->exponent != b->exponent) return a->exponent > b->exponent ? 1 : -1;
    if (a->isNumber != b->isNumber) return a->isNumber ? -1 : 1;
    if (a->isNumber) {
      const uint32_t x = static_cast<uint32_t>(a->coefficient.number->word);
      const uint32_t y = static_cast<uint32_t>(b->coefficient.number->word);
      if (x != y) return x < y ? -1 : 1;
    } else if (const int c = CompareTopDown(a->coefficient.poly, b->coefficient.poly); c != 0) {
      return c;
    }
  }
  if (a == nullptr && b == nullptr) return 0;
  return a == nullptr ? -1 : 1;
}

// ---- Square-free decomposition ------------------------------------------------------------------

// The c-th root of a c-th power p (c the characteristic): exponents of the main list divided by c,
// coefficients replaced by their roots.
OwnedPoly CharacteristicRoot(const PolyNode* p, int32_t c) {
  const int level = MainLevel(p);
  OwnedPoly sum = ConstantPoly(0);
  for (const PolyNode* t = MainList(p); t != nullptr; t = t->next) {
    OwnedPoly coefficient;
    if (t->isNumber || IsConstant(t->coefficient.poly)) {
      const int32_t w = (t->isNumber ? t->coefficient.number : t->coefficient.poly->coefficient.number)->word;
      coefficient = ConstantPoly(FiniteField ? FieldSqrt(w) : w);
    } else {
      if (FiniteField) ReportError(308);
      OwnedPoly element = Copy(t->coefficient.poly);
      WrapLevels(level, element);
      if (!IsFieldLevel(MainLevel(element.get()))) ReportError(352);
      coefficient = FieldRoot(element.get());
    }
    OwnedPoly term = Product(coefficient.get(), VariablePower(level, t->exponent / c).get());
    PolyNode* total = nullptr;
    PolyAdd(total, sum.get(), term.get());
    sum.reset(total);
  }
  return sum;
}

int32_t Characteristic() { return FiniteField ? 2 : Modulus; }

// The modular method on the lists; new factors go in front of `front`.
void ModularSquareFree(FactorList& front, OwnedPoly f) {
  const int32_t c = Characteristic();
  int32_t multiplier = 1;
  FactorList found;
  const int level = MainLevel(f.get());
  while (MainDegree(f.get()) > 0) {
    CheckInterrupt();
    OwnedPoly d = MainDerivative(f.get());
    if (!PolyIsZero(d.get())) {
      OwnedPoly g = Gcd(f.get(), d.get());
      if (IsUnitGcd(g.get(), level)) g = ConstantPoly(1);
      OwnedPoly w = IsConstant(g.get()) ? Copy(f.get()) : ExactQuotient(f.get(), g.get());
      int32_t i = 0;
      while (MainDegree(w.get()) > 0) {
        if ((i + 1) % c == 0) {
          g = DividedBy(g.get(), w.get());
          i += 2;
        } else {
          i += 1;
        }
        OwnedPoly y = Gcd(g.get(), w.get());
        if (IsUnitGcd(y.get(), level)) y = ConstantPoly(1);
        if (!IsConstant(y.get())) w = ExactQuotient(w.get(), y.get());
        if (MainDegree(w.get()) >= 1) found.push_back({std::move(w), i * multiplier});
        w = std::move(y);
        if (!IsConstant(w.get())) g = ExactQuotient(g.get(), w.get());
      }
      f = std::move(g);
    }
    f = IsConstant(f.get()) ? std::move(f) : CharacteristicRoot(f.get(), c);
    multiplier *= c;
  }
  for (auto it = found.rbegin(); it != found.rend(); ++it) front.push_back(std::move(*it));
}

void DenseModularSquareFree(FactorList& front, const PolyNode* f) {
  const int wrappers = MainLevel(f) - 1;
  for (DenseFactor& factor : DenseSquareFree(Prime(), ToDense(MainList(f)))) {
    front.push_back({FromDenseAtLevel(factor.poly, wrappers), factor.count});
  }
}

// Yun's method over the rationals; the list ends ordered by decreasing multiplicity.
void YunSquareFree(FactorList& front, OwnedPoly p) {
  FactorList found;
  OwnedPoly d = MainDerivative(p.get());
  OwnedPoly g = Gcd(p.get(), d.get());
  if (IsConstant(g.get())) {
    front.push_back({std::move(p), 1});
    return;
  }
  OwnedPoly w = ExactQuotient(p.get(), g.get());
  OwnedPoly y = ExactQuotient(d.get(), g.get());
  int32_t i = 0;
  OwnedPoly z = Difference(y.get(), MainDerivative(w.get()).get());
  while (!PolyIsZero(z.get())) {
    CheckInterrupt();
    OwnedPoly h = IsConstant(z.get()) ? ConstantPoly(1) : Gcd(z.get(), w.get());
    ++i;
    if (!IsConstant(h.get())) {
      w = ExactQuotient(w.get(), h.get());
      y = ExactQuotient(z.get(), h.get());
      found.push_back({std::move(h), i});
    } else {
      y = std::move(z);
    }
    z = Difference(y.get(), MainDerivative(w.get()).get());
  }
  found.push_back({std::move(w), i + 1});
  for (auto it = found.rbegin(); it != found.rend(); ++it) front.push_back(std::move(*it));
}

// p := p made monic in its main variable (over a modular ring), when its leading coefficient is a
// number or an element of the field levels.
void MakeMonic(OwnedPoly& p) {
  OwnedPoly lc = LeadingCoefficient(p.get());
  if (PolyIsOne(lc.get())) return;
  if (!IsConstant(lc.get()) && !IsFieldLevel(MainLevel(lc.get()))) return;
  if (IsConstant(lc.get()) && lc->coefficient.number->word == 0) ReportError(22);
  p = Product(p.get(), FieldInverseOf(lc.get()).get());
}

// The content of p at its main level as a top-level polynomial (or a constant).
OwnedPoly MainContent(const PolyNode* p) {
  const int level = MainLevel(p);
  PolyNode* c = nullptr;
  content(true, false, PolyVarAt(level), c, MainList(p));
  OwnedPoly owned(c);
  if (!IsConstant(owned.get())) WrapLevels(level, owned);
  return owned;
}

}  // namespace

// ---- FactoringBlocked -----------------------------------------------------------------------------

namespace {

// Whether p involves a variable of a level in (low, high) besides its outer lists' own.
bool InvolvesLevelsBelow(const PolyNode* list, int level, int high) {
  for (const PolyNode* t = list; t != nullptr; t = t->next) {
    if (t->isNumber) continue;
    const PolyNode* c = t->coefficient.poly;
    if (IsConstant(c)) continue;
    const int inner = level + MainLevel(c);
    if (inner < high) return true;
  }
  return false;
}

}  // namespace

bool FactoringBlocked(bool full, int& error, const PolyNode* p) {
  const int level = IsConstant(p) ? PolyVarCount + 1 : MainLevel(p);
  error = 298;
  for (int k = std::max(level, 1); k <= PolyVarCount; ++k) {
    const PolyVar* var = PolyVarAt(k);
    if (var->modPoly != nullptr && !IsFieldLevel(k)) return true;
  }
  error = 299;
  if (!full || IsConstant(p)) return false;
  const int high = FieldDepth > 0 ? FieldDepth : PolyVarCount + 1;
  return level < high && InvolvesLevelsBelow(MainList(p), level, high);
}

// ---- SquareFree -------------------------------------------------------------------------------------

void SquareFree(bool top, FactorList& list, OwnedPoly p) {
  if (IsConstant(p.get())) return;
  if (top && ModularRing) MakeMonic(p);
  OwnedPoly c = MainContent(p.get());
  FactorList fromContent;
  if (!IsConstant(c.get())) {
    p = ExactQuotient(p.get(), c.get());
    SquareFree(false, fromContent, std::move(c));
  } else if (!ModularRing && !PolyIsOne(c.get())) {
    p = DividedBy(p.get(), c.get());
  }
  if (!IsConstant(p.get())) {
    if (!ModularRing) {
      YunSquareFree(list, std::move(p));
    } else if (DenseApplies(p.get())) {
      DenseModularSquareFree(list, p.get());
    } else {
      ModularSquareFree(list, std::move(p));
    }
  }
  for (FactorEntry& entry : fromContent) list.push_back(std::move(entry));
}

// ---- Distinct-degree and equal-degree steps on the lists -------------------------------------------

namespace {

struct FieldContext {
  int k;             // the coefficient field: the k oldest variables (-1: all field levels)
  int depth;         // its number of variables
  int32_t overTwo;   // in characteristic 2, m with q = 2^m
  BigInt q;       // its order
};

int CoefficientFieldDepth(int k) {
  if (k >= 0) return k;
  return FieldDepth > 0 ? PolyVarCount - FieldDepth + 1 : 0;
}

// The (degree, product) pieces of a square-free f: X := X^q mod f; gcd(f, X - x).
void DistinctDegree(const FieldContext& field, bool test, OwnedPoly f, FactorList& pieces) {
  const int level = MainLevel(f.get());
  const OwnedPoly x = VarPoly(level);
  OwnedPoly X = VarPoly(level);
  for (int32_t i = 0; i + 1 <= MainDegree(f.get()) / 2;) {
    CheckInterrupt();
    ++i;
    UpdateOwned(X, [&](PolyNode*& p) { PolyPowerModulo(field.q.v, f.get(), p); });
    OwnedPoly t = Difference(X.get(), x.get());
    if (PolyIsZero(t.get())) {
      pieces.push_back({std::move(f), i});
      return;
    }
    OwnedPoly g = Gcd(f.get(), t.get());
    if (IsUnitGcd(g.get(), level)) continue;
    if (!test) f = ExactQuotient(f.get(), g.get());
    pieces.push_back({std::move(g), i});
    if (test) return;
    X = Remainder(X.get(), f.get());
  }
  const int32_t rest = MainDegree(f.get());
  if (rest > 0) pieces.push_back({std::move(f), rest});
}

// A random monic polynomial of the given degree in the level's variable, its coefficients random
// elements of the coefficient field.
OwnedPoly RandomMonic(const FieldContext& field, int level, int32_t degree) {
  OwnedPoly sum = VariablePower(level, degree);
  for (int32_t e = 0; e < degree; ++e) {
    OwnedPoly c = RandomPolynomial(field.depth);
    if (PolyIsZero(c.get())) continue;
    OwnedPoly term = e == 0 ? std::move(c) : Product(c.get(), VariablePower(level, e).get());
    PolyNode* total = nullptr;
    PolyAdd(total, sum.get(), term.get());
    sum.reset(total);
  }
  return sum;
}

// The trace g + g^2 + ... + g^(2^(terms - 1)) mod f.
OwnedPoly TraceOverTwo(OwnedPoly g, const PolyNode* f, int32_t terms) {
  OwnedPoly sum = Copy(g.get());
  for (int32_t i = 1; i < terms; ++i) {
    g = Remainder(Product(g.get(), g.get()).get(), f);
    PolyNode* total = nullptr;
    PolyAdd(total, sum.get(), g.get());
    sum.reset(total);
  }
  return sum;
}

// One trial polynomial whose gcd with f may split it.
OwnedPoly TrialPolynomial(const FieldContext& field, int level, int32_t d, int trial, const PolyNode* f,
                          const mpz_t exponent) {
  const bool two = Characteristic() == 2;
  OwnedPoly g;
  if (two && !FiniteField && field.depth == 0) {
    g = VariablePower(level, 2 * trial + 1);  // x, x^3, x^5, ...
  } else {
    g = RandomMonic(field, level, two ? 2 * d : 2 * d - 1);
  }
  if (!two) {
    UpdateOwned(g, [&](PolyNode*& p) { PolyPowerModulo(exponent, f, p); });
    return Difference(g.get(), ConstantPoly(1).get());
  }
  if (MainDegree(f) / d == 2 && (field.depth > 0 || FiniteField)) g = Remainder(g.get(), f);
  return TraceOverTwo(std::move(g), f, d * field.overTwo);
}

void SplitEqualDegree(const FieldContext& field, int32_t d, OwnedPoly f, const mpz_t exponent, FactorList& out) {
  if (MainDegree(f.get()) == d) {
    out.push_back({std::move(f), d});
    return;
  }
  const int level = MainLevel(f.get());
  for (int trial = 0; trial < kSplitTrials; ++trial) {
    CheckInterrupt();
    OwnedPoly t = TrialPolynomial(field, level, d, trial, f.get(), exponent);
    if (IsConstant(t.get())) continue;
    OwnedPoly h = Gcd(t.get(), f.get());
    if (IsUnitGcd(h.get(), level) || MainDegree(h.get()) == MainDegree(f.get())) continue;
    OwnedPoly rest = ExactQuotient(f.get(), h.get());
    SplitEqualDegree(field, d, std::move(h), exponent, out);
    SplitEqualDegree(field, d, std::move(rest), exponent, out);
    return;
  }
  ReportError(301);
}

// The irreducible factors of one square-free factor f of multiplicity e, appended to `out`.
void FactorSquareFreePart(const FieldContext& field, bool test, OwnedPoly f, int32_t e, FactorList& out) {
  const bool dense = DenseApplies(f.get()) && mpz_cmp_ui(field.q.v, Prime()) == 0;
  FactorList pieces;
  if (dense) {
    const int wrappers = MainLevel(f.get()) - 1;
    for (DenseFactor& piece : DenseDistinctDegree(Prime(), ToDense(MainList(f.get())), test)) {
      pieces.push_back({FromDenseAtLevel(piece.poly, wrappers), piece.count});
    }
  } else {
    DistinctDegree(field, test, std::move(f), pieces);
  }
  if (test) {
    if (!pieces.empty()) out.push_back(std::move(pieces.front()));
    return;
  }
  BigInt exponent;
  for (FactorEntry& piece : pieces) {
    const int32_t d = piece.number;
    FactorList found;
    if (dense) {
      std::vector<DensePoly> split;
      DenseSplitEqualDegree(Prime(), d, ToDense(MainList(piece.poly.get())), split);
      const int wrappers = MainLevel(piece.poly.get()) - 1;
      for (const DensePoly& g : split) found.push_back({FromDenseAtLevel(g, wrappers), e});
    } else {
      mpz_pow_ui(exponent.v, field.q.v, static_cast<unsigned long>(d));
      mpz_sub_ui(exponent.v, exponent.v, 1);
      mpz_fdiv_q_2exp(exponent.v, exponent.v, 1);
      SplitEqualDegree(field, d, std::move(piece.poly), exponent.v, found);
      std::sort(found.begin(), found.end(), [](const FactorEntry& a, const FactorEntry& b) {
        return CompareTopDown(MainList(a.poly.get()), MainList(b.poly.get())) < 0;
      });
    }
    for (FactorEntry& factor : found) out.push_back({std::move(factor.poly), e});
  }
}

}  // namespace

int32_t FieldDegreeOverTwo(int k) {
  int32_t m = GF256 ? 8 : GF65536 ? 16 : 1;
  const int depth = CoefficientFieldDepth(k);
  for (int level = PolyVarCount - depth + 1; level <= PolyVarCount; ++level) m *= PolyVarAt(level)->modDegree;
  return m;
}

void FactorOverField(int k, bool test, FactorList& list, OwnedPoly p) {
  if (FieldDepth == 0 && k == 0) k = -1;
  if (k > 0 && FieldDepth == 0) ReportError(300);
  const int lowest = PolyVarCount - k + 1;  // the newest level of the coefficient field
  if (k >= 0 && (lowest < FieldDepth || k > PolyVarCount)) ReportError(300);
  const int mainLevel = MainLevel(p.get());
  const int32_t mainDegree = MainDegree(p.get());
  const bool involvesOthers = !IsConstant(p.get()) && InvolvesLevelsBelow(MainList(p.get()), mainLevel, lowest);
  FactorList squareFree;
  SquareFree(true, squareFree, std::move(p));
  if (squareFree.empty()) return;
  if (test && !(squareFree.size() == 1 && squareFree.front().number == 1)) {
    squareFree.resize(1);
    squareFree.front().number = -1;
    list = std::move(squareFree);
    return;
  }
  if (k >= 0 && lowest > FieldDepth && mainLevel > 0 && involvesOthers) {
    list = std::move(squareFree);
    if (test) list.front().number = mainDegree;
    return;
  }
  FieldContext field;
  field.k = k;
  field.depth = CoefficientFieldDepth(k);
  order_of_field(k, false, field.q.v);
  field.overTwo = Characteristic() == 2 ? FieldDegreeOverTwo(k) : 1;
  for (FactorEntry& entry : squareFree) {
    FactorSquareFreePart(field, test, std::move(entry.poly), entry.number, list);
    if (test) return;
  }
}

// ---- IrreducibilityTest ---------------------------------------------------------------------------------

IrreducibilityAnswer IrreducibilityTest(int k, const PolyNode* p) {
  IrreducibilityAnswer answer;
  int error = 0;
  if (FactoringBlocked(true, error, p)) {
    answer.number = -1;
    return answer;
  }
  const int32_t degree = MainDegree(p);
  FactorList list;
  FactorOverField(k, true, list, Copy(p));
  if (list.empty()) return answer;
  const FactorEntry& first = list.front();
  if (first.number == degree) {
    answer.number = 1;
  } else if (MainDegree(first.poly.get()) < degree) {
    answer.factor = Copy(first.poly.get());
  } else {
    answer.number = degree / first.number;
  }
  return answer;
}

}  // namespace zandrel
