// The gcd driver: cheap special cases first, then the monomial factor, the degree test modulo a
// prime, content splitting, the quick divisibility tests, the modular methods (multi-modular over
// the integers, evaluation and interpolation over Z/p), and as the final method the subresultant
// remainder sequence.
//
// Every step works on the operands' own copies (`GcdProblem`), which it may shrink; the factors
// split off on the way (the monomial, the contents' gcd, the general contents) are multiplied back
// at the end.
#include "poly/poly_gcd.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "numbers/tables/startup_tables.h"
#include "poly/gcd_helpers.h"
#include "poly/gcd_stash.h"
#include "poly/modular_gcd.h"
#include "poly/packed_terms.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_content.h"
#include "poly/poly_divide.h"
#include "poly/poly_modout.h"
#include "poly/poly_monomial.h"
#include "poly/term_list.h"

namespace zandrel {

int32_t ContentLoopCounter[kContentKinds];
int32_t ContentStartLevel[kContentKinds];
int32_t GeneralContentCount;
int32_t GeneralContentBudget = 5;
int32_t GcdSizeLimit = 20;

void ResetGcdSizeLimit() { GcdSizeLimit = 20; }

namespace {

void ResetContentCounters() {
  std::fill(std::begin(ContentLoopCounter), std::end(ContentLoopCounter), 0);
  std::fill(std::begin(ContentStartLevel), std::end(ContentStartLevel), 0);
}

void ResetGeneralContentBudget() {
  GeneralContentCount = 0;
  GeneralContentBudget = 5;
}

bool PrimeField() { return WordMode && ModularRing && ModulusIsPrime; }

// ---- Constants ----------------------------------------------------------------------------------

// The gcd of two numbers: the non-negative integer gcd in rational mode; in word mode 1, or 0 when
// both are 0.
PolyNode* NumberGcd(const Number& a, const Number& b) {
  if (WordMode) return ConstantPoly(CoefIsZero(a) && CoefIsZero(b) ? 0 : 1).release();
  NumberRecord g = NewNumberRecord();
  if (CoefIsZero(a)) {
    NumAbs(*g, b);
  } else if (CoefIsZero(b)) {
    NumAbs(*g, a);
  } else {
    NumGcd(*g, a, b);
  }
  return ConstantPoly(std::move(g)).release();
}

// The gcd of a polynomial with itself, or with 0: the polynomial, normalised.
PolyNode* SelfGcd(const PolyNode* p) {
  OwnedPoly g(CopyPoly(p));
  UpdateOwned(g, NormaliseGcd);
  return g.release();
}

// ---- Shapes -----------------------------------------------------------------------------------

// Associates: the same exponents everywhere, the numbers of b those of a times one unit.
bool SameShape(const PolyNode* a, const PolyNode* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    if (a->exponent != b->exponent || a->isNumber != b->isNumber) return false;
    if (!a->isNumber && !SameShape(a->coefficient.poly, b->coefficient.poly)) return false;
  }
  return a == nullptr && b == nullptr;
}

// Whether every number of b is r times the corresponding number of a (words of Z/p).
bool ScaledNumbers(const PolyNode* a, const PolyNode* b, int32_t r) {
  for (; a != nullptr; a = a->next, b = b->next) {
    if (a->isNumber) {
      if (ModMul(a->coefficient.number->word, r) != b->coefficient.number->word) return false;
    } else if (!ScaledNumbers(a->coefficient.poly, b->coefficient.poly, r)) {
      return false;
    }
  }
  return true;
}

bool AreAssociates(const PolyNode* a, const PolyNode* b) {
  if (!SameShape(a, b)) return false;
  if (!WordMode) return PolyEqual(a, b) || PolyEqualNeg(a, b);
  if (!PrimeField()) return false;
  const int32_t r = ModMul(LeadingNumber(b).word, CheckedInverse(LeadingNumber(a).word));
  return ScaledNumbers(a, b, r);
}

// The exponents of the outermost list shifted by `delta`, in place.
void ShiftLevelExponents(PolyNode* p, int32_t delta) {
  for (; p != nullptr; p = p->next) {
    if (!p->isNumber) p->exponent += delta;
  }
}

// After a shift down to exponent 0 the last term must become a number node or a wrapper: a term
// x^0 * c with a constant c is replaced by that constant.
void CanonicaliseLastTerm(PolyNode*& p) {
  PolyNode** last = &p;
  while ((*last)->next != nullptr) last = &(*last)->next;
  PolyNode* t = *last;
  if (t->isNumber || t->exponent != 0 || !t->coefficient.poly->isNumber || t->coefficient.poly->next != nullptr) return;
  *last = t->coefficient.poly;
  GivePolyNode(t);
}

// p := p * x^m (m > 0) for the variable of p's level: a number node ending the list becomes the
// coefficient of a new term x^m.
void MultiplyByPower(OwnedPoly& p, int32_t m) {
  PolyNode* head = p.get();
  PolyNode** last = &head;
  while ((*last)->next != nullptr) last = &(*last)->next;
  PolyNode* term = (*last)->isNumber ? TakePolyNode() : nullptr;  // taken before anything changes
  ShiftLevelExponents(head, m);
  if (term != nullptr) {
    term->exponent = m;
    term->coefficient.poly = *last;
    *last = term;
  }
  p.release();
  p.reset(head);
}

int32_t ExponentGcd(const PolyNode* p, int32_t e) {
  for (; p != nullptr && e != 1; p = p->next) e = std::gcd(e, p->exponent);
  return e;
}

void ScaleLevelExponents(PolyNode* p, int32_t factor, bool divide) {
  for (; p != nullptr; p = p->next) p->exponent = divide ? p->exponent / factor : ExponentProduct(p->exponent, factor);
}

// ---- The problem being solved -------------------------------------------------------------------

struct GcdFlags {
  bool heuristic;
  bool pretest;
  bool degreeOnly;
};

struct GcdProblem {
  GcdProblem(PolyVar* level, GcdFlags f, const PolyNode* x, const PolyNode* y)
      : var(level), flags(f), a(CopyPoly(x)), b(CopyPoly(y)) {}
  GcdProblem(const GcdProblem&) = delete;
  GcdProblem& operator=(const GcdProblem&) = delete;

