// Division with remainder of univariate polynomials: long division over any ground ring, and over
// Z/p a divide-and-conquer division for large operands.
//
// The fast division works with a monic divisor m of degree d and a dividend n of degree e; its
// products and sums are those of the univariate modular routines. It has three parts, chosen by
// the shapes of the operands:
//  - the recursive kernel, for e up to about 2.25 d: with h = ceil(d/2), m = m1 x^h + m0 and
//    n = n1 x^2h + n0, dividing n1 by m1 gives q1, r1 with
//    n1 x^2h = q1 x^h m + x^h (r1 x^h - q1 m0); dividing t = r1 x^h - q1 m0 by m1 gives q2, r2
//    with x^h t = q2 m + (r2 x^h - q2 m0). So n = (q1 x^h + q2) m + (r2 x^h - q2 m0 + n0), and
//    one long division finishes a remainder still of degree d or more;
//  - the split kernel, for e up to about 3.3 d: n divided by x^s m, then the remainder by m;
//  - the driver, which takes a longer dividend through the kernels 2d coefficients at a time.
// Below a term count of the divisor (fast_division_cutoff) the kernels use long division.
//
// Pieces of the dividend and all intermediate results are polynomials of the division's own; the
// divisor is shared by every step, so its splits and shifts are made in place and undone by
// guards, whatever ends the step.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/ring/ground_ring.h"
#include "poly/divide_terms.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_divide.h"

namespace zandrel {

namespace {

// Fast division pays for itself only beyond these degrees: a divisor above poly_cutoff, or a
// quotient more than this many times longer than a divisor of at least this degree.
constexpr int64_t kLongQuotientRatio = 20;
constexpr int32_t kSmallestLongQuotientDivisor = 3;

// ---- Long division ----------------------------------------------------------------------------------

// The quotient term is lc(r) / lc(m); a divisor with leading coefficient 1 or -1 needs no division.
QuoRem LongDivision(const PolyNode* m, const PolyNode* n) {
  const Number& lc = TermNumber(m);
  bool minusOne = false;
  const bool unit = NumIsUnit(lc, minusOne);
  const CoefDivisor divisor = unit ? CoefDivisor{&lc, 0} : PrepareCoefDivisor(lc);
  TermList quotient;
  RunningRemainder r(n);
  while (!PolyIsZero(r.Get()) && Degree(r.Get()) >= Degree(m)) {
    CheckInterrupt();
    const Number& lr = TermNumber(r.Get());
    NumberRecord c = NewNumberRecord();
    if (!unit) {
      num_poly_quot(*c, divisor, lr);
    } else if (minusOne) {
      NumNegated(*c, lr);
    } else {
      NumCopy(*c, lr);
    }
    OwnedPoly term = ConstantPoly(std::move(c));
    const int32_t e = ExponentSum(Degree(r.Get()), -int64_t{Degree(m)});
    r.DropLeadingTermAndSubtract(TermTimesTail(nullptr, e, term.get(), m));
    quotient.AppendCoefficient(term.release(), e);
  }
  return {OwnedPoly(quotient.Finish()), r.Take()};
}

// ---- Pieces of the division's own polynomials --------------------------------------------------------

// p := p * x^delta, p a list of the division's own; a negative delta keeps every term (the Laurent
// remainder goes back down this way).
void ShiftExponents(OwnedPoly& p, int32_t delta) {
  if (delta == 0 || PolyIsZero(p.get())) return;
  for (PolyNode* t = p.get(); t != nullptr; t = t->next) {
    const int32_t e = ExponentSum(t->exponent, delta);
    if (t->isNumber) {
      PolyNode* constant = TakePolyNode();
      constant->isNumber = true;
      constant->coefficient.number = t->coefficient.number;
      t->isNumber = false;
      t->coefficient.poly = constant;
    }
    t->exponent = e;
    CollapseConstantTerm(t);
  }
}

// Cuts n at k: the terms of exponent at least k are returned lowered by k (the constant 0 when there
// are none); n keeps the rest, nil when nothing is left.
OwnedPoly SplitOff(OwnedPoly& n, int32_t k) {
  if (!n || Degree(n.get()) < k || PolyIsZero(n.get())) return ConstantPoly(0);
  PolyNode* last = n.get();
  while (last->next != nullptr && last->next->exponent >= k) last = last->next;
  OwnedPoly high(n.release());
  n.reset(last->next);
  last->next = nullptr;
  for (PolyNode* t = high.get(); t != nullptr; t = t->next) t->exponent -= k;
  CollapseConstantTerm(last);
  return high;
}

// acc := acc + x; a nil x adds nothing.
void AddTo(OwnedPoly& acc, OwnedPoly x) {
  if (!x) return;
  PolyNode* a = acc.release();
  PolyNode* b = x.release();
  PolyNode* sum = nullptr;
  UniAddModular(sum, a, b);
  acc.reset(sum);
}

// acc := acc - q * low; nothing when low is nil (an empty part of the divisor) or q is 0.
void SubtractProduct(OwnedPoly& acc, const PolyNode* q, const PolyNode* low) {
  if (low == nullptr || PolyIsZero(q)) return;
  PolyNode* product = nullptr;
  UniMultModular(product, q, low);
  PolyNode* minuend = acc.release();
  PolyNode* difference = nullptr;
  UniSubModular(difference, product, minuend);
  acc.reset(difference);
}

// ---- The divisor, split and shifted in place ---------------------------------------------------------

// m split at k for the life of the guard: High() is m's terms of exponent at least k lowered by k,
// Low() the rest (nil when none). A high term that reaches exponent 0 is replaced in the list by
// the constant it holds, so that both parts are canonical. m's leading exponent is at least k >= 1.
class SplitInPlace {
 public:
  SplitInPlace(PolyNode* m, int32_t k) : m_(m), k_(k), cut_(m), high_(m) {
    while (cut_->next != nullptr && cut_->next->exponent >= k) {
      beforeCut_ = cut_;
      cut_ = cut_->next;
    }
    low_ = cut_->next;
    cut_->next = nullptr;
    for (PolyNode* t = m; t != nullptr; t = t->next) t->exponent -= k;
    collapsed_ = cut_->exponent == 0;
    if (collapsed_) Relink(cut_->coefficient.poly);
  }
  ~SplitInPlace() {
    if (collapsed_) Relink(cut_);
    for (PolyNode* t = m_; t != nullptr; t = t->next) t->exponent += k_;
    cut_->next = low_;
  }
  SplitInPlace(const SplitInPlace&) = delete;
  SplitInPlace& operator=(const SplitInPlace&) = delete;

