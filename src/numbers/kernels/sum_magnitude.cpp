// Comparison, addition and subtraction of magnitudes with an explicit carry or borrow.
//
// Contract: limbs in [0, B); the output r has na limbs and is a, b, or disjoint from both.
// A sum of two limbs and a carry lies in [0, 2B), so its carry is R::Carry of the unsigned sum,
// a shift or a single comparison; a difference with a borrow lies in [-B, B), so the borrow is
// its sign bit. Both keep the loop-carried path short, and carries are arithmetic rather than
// branches, since they are unpredictable.
#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

// r[i..na) := a[i..na) unless r is a. Mostly a limb or two, where a call to memmove would cost
// more than the loop.
template <class R>
void CopyRest(Limb<R>* r, const Limb<R>* a, int32_t i, int32_t na) {
  if (r == a) return;
  for (; i < na; ++i) r[i] = a[i];
}

}  // namespace

int CompareMagnitudes(const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  if (na != nb) return na < nb ? -1 : 1;
  for (int32_t i = na - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

template <class R>
int32_t AddMagnitudes(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb) {
  assert(na >= nb && SameOrDisjoint(r, na, a, na) && SameOrDisjoint(r, na, b, nb));
  using Unsigned = typename R::Unsigned;
  Unsigned carry = 0;
  int32_t i = 0;
  for (; i < nb; ++i) {
    const Unsigned sum = Unsigned(a[i]) + Unsigned(b[i]) + carry;
    r[i] = static_cast<Limb<R>>(R::Low(sum));
    carry = R::Carry(sum);
  }
  for (; i < na && carry != 0; ++i) {
    const Unsigned sum = Unsigned(a[i]) + carry;
    r[i] = static_cast<Limb<R>>(R::Low(sum));
    carry = R::Carry(sum);
  }
  CopyRest<R>(r, a, i, na);
  return static_cast<int32_t>(carry);
}

template <class R>
int32_t SubMagnitudes(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb) {
  assert(na >= nb && SameOrDisjoint(r, na, a, na) && SameOrDisjoint(r, na, b, nb));
  Limb<R> borrow = 0;
  int32_t i = 0;
  for (; i < nb; ++i) {
    const Limb<R> difference = a[i] - b[i] - borrow;
    r[i] = R::Low(difference);
    borrow = difference < 0;
  }
  for (; i < na && borrow != 0; ++i) {
    const Limb<R> difference = a[i] - 1;
    r[i] = R::Low(difference);
    borrow = difference < 0;
  }
  CopyRest<R>(r, a, i, na);
  return static_cast<int32_t>(borrow);
}

template int32_t AddMagnitudes<BinaryDigits>(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t);
template int32_t AddMagnitudes<BinaryPairs>(int64_t*, const int64_t*, int32_t, const int64_t*, int32_t);
template int32_t AddMagnitudes<DecimalGroups>(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t);
template int32_t SubMagnitudes<BinaryDigits>(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t);

}  // namespace zandrel