  PolyVar* var;
  GcdFlags flags;
  OwnedPoly a, b;            // own copies; deg b >= deg a once ordered
  int32_t monomialExponent = 0;
  int32_t deflation = 1;     // x^deflation was replaced by x
  OwnedPoly contentGcd;      // one level down
  OwnedPoly generalFactor;   // at this level
  StashEntry* stash = nullptr;
  int32_t size = 0;
  ModularDegree degreeTest;  // modulo a prime, in rational mode
  bool basicModTried = false;

  ~GcdProblem() {
    if (stash != nullptr) StashAbandon(stash);
  }
};

// The final assembly: the gcd found for the reduced operands times every factor split off.
PolyNode* Finish(GcdProblem& problem, OwnedPoly g) {
  // The stash is keyed by the reduced pair: it keeps their gcd, without the factors split off,
  // which belong to this problem alone.
  if (problem.stash != nullptr) {
    StashStore(problem.stash, g.get());
    problem.stash = nullptr;
  }
  // The general contents were split off the deflated operands: they join g before it is inflated.
  if (problem.generalFactor != nullptr) {
    UpdateOwned(g, [&](PolyNode*& x) { MultiplyBy(problem.var, x, problem.generalFactor.get()); });
  }
  if (problem.deflation > 1) ScaleLevelExponents(g.get(), problem.deflation, false);
  if (problem.monomialExponent > 0) MultiplyByPower(g, problem.monomialExponent);
  if (problem.contentGcd != nullptr) {
    OwnedPoly wrapped(WrapOnce(problem.contentGcd.release()));
    UpdateOwned(g, [&](PolyNode*& x) { MultiplyBy(problem.var, x, wrapped.get()); });
  }
  UpdateOwned(g, NormaliseGcd);
  return g.release();
}

// Step: the lowest power of the variable in each operand is split off; the smaller is a factor of
// the gcd.
void SplitMonomialFactor(GcdProblem& problem) {
  const int32_t la = LowestLevelExponent(problem.a.get());
  const int32_t lb = LowestLevelExponent(problem.b.get());
  problem.monomialExponent = std::min(la, lb);
  for (auto [p, l] : {std::pair{&problem.a, la}, std::pair{&problem.b, lb}}) {
    if (l == 0) continue;
    ShiftLevelExponents(p->get(), -l);
    PolyNode* q = p->release();
    CanonicaliseLastTerm(q);
    p->reset(q);
  }
}

// Step (Z/p): when every exponent of both is a multiple of e > 1, x^e becomes x.
void Deflate(GcdProblem& problem) {
  int32_t e = ExponentGcd(problem.a.get(), 0);
  e = ExponentGcd(problem.b.get(), e);
  if (e <= 1) return;
  problem.deflation = e;
  ScaleLevelExponents(problem.a.get(), e, true);
  ScaleLevelExponents(problem.b.get(), e, true);
}

// Step: the contents' gcd is kept; the operands become primitive.
void SplitContents(GcdProblem& problem) {
  PolyVar* var = problem.var;
  OwnedPoly cb, ca;
  {
    PolyNode* c = nullptr;
    content(problem.flags.heuristic, true, var, c, problem.b.get());
    cb.reset(c);
    c = nullptr;
    content(problem.flags.heuristic, true, var, c, problem.a.get());
    ca.reset(c);
  }
  PolyNode* g = nullptr;
  polygcd(NextVar(var), problem.flags.heuristic, true, false, g, cb.get(), ca.get());
  problem.contentGcd.reset(g);
  for (auto [p, c] : {std::pair{&problem.a, &ca}, std::pair{&problem.b, &cb}}) {
    OwnedPoly wrapped(WrapOnce(c->release()));
    UpdateOwned(*p, [&](PolyNode*& x) { DivideExactly(var, x, wrapped.get()); });
  }
}

// Step (heuristic): contents with respect to older variables, split off while they pay.
void SplitGeneralContents(GcdProblem& problem) {
  const PolyNode* a = problem.a.get();
  const PolyNode* b = problem.b.get();
  if (NodeCount800(b) < 15 || NodeCount800(a) < 15 || (NodeCount800(b) < 41 && NodeCount800(a) < 41)) return;
  int64_t leaves = 0;
  int32_t found = 0;
  for (int level = problem.var->level + 1; level <= PolyVarCount && GeneralContentCount < GeneralContentBudget; ++level) {
    CheckInterrupt();
    PolyNode* raw = nullptr;
    general_content(problem.var, raw, level, problem.b.get());
    OwnedPoly cb(raw);
    if (IsConstant(cb.get())) continue;
    const int32_t cbLeaves = LeafCount60(cb.get());
    if (cbLeaves >= 13) continue;
    raw = nullptr;
    general_content(problem.var, raw, level, problem.a.get());
    OwnedPoly ca(raw);
    raw = nullptr;
    polygcd(problem.var, false, true, false, raw, cb.get(), ca.get());
    OwnedPoly h(raw);
    ++GeneralContentCount;
    const int32_t hLeaves = LeafCount60(h.get());
    leaves += hLeaves;
    ++found;
    if (!IsConstant(h.get())) {
      UpdateOwned(problem.a, [&](PolyNode*& x) { fast_poly_divide(problem.var, h.get(), x); });
      UpdateOwned(problem.b, [&](PolyNode*& x) { fast_poly_divide(problem.var, h.get(), x); });
      if (problem.generalFactor == nullptr) {
        problem.generalFactor = std::move(h);
      } else {
        UpdateOwned(problem.generalFactor, [&](PolyNode*& x) { PolyMult(problem.var, x, x, h.get()); });
      }
    }
    if (leaves > int64_t{3} * GeneralContentBudget * found) GeneralContentBudget = 3 * GeneralContentBudget + 2;
    if (hLeaves > 14) break;
  }
}

// ---- The subresultant remainder sequence ----------------------------------------------------------

OwnedPoly PowerOf(PolyVar* var, const PolyNode* p, int32_t n) {
  OwnedPoly owned(CopyPoly(p));
  if (n > 1) UpdateOwned(owned, [&](PolyNode*& y) { PolyPower(var, n, y); });
  return owned;
}

// The primitive part of a (content with respect to the variable divided out).
void MakePrimitive(PolyVar* var, OwnedPoly& a) {
  PolyNode* c = nullptr;
  content(false, false, var, c, a.get());
  OwnedPoly wrapped(WrapOnce(c));
  UpdateOwned(a, [&](PolyNode*& x) { DivideExactly(var, x, wrapped.get()); });
}

OwnedPoly SubresultantGcd(PolyVar* var, OwnedPoly a, OwnedPoly b) {
  if (LevelDegree(a.get()) == LevelDegree(b.get()) && NodeCount800(a.get()) > NodeCount800(b.get())) std::swap(a, b);
  OwnedPoly gamma = ConstantPoly(1);
  OwnedPoly eta = ConstantPoly(1);
  for (;;) {
    CheckInterrupt();
    const int32_t delta = LevelDegree(b.get()) - LevelDegree(a.get());
    PolyNode* raw = nullptr;
    PseudoDivNoQ(true, var, raw, a.get(), b.get());
    OwnedPoly r(raw);
    if (PolyIsZero(r.get())) break;
    if (LevelDegree(r.get()) == 0) return ConstantPoly(1);
    if (WordMode && !a->isNumber && a->coefficient.poly->isNumber) {
      // Over Z/p a numeric leading coefficient gives the plain remainder: scaled by lc^(delta+1)
      // it is the pseudo-remainder that the subresultant divisors divide.
      const OwnedPoly lc(WrappedLeadingCoefficient(a.get()));
      const OwnedPoly scale = PowerOf(var, lc.get(), delta + 1);
      UpdateOwned(r, [&](PolyNode*& x) { MultiplyBy(var, x, scale.get()); });
    }
    // r / (gamma eta^delta), exact.
    OwnedPoly divisor = PowerOf(var, eta.get(), delta);
    UpdateOwned(divisor, [&](PolyNode*& x) { MultiplyBy(var, x, gamma.get()); });
    UpdateOwned(r, [&](PolyNode*& x) { DivideExactly(var, x, divisor.get()); });
    b = std::move(a);
    a = std::move(r);
    gamma.reset(WrappedLeadingCoefficient(b.get()));
    if (delta == 1) {
      eta.reset(CopyPoly(gamma.get()));
    } else if (delta > 1) {
      OwnedPoly numerator = PowerOf(var, gamma.get(), delta);
      OwnedPoly denominator = PowerOf(var, eta.get(), delta - 1);
      UpdateOwned(numerator, [&](PolyNode*& x) { DivideExactly(var, x, denominator.get()); });
      eta = std::move(numerator);
    }
  }
  MakePrimitive(var, a);
  return a;
}

// ---- The evaluation pre-test over Z/p --------------------------------------------------------------

// Evaluation points for the older variables: small values, which keep the images cheap; over Z/2
// only 1 is of use.
constexpr int32_t kEvaluationPoints[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
constexpr int kPointsPerAttempt = 4;

int32_t WordPower(int32_t x, int32_t e) {
  int32_t result = 1;
  for (; e > 0; e >>= 1, x = ModMul(x, x)) {
    if (e & 1) result = ModMul(result, x);
  }
  return result;
}

// The value of p at the point whose coordinate for the level `depth` below the first is
// point(depth), by Horner's rule at every level.
template <typename Point>
int32_t WordValue(const PolyNode* p, int depth, const Point& point) {
  const int32_t x = point(depth);
  int32_t value = 0;
  int32_t previous = -1;
  for (; p != nullptr; p = p->next) {
    if (previous >= 0) value = ModMul(value, WordPower(x, previous - p->exponent));
    const int32_t c = p->isNumber ? p->coefficient.number->word : WordValue(p->coefficient.poly, depth + 1, point);
    value = ModAdd(Modulus, value, c);
    previous = p->exponent;
  }
  return ModMul(value, WordPower(x, previous));
}

// The image of p with every older variable replaced by its point: a univariate polynomial in the
// variable of p's level (its degree may drop).
template <typename Point>
OwnedPoly UnivariateImage(const PolyNode* p, const Point& point) {
  TermList image;
  for (; p != nullptr; p = p->next) {
    NumberRecord c = NewNumberRecord();
    c->word = p->isNumber ? p->coefficient.number->word : WordValue(p->coefficient.poly, 1, point);
    if (p->isNumber || p->exponent == 0) {
      image.AppendNumber(std::move(c));
    } else if (c->word != 0) {
      image.AppendCoefficient(ConstantPoly(std::move(c)).release(), p->exponent);
    }
  }
  return OwnedPoly(image.Finish());
}

// Whether the images of primitive a and b at a few points, of unchanged degrees, have a constant
// gcd: then so have a and b. Otherwise `bound` becomes the largest degree of those gcds, each a
// bound of the degree of gcd(a, b) (left alone when no point kept the degrees).
bool EvaluationProvesCoprime(PolyVar* var, int32_t size, const PolyNode* a, const PolyNode* b, int32_t& bound) {
  bool bounded = false;
  const int attempts = size < 26 ? 2 : 3;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    auto point = [attempt](int depth) {
      if (Modulus == 2) return 1;
      const int32_t v = kEvaluationPoints[(attempt * kPointsPerAttempt + depth) % std::size(kEvaluationPoints)];
      return FiniteField ? v : v % Modulus;
    };
    const OwnedPoly x = UnivariateImage(a, point);
    const OwnedPoly y = UnivariateImage(b, point);
    if (LevelDegree(x.get()) != LevelDegree(a) || LevelDegree(y.get()) != LevelDegree(b)) continue;
    PolyNode* raw = nullptr;
    basic_poly_gcd(var, false, raw, x.get(), y.get());
    const OwnedPoly g(raw);
    if (IsConstant(g.get())) return true;
    bound = bounded ? std::max(bound, LevelDegree(g.get())) : LevelDegree(g.get());
    bounded = true;
  }
  return false;
}

// ---- The steps after the special cases -----------------------------------------------------------

// The quick test whether a divides b (a not constant).
bool Divides(PolyVar* var, const PolyNode* a, const PolyNode* b) {
  OwnedPoly copy(CopyPoly(b));
  PolyNode* n = copy.release();
  TrialFlags flags;
  flags.consumeN = true;
  const bool divides = trial_poly_divide_noq(flags, var, a, n);
  GivePoly(n);
  return divides;
}

bool SmallNumbers(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      if (p->coefficient.number->count >= 35) return false;
    } else if (!SmallNumbers(p->coefficient.poly)) {
      return false;
    }
  }
  return true;
}