  PolyNode* High() const { return high_; }
  const PolyNode* Low() const { return low_; }

 private:
  // Puts `node` where the cut term stands in the high part.
  void Relink(PolyNode* node) {
    if (beforeCut_ == nullptr) {
      high_ = node;
    } else {
      beforeCut_->next = node;
    }
  }

  PolyNode* m_;
  int32_t k_;
  PolyNode* cut_;  // the last high term
  PolyNode* beforeCut_ = nullptr;
  PolyNode* high_;
  PolyNode* low_ = nullptr;
  bool collapsed_ = false;
};

// m * x^s for the life of the guard (s >= 0); its constant term, if any, is held meanwhile by a
// node of the guard's own.
class ShiftUpInPlace {
 public:
  ShiftUpInPlace(PolyNode* m, int32_t s) : m_(m), s_(s) {
    if (s == 0) return;
    PolyNode* last = m;
    while (last->next != nullptr) last = last->next;
    if (last->isNumber) {
      holder_ = TakePolyNode();
      holder_->isNumber = true;
      holder_->coefficient.number = last->coefficient.number;
      last->isNumber = false;
      last->coefficient.poly = holder_;
      numberTerm_ = last;
    }
    for (PolyNode* t = m; t != nullptr; t = t->next) t->exponent += s;
  }
  ~ShiftUpInPlace() {
    for (PolyNode* t = m_; t != nullptr; t = t->next) t->exponent -= s_;
    if (holder_ == nullptr) return;
    numberTerm_->coefficient.number = holder_->coefficient.number;
    numberTerm_->isNumber = true;
    holder_->coefficient.number = nullptr;
    holder_->isNumber = false;
    GivePolyNode(holder_);
  }
  ShiftUpInPlace(const ShiftUpInPlace&) = delete;
  ShiftUpInPlace& operator=(const ShiftUpInPlace&) = delete;

