// Long division of magnitudes: q := u div v, r := u mod v.
//
// Contract: nu >= nv >= 1, v trimmed and non-zero; q (nu - nv + 1 digits) and r (nv digits) are
// optional, may carry leading zeros, and overlap nothing; `scratch` holds DivScratchDigits(nu, nv)
// digits.
//
// Each quotient digit is estimated from the two leading digits of the partial remainder and the
// leading digit of the divisor, corrected with the divisor's second digit, and then fixed by at
// most one add-back (Knuth's algorithm D). Both operands are first shifted left so that the
// divisor's leading digit has its top bit (2^27) set; with that normalisation the corrected
// estimate is never more than one too large.
#include <bit>
#include <cstring>

#include "numbers/kernels.h"

namespace zandrel {

namespace {

constexpr uint64_t kBase = kDigitBase;

void DivModDigit(int32_t* q, int32_t* r, const int32_t* u, int32_t nu, int32_t d) {
  uint64_t remainder = 0;
  for (int32_t i = nu - 1; i >= 0; --i) {
    const uint64_t current = (remainder << kDigitBits) | uint32_t(u[i]);
    if (q != nullptr) q[i] = static_cast<int32_t>(current / uint32_t(d));
    remainder = current % uint32_t(d);
  }
  if (r != nullptr) r[0] = static_cast<int32_t>(remainder);
}

// Estimate of the quotient digit of top[-nv .. 0] by the normalised divisor (leading digits
// vTop, vNext): never too small, at most one too large.
uint64_t EstimateQuotientDigit(const int32_t* top, uint64_t vTop, uint64_t vNext) {
  const uint64_t leading = (uint64_t(uint32_t(top[0])) << kDigitBits) | uint32_t(top[-1]);
  uint64_t qhat = leading / vTop;
  uint64_t rhat = leading % vTop;
  while (qhat >= kBase || qhat * vNext > ((rhat << kDigitBits) | uint32_t(top[-2]))) {
    --qhat;
    rhat += vTop;
    if (rhat >= kBase) break;
  }
  return qhat;
}

// w[0..n] -= qhat * v[0..n); returns true when the result went negative.
bool SubtractMultiple(int32_t* w, const int32_t* v, int32_t n, uint64_t qhat) {
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t product = qhat * uint32_t(v[i]) + carry;
    const int64_t difference = int64_t(w[i]) - int64_t(product & kDigitMask);
    w[i] = static_cast<int32_t>(difference & kDigitMask);
    carry = (product >> kDigitBits) + (difference < 0 ? 1 : 0);
  }
  const int64_t top = int64_t(w[n]) - int64_t(carry);
  w[n] = static_cast<int32_t>(top & kDigitMask);
  return top < 0;
}

}  // namespace

int64_t DivScratchDigits(int32_t nu, int32_t nv) { return int64_t{nu} + 1 + nv; }

void DivModLong(int32_t* q, int32_t* r, const int32_t* u, int32_t nu, const int32_t* v, int32_t nv,
                int32_t* scratch) {
  assert(nu >= nv && v[nv - 1] != 0);
  assert(q == nullptr || (SameOrDisjoint(q, nu - nv + 1, u, nu) && q != u));
  assert(r == nullptr || (SameOrDisjoint(r, nv, u, nu) && r != u));
  if (nv == 1) {
    DivModDigit(q, r, u, nu, v[0]);
    return;
  }
  const int32_t shift = kDigitBits - std::bit_width(uint32_t(v[nv - 1]));
  int32_t* vn = scratch;
  int32_t* un = scratch + nv;
  ShiftLeftBits(vn, v, nv, shift);
  un[nu] = ShiftLeftBits(un, u, nu, shift);
  const uint64_t vTop = uint32_t(vn[nv - 1]);
  const uint64_t vNext = uint32_t(vn[nv - 2]);
  for (int32_t j = nu - nv; j >= 0; --j) {
    uint64_t qhat = EstimateQuotientDigit(un + j + nv, vTop, vNext);
    if (SubtractMultiple(un + j, vn, nv, qhat)) {
      --qhat;
      un[j + nv] = (un[j + nv] + AddMagnitudes(un + j, un + j, nv, vn, nv)) & kDigitMask;
    }
    assert(un[j + nv] == 0);
    if (q != nullptr) q[j] = static_cast<int32_t>(qhat);
  }
  if (r != nullptr) ShiftRightBits(r, un, nv, shift);
}

int32_t NumModList(int32_t* r, const int32_t* v, int32_t nv, const int32_t* u, int32_t nu, int32_t* scratch) {
  if (nu < nv) {
    std::memcpy(r, u, sizeof(int32_t) * nu);
    return nu;
  }
  DivModLong(nullptr, r, u, nu, v, nv, scratch);
  return TrimmedLength(r, nv);
}

int32_t ModDigit(const int32_t* u, int32_t nu, int32_t d) {
  int32_t remainder;
  DivModDigit(nullptr, &remainder, u, nu, d);
  return remainder;
}

}  // namespace zandrel