void OrderByDegree(GcdProblem& problem) {
  if (LevelDegree(problem.a.get()) > LevelDegree(problem.b.get())) std::swap(problem.a, problem.b);
}

// Whether the heuristic splitting of general contents is worth trying for b.
bool Shallow(const PolyNode* b) {
  for (; b != nullptr && !b->isNumber; b = b->next) {
    const PolyNode* c = b->coefficient.poly;
    if (!c->isNumber && !c->coefficient.poly->isNumber) return false;
  }
  return true;
}

PolyNode* SolveReduced(GcdProblem& problem);
PolyNode* Gcd(PolyVar* var, GcdFlags flags, const PolyNode* a, const PolyNode* b);

// ---- The modular steps ------------------------------------------------------------------------------

// Whether the degree test and the multi-modular method apply: over the integers with nothing
// modded out, since a modding polynomial (rational numbers) cannot reduce images modulo a prime.
// With field levels (FieldDepth > 0) both would take the fields' auxiliary primes instead: not yet
// here, and such gcds keep the non-modular path.
bool IntegerImages() { return !WordMode && FieldDepth == 0 && !NonFieldModOut; }

// The degree test modulo one prime (rational mode). A zero degree settles the gcd, which is then
// returned finished; otherwise the degree found bounds that of the gcd, and nil is returned.
PolyNode* ModularDegreeStep(GcdProblem& problem) {
  const PolyNode* a = problem.a.get();
  const PolyNode* b = problem.b.get();
  problem.degreeTest = ModularDegreeTest(&ProductPrimes[1], 10, problem.var, a, b);
  const ModularDegree& test = problem.degreeTest;
  if (!test.ran) return nullptr;
  if (test.degreeZero && test.constant) {
    const NumberRecord ca = NumContent(a), cb = NumContent(b);
    return Finish(problem, OwnedPoly(NumberGcd(*ca, *cb)));
  }
  if (test.degreeZero) {
    // The gcd does not involve the variable: it is the gcd of all coefficients of both.
    PolyNode* c = nullptr;
    DualContent(problem.flags.heuristic, true, problem.var, c, a, b);
    return Finish(problem, OwnedPoly(WrapOnce(c)));
  }
  // The degree modulo one prime only bounds the gcd's: even in degree-only mode the gcd is
  // computed, since an unlucky prime would give too high a degree.
  if (test.degree == LevelDegree(a)) problem.flags.heuristic = false;
  return nullptr;
}

