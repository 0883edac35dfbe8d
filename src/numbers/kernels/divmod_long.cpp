// Long division of magnitudes: q := u div v, r := u mod v.
//
// Contract: nu >= nv >= 1, v trimmed and non-zero; q (nu - nv + 1 digits) and r (nv digits) are
// optional, may carry leading zeros, and overlap nothing; `scratch` holds DivScratchDigits(nu, nv)
// digits.
//
// Each quotient digit is estimated from the two leading digits of the partial remainder and the
// leading digit of the divisor, corrected with the divisor's second digit, and then fixed by at
// most one add-back (Knuth's algorithm D). Both operands are first shifted left so that the
// divisor's leading digit has its top bit set; with that normalisation the corrected estimate is
// never more than one too large.
#include <bit>

#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

// Estimate of the quotient limb of top[-n .. 0] by a normalised divisor with leading limbs
// vTop, vNext: never too small, at most one too large.
template <class R>
typename R::Wide EstimateQuotientLimb(const Limb<R>* top, typename R::Wide vTop, typename R::Wide vNext) {
  using Wide = typename R::Wide;
  constexpr Wide kBase = R::kBase;
  const Wide leading = (Wide(top[0]) << R::kBits) | Wide(top[-1]);
  Wide qhat = leading / vTop;
  Wide rhat = leading - qhat * vTop;
  while (qhat >= kBase || qhat * vNext > ((rhat << R::kBits) | Wide(top[-2]))) {
    --qhat;
    rhat += vTop;
    if (rhat >= kBase) break;
  }
  return qhat;
}

// w[0..n] -= qhat * v[0..n); returns true when the result went negative.
// The products do not depend on the running borrow, so only a subtraction and a shift sit on
// the loop-carried path: t lies above -2B - 2, so its carry floor(t / B) is -3..0.
template <class R>
bool SubtractMultiple(Limb<R>* w, const Limb<R>* v, int32_t n, typename R::Unsigned qhat) {
  using Wide = typename R::Wide;
  int64_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    // A single widening multiplication: both factors are below the limb base.
    const Wide product = Wide(qhat) * typename R::Unsigned(v[i]);
    const int64_t t = int64_t(w[i]) - int64_t(product % R::kBase) - borrow;
    w[i] = static_cast<Limb<R>>(R::Low(t));
    borrow = int64_t(product / R::kBase) - R::Carry(t);
  }
  const int64_t top = int64_t(w[n]) - borrow;
  w[n] = static_cast<Limb<R>>(R::Low(top));
  return top < 0;
}

// w[0..n] += v[0..n), dropping the carry out of w[n] (it cancels the borrow of an overshoot).
template <class R>
void AddBack(Limb<R>* w, const Limb<R>* v, int32_t n) {
  int64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t sum = int64_t(w[i]) + int64_t(v[i]) + carry;
    w[i] = static_cast<Limb<R>>(R::Low(sum));
    carry = R::Carry(sum);
  }
  w[n] = static_cast<Limb<R>>(R::Low(int64_t(w[n]) + carry));
}

// Algorithm D on normalised limbs: w has nw + 1 limbs, the top one small enough that every
// quotient limb fits (zero, or the bits shifted out by the normalisation); v has nv >= 2 limbs
// with its top bit set. q (optional) receives nw - nv + 1 limbs; w keeps the remainder in its
// low nv limbs.
template <class R>
void DivideNormalised(Limb<R>* q, Limb<R>* w, int32_t nw, const Limb<R>* v, int32_t nv) {
  static_assert(R::kBinary, "normalisation shifts the divisor's top bit into place");
  using Wide = typename R::Wide;
  const Wide vTop = Wide(v[nv - 1]);
  const Wide vNext = Wide(v[nv - 2]);
  for (int32_t j = nw - nv; j >= 0; --j) {
    auto qhat = static_cast<typename R::Unsigned>(EstimateQuotientLimb<R>(w + j + nv, vTop, vNext));
    if (SubtractMultiple<R>(w + j, v, nv, qhat)) {
      --qhat;
      AddBack<R>(w + j, v, nv);
    }
    assert(w[j + nv] == 0);
    if (q != nullptr) q[j] = static_cast<Limb<R>>(qhat);
  }
}

void DivModDigit(int32_t* q, int32_t* r, const int32_t* u, int32_t nu, int32_t d) {
  uint64_t remainder = 0;
  for (int32_t i = nu - 1; i >= 0; --i) {
    const uint64_t current = (remainder << kDigitBits) | uint32_t(u[i]);
    if (q != nullptr) q[i] = static_cast<int32_t>(current / uint32_t(d));
    remainder = current % uint32_t(d);
  }
  if (r != nullptr) r[0] = static_cast<int32_t>(remainder);
}

int32_t NormalisingShift(const int32_t* v, int32_t nv) { return kDigitBits - std::bit_width(uint32_t(v[nv - 1])); }

// Divisors of two digits or more: u and v are normalised into scratch and divided there.
void DivideByDigits(int32_t* q, int32_t* r, const int32_t* u, int32_t nu, const int32_t* v, int32_t nv,
                    int32_t* scratch) {
  const int32_t shift = NormalisingShift(v, nv);
  int32_t* vn = scratch;
  int32_t* un = scratch + nv;
  ShiftLeftBits(vn, v, nv, shift);
  un[nu] = ShiftLeftBits(un, u, nu, shift);
  DivideNormalised<BinaryDigits>(q, un, nu, vn, nv);
  if (r != nullptr) ShiftRightBits(r, un, nv, shift);
}

}  // namespace

// The normalised divisor, and the normalised dividend with the digit shifted out of its top.
int64_t DivScratchDigits(int32_t nu, int32_t nv) { return int64_t{nv} + nu + 1; }

void DivModLong(int32_t* q, int32_t* r, const int32_t* u, int32_t nu, const int32_t* v, int32_t nv,
                int32_t* scratch) {
  assert(nu >= nv && v[nv - 1] != 0);
  assert(q == nullptr || (SameOrDisjoint(q, nu - nv + 1, u, nu) && q != u));
  assert(r == nullptr || (SameOrDisjoint(r, nv, u, nu) && r != u));
  if (nv == 1) {
    DivModDigit(q, r, u, nu, v[0]);
  } else {
    DivideByDigits(q, r, u, nu, v, nv, scratch);
  }
}

int32_t ModDigit(const int32_t* u, int32_t nu, int32_t d) {
  int32_t remainder;
  DivModDigit(nullptr, &remainder, u, nu, d);
  return remainder;
}

}  // namespace zandrel