 private:
  PolyNode* m_;
  int32_t s_;
  PolyNode* numberTerm_ = nullptr;
  PolyNode* holder_ = nullptr;
};

// ---- The kernels and the driver -----------------------------------------------------------------------

QuoRem RecursiveKernel(PolyNode* m, OwnedPoly n);
QuoRem SplitKernel(PolyNode* m, OwnedPoly n);

QuoRem PlainDivision(const PolyNode* m, OwnedPoly n) {
  if (Degree(n.get()) < Degree(m)) return {ConstantPoly(0), std::move(n)};
  return LongDivision(m, n.get());
}

bool FewTerms(const PolyNode* m) { return TermCountUpTo(fast_division_cutoff, m) < fast_division_cutoff; }

// The halves' division inside the recursive kernel.
QuoRem DivideByHigh(PolyNode* m1, OwnedPoly n1) {
  if (int64_t{9} * Degree(m1) < int64_t{4} * Degree(n1.get())) return SplitKernel(m1, std::move(n1));
  return RecursiveKernel(m1, std::move(n1));
}

QuoRem RecursiveKernel(PolyNode* m, OwnedPoly n) {
  const int32_t d = Degree(m);
  const int32_t e = Degree(n.get());
  if (int64_t{3} * e < int64_t{4} * d || FewTerms(m)) return PlainDivision(m, std::move(n));
  const int32_t h = d - d / 2;
  QuoRem result;
  {
    SplitInPlace split(m, h);
    OwnedPoly n1 = SplitOff(n, 2 * h);  // n keeps n0
    QuoRem first = DivideByHigh(split.High(), std::move(n1));
    ShiftExponents(first.rem, h);
    SubtractProduct(first.rem, first.quo.get(), split.Low());
    QuoRem second = DivideByHigh(split.High(), std::move(first.rem));
    result.rem = std::move(second.rem);
    ShiftExponents(result.rem, h);
    SubtractProduct(result.rem, second.quo.get(), split.Low());
    AddTo(result.rem, std::move(n));
    result.quo = std::move(first.quo);
    ShiftExponents(result.quo, h);
    AddTo(result.quo, std::move(second.quo));
  }
  if (Degree(result.rem.get()) >= d) {
    QuoRem last = LongDivision(m, result.rem.get());
    AddTo(result.quo, std::move(last.quo));
    result.rem = std::move(last.rem);
  }
  return result;
}

QuoRem SplitKernel(PolyNode* m, OwnedPoly n) {
  if (FewTerms(m)) return PlainDivision(m, std::move(n));
  const int64_t d = Degree(m);
  const int64_t e = Degree(n.get());
  const int32_t s = static_cast<int32_t>(std::min(e / 2 - d, 3 * d / 5));
  assert(s >= 0);  // the kernel is entered with 9 d < 4 e
  QuoRem first;
  {
    ShiftUpInPlace shifted(m, s);
    first = RecursiveKernel(m, std::move(n));
  }
  QuoRem second = RecursiveKernel(m, std::move(first.rem));
  ShiftExponents(first.quo, s);
  AddTo(first.quo, std::move(second.quo));
  return {std::move(first.quo), std::move(second.rem)};
}

// Appends the terms of p * x^offset to a list built from the top down.
void AppendShifted(TermList& list, OwnedPoly p, int32_t offset) {
  if (PolyIsZero(p.get())) return;
  ShiftExponents(p, offset);
  while (p) {
    PolyNode* t = p.release();
    p.reset(t->next);
    t->next = nullptr;
    list.Append(t);
  }
}

// A long dividend: n = n1 x^2d + n0 with (q1, r1) from dividing n1 the same way, then r1 x^2d
// brought below degree d by two recursive divisions of r1 x^d and r2 x^d, and n0 divided on its own.
// The recursion is unrolled: the top piece of n is divided first, and each lower piece of 2d
// coefficients follows as the remainder moves down past it. The quotient parts of the pieces
// occupy disjoint ranges of exponents and are simply joined.
QuoRem Driver(PolyNode* m, OwnedPoly n) {
  const int64_t d = Degree(m);
  const int64_t e = Degree(n.get());
  if (9 * d >= 4 * e) return RecursiveKernel(m, std::move(n));
  if (3 * e < 10 * d) return SplitKernel(m, std::move(n));
  int64_t pieces = 0;
  while (3 * (e - 2 * d * pieces) >= 10 * d) ++pieces;
  const int64_t topDegree = e - 2 * d * pieces;
  OwnedPoly top = SplitOff(n, static_cast<int32_t>(2 * d * pieces));
  QuoRem acc = 9 * d >= 4 * topDegree ? RecursiveKernel(m, std::move(top)) : SplitKernel(m, std::move(top));
  TermList quotient;
  AppendShifted(quotient, std::move(acc.quo), static_cast<int32_t>(2 * d * pieces));
  OwnedPoly remainder = std::move(acc.rem);
  for (int64_t j = pieces - 1; j >= 0; --j) {
    const int32_t offset = static_cast<int32_t>(2 * d * j);
    OwnedPoly piece = SplitOff(n, offset);
    ShiftExponents(remainder, static_cast<int32_t>(d));
    QuoRem second = RecursiveKernel(m, std::move(remainder));
    ShiftExponents(second.rem, static_cast<int32_t>(d));
    QuoRem third = RecursiveKernel(m, std::move(second.rem));
    OwnedPoly q = std::move(second.quo);
    ShiftExponents(q, static_cast<int32_t>(d));
    AddTo(q, std::move(third.quo));
    remainder = std::move(third.rem);
    if (!PolyIsZero(piece.get())) {
      QuoRem fourth = RecursiveKernel(m, std::move(piece));
      AddTo(q, std::move(fourth.quo));
      AddTo(remainder, std::move(fourth.rem));
    }
    AppendShifted(quotient, std::move(q), offset);
  }
  return {OwnedPoly(quotient.Finish()), std::move(remainder)};
}

OwnedPoly TimesNumber(const PolyNode* p, const Number& c) {
  PolyNode* product = nullptr;
  PolyTimesNumber(product, p, c);
  return OwnedPoly(product);
}

int32_t LowestExponent(const PolyNode* p) {
  while (p->next != nullptr) p = p->next;
  return p->exponent;
}

// The divisor is made monic: n / lc = q (m / lc) + r / lc. Laurent operands are first raised by
// the same power of x, which changes the remainder by that power only.
QuoRem FastDivision(const PolyNode* m, const PolyNode* n) {
  const Number& lc = TermNumber(m);
  NumberRecord inverse = NewNumberRecord();
  inverse->word = CheckedInverse(lc.word);
  OwnedPoly monic = TimesNumber(m, *inverse);
  OwnedPoly dividend = TimesNumber(n, *inverse);
  const int32_t raise = -std::min({LowestExponent(m), LowestExponent(n), 0});
  ShiftExponents(monic, raise);
  ShiftExponents(dividend, raise);
  QuoRem result = Driver(monic.get(), std::move(dividend));
  ShiftExponents(result.rem, -raise);
  result.rem = TimesNumber(result.rem.get(), lc);
  return result;
}

bool FastDivisionPays(int32_t d, int32_t e) {
  if (!ModularRing || !ModulusIsPrime) return false;
  return !(d <= poly_cutoff && (e <= kLongQuotientRatio * d || d < kSmallestLongQuotientDivisor));
}

}  // namespace

void UniDivRem(bool fast, PolyNode*& rem, PolyNode*& quo, const PolyNode* m, const PolyNode* n) {
  QuoRem result;
  if (Degree(n) < Degree(m)) {
    result = {ConstantPoly(0), OwnedPoly(CopyPoly(n))};
  } else if (fast && FastDivisionPays(Degree(m), Degree(n))) {
    result = FastDivision(m, n);
  } else {
    result = LongDivision(m, n);
  }
  Deliver(rem, std::move(result.rem));
  Deliver(quo, std::move(result.quo));
}

}  // namespace zandrel