// Over Z/p, when more than two variables occur in one operand only: the gcd of the operands with
// those variables replaced by values, a multiple of the gcd, which is the gcd when it divides both
// operands. Nil when the step does not apply or its candidate is too large.
PolyNode* MissingVariablesStep(GcdProblem& problem) {
  PolyVar* var = problem.var;
  const PolyNode* a = problem.a.get();
  const PolyNode* b = problem.b.get();
  if (problem.size <= 40 || OccurringVariables(var, a, b) < 2) return nullptr;
  OwnedPoly x(CopyPoly(a)), y(CopyPoly(b));
  if (!find_missing_vars(var, x, y)) return nullptr;
  OwnedPoly h(Gcd(var, problem.flags, x.get(), y.get()));
  if (!IsConstant(h.get()) && !(ProvedDivisor(var, h.get(), a) && ProvedDivisor(var, h.get(), b))) return nullptr;
  return Finish(problem, std::move(h));
}

// Nodes of p, counted until past `limit`, and number leaves likewise.
int32_t CountNodes(const PolyNode* p, int32_t limit, bool leavesOnly) {
  int32_t count = 0;
  for (; p != nullptr && count <= limit; p = p->next) {
    count += p->isNumber ? 1 : (leavesOnly ? 0 : 1) + CountNodes(p->coefficient.poly, limit - count, leavesOnly);
  }
  return count;
}

