// Products of polynomials: by a number, schoolbook, Karatsuba, and the dense univariate kernel
// over Z/m.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/kernels/radix.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/poly_arith.h"
#include "poly/poly_modout.h"
#include "poly/poly_coef.h"
#include "poly/poly_mul_packed.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {

// The dense kernel's limits: operands of more than this many terms, products up to this degree.
constexpr int32_t kDenseMinTerms = 10;
constexpr int32_t kDenseMaxDegree = 20000;

PolyNode* TimesNumber(const PolyNode* p, const Number& c) {
  TermList result;
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      result.AppendNumber(CoefProduct(*p->coefficient.number, c));
    } else {
      result.AppendCoefficient(TimesNumber(p->coefficient.poly, c), p->exponent);
    }
  }
  return result.Finish();
}

// The product of two coefficients (each a number node or a polynomial one level down) as a
// polynomial, at the level below var.
PolyNode* CoefficientProduct(PolyVar* var, const PolyNode* s, const PolyNode* t) {
  if (s->isNumber && t->isNumber) return ConstantPoly(CoefProduct(*s->coefficient.number, *t->coefficient.number)).release();
  if (s->isNumber) return TimesNumber(t->coefficient.poly, *s->coefficient.number);
  if (t->isNumber) return TimesNumber(s->coefficient.poly, *t->coefficient.number);
  PolyNode* product = nullptr;
  PolyMult(NextVar(var), product, s->coefficient.poly, t->coefficient.poly);
  return product;
}

// The term t times every term of p.
PolyNode* TermTimesPoly(PolyVar* var, const PolyNode* t, const PolyNode* p) {
  TermList result;
  for (; p != nullptr; p = p->next) {
    const int32_t e = ExponentSum(t->exponent, p->exponent);
    result.AppendCoefficient(CoefficientProduct(var, t, p), e);
  }
  return result.Finish();
}

// Products are accumulated partial product by partial product, node for node.
PolyNode* Schoolbook(PolyVar* var, const PolyNode* a, const PolyNode* b, int32_t countA, int32_t countB) {
  const PolyNode* shorter = countA <= countB ? a : b;
  const PolyNode* longer = shorter == a ? b : a;
  OwnedPoly sum;
  for (const PolyNode* t = shorter; t != nullptr; t = t->next) {
    PolyNode* partial = TermTimesPoly(var, t, longer);
    if (!sum) {
      sum.reset(partial);
      continue;
    }
    PolyNode* accumulated = sum.release();
    PolyNode* result = nullptr;
    PolyAddBoth(result, partial, accumulated);
    sum.reset(result);
  }
  return sum.release();
}

// ---- Karatsuba --------------------------------------------------------------------------------

// An operand split in place after its first `count` terms: the high part's exponents are lowered
// by `shift`. The split is undone when the object goes, whatever happened meanwhile.
class SplitOperand {
 public:
  SplitOperand(const PolyNode* p, int32_t count, int32_t shift) : shift_(shift) {
    high_ = const_cast<PolyNode*>(p);
    last_ = high_;
    for (int32_t k = 1; k < count; ++k) last_ = last_->next;
    low_ = last_->next;
    last_->next = nullptr;
    for (PolyNode* t = high_; t != nullptr; t = t->next) t->exponent -= shift_;
  }
  ~SplitOperand() {
    for (PolyNode* t = high_; t != nullptr; t = t->next) t->exponent += shift_;
    last_->next = low_;
  }
  SplitOperand(const SplitOperand&) = delete;
  SplitOperand& operator=(const SplitOperand&) = delete;
  const PolyNode* High() const { return high_; }
  const PolyNode* Low() const { return low_; }

 private:
  PolyNode* high_;
  PolyNode* last_;
  PolyNode* low_;
  int32_t shift_;
};

int32_t ExponentOfTerm(const PolyNode* p, int32_t index) {
  for (; index > 0; --index) p = p->next;
  return p->exponent;
}