// The product over p's levels of (degree + 1); 92000099 when it overflows.
int64_t DenseSize(const PolyNode* p) {
  constexpr int64_t kOverflow = 92000099;
  int64_t size = 1;
  for (const int32_t e : packed::ProfileOperand(p, !WordMode).maxExponent) {
    size *= int64_t{e} + 1;
    if (size > kOverflow) return kOverflow;
  }
  return size;
}

// Whether the interpolation over Z/p is refused for sparse operands, and whether the operands are
// of comparable sizes.
struct SparsityVerdict {
  bool refused;
  bool balanced;
};

SparsityVerdict Sparsity(const PolyNode* a, const PolyNode* b) {
  const int32_t na = std::min(CountNodes(a, 1600, false), 3200), nb = std::min(CountNodes(b, 1600, false), 3200);
  const double sa = static_cast<double>(DenseSize(a)) / na, sb = static_cast<double>(DenseSize(b)) / nb;
  const int32_t la = CountNodes(a, 1000, true), lb = CountNodes(b, 1000, true);
  const int32_t da = LevelDegree(a), db = LevelDegree(b);
  bool refused = false;
  if (sb > 2000) {
    refused = sa > 2000 || na <= 1600;
  } else if (sa > 2000) {
    refused = nb < 1600;
  }
  if (da >= 2 && (lb >= 1001 || la > 1000)) refused = false;
  const bool large = (nb >= 2301 && na >= 901 && da + db > 9) || (nb >= 2001 && na >= 351 && db > 3 && da > 2) ||
                     (nb >= 1801 && na >= 251 && db > 4 && da > 3) || (nb >= 301 && na >= 901 && db > 3 && da > 2) ||
                     (nb >= 221 && na >= 851 && db > 4 && da > 3);
  if (refused && ((sa + sb) / 2 < 30000 || la > 400 || lb > 400) && large) refused = false;
  return {refused, 20 * na >= nb && 20 * nb >= na};
}

// Whether a modular method is worth its images: the gcd's degree d is well below b's, or the
// operands are large by `measure`.
template <class Measure>
bool WorthIt(const PolyNode* a, const PolyNode* b, int32_t d, Measure measure, int32_t bigB, int32_t smallB,
             int32_t bigA) {
  const int32_t degreeB = LevelDegree(b);
  const int32_t gap = degreeB - d;
  if (gap > 6 || 6 * gap > degreeB) return true;
  const int32_t sizeB = measure(b);
  if (sizeB >= bigB) return true;
  if (sizeB < smallB && degreeB == 1) return false;
  return measure(a) > bigA;
}

bool WorthBasicMod(const GcdProblem& problem) {
  const PolyNode* a = problem.a.get();
  const int32_t d = problem.degreeTest.ran ? problem.degreeTest.degree : LevelDegree(a);
  return WorthIt(a, problem.b.get(), d, NodeCount800, 281, 200, 350);
}

bool WorthInterpolation(const GcdProblem& problem, int32_t d) {
  const auto leaves = [](const PolyNode* p) { return CountNodes(p, 1000, true); };
  return WorthIt(problem.a.get(), problem.b.get(), d, leaves, 251, 150, 250);
}

// A known gcd of the pair from the stash, or the pending entry for it (rational mode, sizeable
// problems).
PolyNode* StashedGcd(GcdProblem& problem) {
  const PolyNode* a = problem.a.get();
  const PolyNode* b = problem.b.get();
  if (problem.stash != nullptr || StashLevel <= 0 || problem.size <= 200 || LevelDegree(a) <= 1 ||
      !StashWanted(LevelDegree(a), LevelDegree(b))) {
    return nullptr;
  }
  StashEntry* entry = StashLookup(a, b);
  if (StashResult(entry) != nullptr) return Finish(problem, OwnedPoly(CopyStashResult(entry)));
  problem.stash = entry;
  return nullptr;
}