// p := p * v^s for s > 0, p without negative exponents: the constant term, if any, becomes a
// term of exponent s. Nothing is changed when the exponents would leave their range.
void ShiftUp(OwnedPoly& p, int32_t s) {
  if (PolyIsZero(p.get())) return;
  ExponentSum(p->exponent, s);
  PolyNode* last = p.get();
  while (last->next != nullptr) last = last->next;
  if (!last->isNumber) {
    for (PolyNode* t = p.get(); t != nullptr; t = t->next) t->exponent += s;
    return;
  }
  PolyNode* term = TakePolyNode();  // taken before anything changes
  PolyNode* head = p.release();
  PolyNode** link = &head;
  for (; *link != last; link = &(*link)->next) (*link)->exponent += s;
  term->exponent = s;
  term->coefficient.poly = last;
  *link = term;
  p.reset(head);
}

OwnedPoly Sum(const PolyNode* a, const PolyNode* b) {
  PolyNode* sum = nullptr;
  PolyAdd(sum, a, b);
  return OwnedPoly(sum);
}

// acc := acc - x.
void SubtractFrom(OwnedPoly& acc, const PolyNode* x) {
  PolyNode* b = acc.release();
  PolyNode* difference = nullptr;
  PolySubInto(difference, x, b);
  acc.reset(difference);
}

// acc := acc + x, x consumed.
void AddTo(OwnedPoly& acc, OwnedPoly& x) {
  PolyNode* a = x.release();
  PolyNode* b = acc.release();
  PolyNode* sum = nullptr;
  PolyAddBoth(sum, a, b);
  acc.reset(sum);
}

// a * b = hi * v^2s + (mid - hi - lo) * v^s + lo for the operands split at v^s, with the three
// products made by PolyMult, so that each again chooses its method.
PolyNode* Karatsuba(PolyVar* var, const PolyNode* a, const PolyNode* b, int32_t countA, int32_t countB,
                    int32_t lowestA, int32_t lowestB) {
  const bool square = a == b;
  const int32_t halfA = countA / 2, halfB = countB / 2;
  const int32_t shiftB = ExponentOfTerm(b, halfB) - lowestB;
  const int32_t shift = square ? shiftB : std::min(ExponentOfTerm(a, halfA) - lowestA, shiftB);
  const SplitOperand splitB(b, halfB, shift);
  std::optional<SplitOperand> splitA;
  if (!square) splitA.emplace(a, halfA, shift);
  const SplitOperand& sa = square ? splitB : *splitA;

  OwnedPoly mid;
  {
    const OwnedPoly sumA = Sum(sa.Low(), sa.High());
    const OwnedPoly sumB = square ? nullptr : Sum(splitB.Low(), splitB.High());
    mid = ProductOf(var, sumA.get(), square ? sumA.get() : sumB.get());
  }
  OwnedPoly hi = ProductOf(var, sa.High(), splitB.High());
  OwnedPoly lo = ProductOf(var, sa.Low(), splitB.Low());
  SubtractFrom(mid, hi.get());
  SubtractFrom(mid, lo.get());
  ShiftUp(mid, shift);
  ShiftUp(hi, ExponentSum(shift, shift));
  AddTo(lo, mid);
  AddTo(lo, hi);
  return lo.release();
}

// ---- Univariate products over Z/m ---------------------------------------------------------------

bool HalfDense(int32_t degree, int32_t terms) { return degree / 2 < terms; }