// The multi-modular method over the integers, once per problem.
PolyNode* BasicModStep(GcdProblem& problem) {
  if (problem.basicModTried) return nullptr;
  problem.basicModTried = true;
  if (PolyNode* known = StashedGcd(problem)) return known;
  PolyNode* g = nullptr;
  if (!BasicModMethod(problem.var, g, problem.a.get(), problem.b.get(), &problem.degreeTest)) return nullptr;
  return Finish(problem, OwnedPoly(g));
}

PolyNode* Solve(GcdProblem& problem) {
  PolyVar* var = problem.var;
  SplitMonomialFactor(problem);
  if (PrimeField()) Deflate(problem);
  OrderByDegree(problem);
  problem.size = NodeCount800(problem.a.get()) + NodeCount800(problem.b.get());
  if (PrimeField() && problem.size > 2000) problem.flags.heuristic = true;
  const int32_t started = ContentStartLevel[kPlainContent];
  if (((started == 0 || started == var->level) && Shallow(problem.b.get())) ||
      GeneralContentCount > GeneralContentBudget) {
    problem.flags.heuristic = false;
  }
  if (IntegerImages() && problem.size > GcdSizeLimit) {
    if (PolyNode* settled = ModularDegreeStep(problem)) return settled;
  }
  if (PrimeField()) {
    if (PolyNode* reduced = MissingVariablesStep(problem)) return reduced;
  }
  SplitContents(problem);
  if (problem.flags.heuristic) SplitGeneralContents(problem);
  return SolveReduced(problem);
}

// The gcd of the primitive reduced operands, assembled with every factor split off.
PolyNode* SolveReduced(GcdProblem& problem) {
  PolyVar* var = problem.var;
  const PolyNode* a = problem.a.get();
  const PolyNode* b = problem.b.get();
  if (IsConstant(a) || IsConstant(b) || LevelDegree(a) == 0 || LevelDegree(b) == 0) {
    // Primitive parts of which one is free of the variable: their gcd is a unit, unless both are
    // wrappers, whose gcd lies one level down.
    return Finish(problem, OwnedPoly(Gcd(var, problem.flags, a, b)));
  }
  OrderByDegree(problem);
  a = problem.a.get();
  b = problem.b.get();
  if (AreAssociates(a, b)) return Finish(problem, OwnedPoly(CopyPoly(a)));
  if (PrimeField() && AllCoefficientsNumbers(a) && AllCoefficientsNumbers(b)) {
    PolyNode* g = nullptr;
    basic_poly_gcd(var, true, g, a, b);
    return Finish(problem, OwnedPoly(g));
  }
  const int32_t degreeA = LevelDegree(a);
  const SparsityVerdict sparsity = Sparsity(a, b);
  const bool quickDivisibility = degreeA == 1 || problem.size > 25;
  if (!WordMode && quickDivisibility && SmallNumbers(b) && Divides(var, a, b)) {
    return Finish(problem, OwnedPoly(CopyPoly(a)));
  }
  const bool integers = IntegerImages();
  if (integers && problem.size > GcdSizeLimit && sparsity.balanced && WorthBasicMod(problem)) {
    if (PolyNode* g = BasicModStep(problem)) return g;
  }
  int32_t bound = degreeA;
  if (PrimeField() && problem.flags.pretest && !AllCoefficientsNumbers(a) && !AllCoefficientsNumbers(b) &&
      EvaluationProvesCoprime(var, problem.size, a, b, bound)) {
    return Finish(problem, ConstantPoly(1));
  }
  if (PrimeField() && HenselCRT && !sparsity.refused && OccurringVariables(var, a, b) >= 2 &&
      WorthInterpolation(problem, bound)) {
    PolyNode* g = nullptr;
    if (mod_multivar_Chinese(var, bound, g, a, b)) return Finish(problem, OwnedPoly(g));
  }
  if (!WordMode) {
    if (PolyNode* known = StashedGcd(problem)) return known;
    if (quickDivisibility && !SmallNumbers(b) && Divides(var, a, b)) return Finish(problem, OwnedPoly(CopyPoly(a)));
    if (integers && problem.size > 25 && WorthBasicMod(problem)) {
      if (PolyNode* g = BasicModStep(problem)) return g;
    }
  }
  if (WordMode && (degreeA == 1 || (problem.size > 25 && (!a->coefficient.poly->isNumber || PolyVarCount > 2))) &&
      Divides(var, a, b)) {
    return Finish(problem, OwnedPoly(CopyPoly(a)));
  }
  OwnedPoly g = SubresultantGcd(var, OwnedPoly(CopyPoly(a)), OwnedPoly(CopyPoly(b)));
  return Finish(problem, std::move(g));
}

// ---- The special cases ------------------------------------------------------------------------------

// Both operands wrappers: the gcd one level down, wrapped back.
PolyNode* WrapperGcd(PolyVar* var, GcdFlags flags, const PolyNode* a, const PolyNode* b) {
  int wraps = 0;
  while (IsWrapper(a) && IsWrapper(b)) {
    a = a->coefficient.poly;
    b = b->coefficient.poly;
    var = NextVar(var);
    ++wraps;
  }
  PolyNode* g = nullptr;
  polygcd(var, flags.heuristic, flags.pretest, flags.degreeOnly, g, a, b);
  while (wraps-- > 0) g = WrapOnce(g);
  return g;
}

PolyNode* DegreeOnly(PolyNode* g) {
  OwnedPoly full(g);
  const int32_t d = LevelDegree(full.get());
  return d == 0 ? ConstantPoly(1).release() : MakeTerm(ConstantPoly(1).release(), d);
}

PolyNode* Gcd(PolyVar* var, GcdFlags flags, const PolyNode* a, const PolyNode* b) {
  if (IsConstant(a) && IsConstant(b)) return NumberGcd(*a->coefficient.number, *b->coefficient.number);
  if (PolyIsZero(a)) return SelfGcd(b);
  if (PolyIsZero(b)) return SelfGcd(a);
  if (IsConstant(a) || IsConstant(b)) {
    const PolyNode* c = IsConstant(a) ? a : b;
    const PolyNode* other = IsConstant(a) ? b : a;
    if (WordMode) return ConstantPoly(1).release();
    NumberRecord content = NumContent(other);
    return NumberGcd(*content, *c->coefficient.number);
  }
  if (PolyEqual(a, b)) return SelfGcd(a);
  if (FieldDepth > 0 && !ModOutPaused) {
    if (PolyNode* g = FieldLevelGcd(var, a, b)) return g;
  }
  if (PrimeField() && PolyVarCount == 1) {
    PolyNode* g = nullptr;
    basic_poly_gcd(var, true, g, a, b);
    return g;
  }
  if (IsWrapper(a) && IsWrapper(b)) return WrapperGcd(var, flags, a, b);
  if (IsWrapper(a) || IsWrapper(b)) {
    const PolyNode* wrapper = IsWrapper(a) ? a : b;
    const PolyNode* other = IsWrapper(a) ? b : a;
    PolyNode* c = nullptr;
    AuxContent(flags.heuristic, true, var, c, other, wrapper->coefficient.poly);
    return WrapOnce(c);
  }
  if (PrimeField() && AllCoefficientsNumbers(a) && AllCoefficientsNumbers(b)) {
    PolyNode* g = nullptr;
    basic_poly_gcd(var, true, g, a, b);
    return g;
  }
  GcdProblem problem(var, flags, a, b);
  return Solve(problem);
}

}  // namespace

void ResetGcdCounters() {
  ResetContentCounters();
  ResetGeneralContentBudget();
}

void polygcd(PolyVar* var, bool heuristic, bool pretest, bool degreeOnly, PolyNode*& g, const PolyNode* a,
             const PolyNode* b) {
  if (!(IsConstant(a) && IsConstant(b)) && var == nullptr) {
    InternalError(true, "pt nil in polygcd.");
    return;
  }
  if (var != nullptr && var->level < 2) {
    ResetContentCounters();
    if (heuristic) ResetGeneralContentBudget();
  }
  PolyNode* result = Gcd(var, GcdFlags{heuristic, pretest, degreeOnly}, a, b);
  if (degreeOnly) result = DegreeOnly(result);
  Deliver(g, result);
}

void PolyGcdEntry(PolyNode*& g, const PolyNode* a, const PolyNode* b) {
  if (!LaurentPolys) return polygcd(PolyVarList, true, true, false, g, a, b);
  // Monomials are units among Laurent polynomials: the gcd is that of the parts without them.
  auto withoutMonomial = [](const PolyNode* p) {
    ExponentVector shift = SmallestExponents(p);
    for (int64_t& e : shift) e = -e;
    return OwnedPoly(ShiftByMonomial(p, shift));
  };
  const OwnedPoly x = withoutMonomial(a);
  const OwnedPoly y = withoutMonomial(b);
  polygcd(PolyVarList, true, true, false, g, x.get(), y.get());
}

}  // namespace zandrel