// The product by the dense kernel: both operands unpacked into word arrays, products summed with
// delayed reduction, the non-zero entries packed back into a list.
PolyNode* DenseUniProduct(const PolyNode* a, const PolyNode* b) {
  const int32_t degA = a->exponent, degB = b->exponent;
  std::vector<uint64_t> x(degA + 1), y(degB + 1);
  for (; a != nullptr; a = a->next) x[a->exponent] = static_cast<uint32_t>(a->isNumber ? a->coefficient.number->word : a->coefficient.poly->coefficient.number->word);
  for (; b != nullptr; b = b->next) y[b->exponent] = static_cast<uint32_t>(b->isNumber ? b->coefficient.number->word : b->coefficient.poly->coefficient.number->word);
  std::vector<UInt128> z(degA + degB + 1);
  for (int32_t i = 0; i <= degA; ++i) {
    if (x[i] == 0) continue;
    const uint64_t xi = x[i];
    UInt128* row = z.data() + i;
    for (int32_t j = 0; j <= degB; ++j) row[j] += xi * y[j];
  }
  TermList result;
  for (int32_t e = degA + degB; e >= 0; --e) {
    const int32_t word = static_cast<int32_t>(z[e] % static_cast<uint32_t>(Modulus));
    if (word == 0) continue;
    NumberRecord n = NewNumberRecord();
    n->word = word;
    if (e == 0) {
      result.AppendNumber(std::move(n));
    } else {
      result.AppendCoefficient(ConstantPoly(std::move(n)).release(), e);
    }
  }
  return result.Finish();
}

}  // namespace

// The product on the node lists, by the method the operands' profiles choose: the univariate
// routine over Z/m, the schoolbook method for short or sparse operands, else Karatsuba.
PolyNode* ListProduct(PolyVar* var, const PolyNode* a, const PolyNode* b) {
  bool univariate = true;
  int32_t lowestA = 0, lowestB = 0;
  const int32_t countB = TermProfile(univariate, lowestB, b);
  const int32_t countA = a == b ? countB : TermProfile(univariate, lowestA, a);
  if (a == b) lowestA = lowestB;
  const int32_t cutoff = var != nullptr ? var->cutoff : poly_cutoff;
  if (univariate) {
    PolyNode* product = nullptr;
    UniMultModular(product, a, b);
    return product;
  }
  const bool sparse = countA < cutoff || countB < cutoff || countA < 3 || countB < 3;
  if (sparse || lowestA < 0 || lowestB < 0) return Schoolbook(var, a, b, std::abs(countA), std::abs(countB));
  return Karatsuba(var, a, b, countA, countB, lowestA, lowestB);
}

void PolyTimesNumber(PolyNode*& out, const PolyNode* p, const Number& c) {
  PolyNode* product = TimesNumber(p, c);
  GivePoly(out);
  out = product;
}

OwnedPoly ProductOf(PolyVar* var, const PolyNode* a, const PolyNode* b) {
  PolyNode* product = nullptr;
  PolyMult(var, product, a, b);
  return OwnedPoly(product);
}

void PolyMult(PolyVar* var, PolyNode*& out, const PolyNode* a, const PolyNode* b) {
  if (CommandInterrupt) CheckInterrupt();
  PolyNode* product = nullptr;
  if (IsConstant(a) && IsConstant(b)) {
    product = ConstantPoly(CoefProduct(*a->coefficient.number, *b->coefficient.number)).release();
  } else if (IsConstant(a) || IsConstant(b)) {
    const Number& c = *(IsConstant(a) ? a : b)->coefficient.number;
    product = CoefIsZero(c) ? ConstantPoly(0).release() : TimesNumber(IsConstant(a) ? b : a, c);
  } else if (!PackedPolyMult(product, a, b)) {
    product = ListProduct(var, a, b);
  }
  if (ModdingOut() && var != nullptr) ReduceAllLevels(var, product);
  GivePoly(out);
  out = product;
}

void UniMultModular(PolyNode*& out, const PolyNode* a, const PolyNode* b) {
  PolyNode* product;
  bool univariate = true;
  int32_t lowestA = 0, lowestB = 0;
  const int32_t countA = std::abs(TermProfile(univariate, lowestA, a));
  const int32_t countB = std::abs(TermProfile(univariate, lowestB, b));
  if (!FiniteField && countA > kDenseMinTerms && countB > kDenseMinTerms && int64_t{a->exponent} + b->exponent <= kDenseMaxDegree &&
      HalfDense(a->exponent, countA) && HalfDense(b->exponent, countB)) {
    product = DenseUniProduct(a, b);
  } else {
    product = Schoolbook(nullptr, a, b, countA, countB);
  }
  GivePoly(out);
  out = product;
}

}  // namespace zandrel
