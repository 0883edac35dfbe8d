// Integer square root by Newton's iteration.
//
// Contract: n trimmed; root has nn / 2 + 2 digits and overlaps nothing; `scratch` holds
// SqrtScratchDigits(nn) digits. A one-digit n gets sqrt(n) rounded to the nearest integer;
// longer ones get floor(sqrt(n)).
//
// Each step computes q = n div x and d = x - q, and moves x by d/2 toward q. For x > sqrt(n) the
// step is the classical decreasing Newton step; from below, x jumps above sqrt(n). The loop stops
// when |d| <= 1, and then x is the floor of the root except when d = 1:
//   d = 0:  x^2 <= n < x(x + 1)          so floor = x;
//   d = -1: x(x + 1) <= n < x(x + 2)     so floor = x;
//   d = 1:  x(x - 1) <= n < x^2          so floor = x - 1.
// The start is accurate to about half the digits: for short n it comes from the double-precision
// root of the two leading digits, for long n from the recursively computed root of the leading
// half, so one or two steps suffice.
#include <cmath>
#include <cstring>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"

namespace zandrel {

namespace {

// x := round(sqrt(d1 B + d2)) * B^((nn - 2) div 2), times 2^14 more when nn - 2 is odd.
int32_t ShortStart(int32_t* x, const int32_t* n, int32_t nn) {
  const double leading = double(n[nn - 1]) * kDigitBase + double(n[nn - 2]);
  uint64_t start = std::llround(std::sqrt(leading));
  if ((nn - 2) % 2 == 1) start <<= kDigitBits / 2;
  const int32_t zeros = (nn - 2) / 2;
  std::memset(x, 0, sizeof(int32_t) * zeros);
  x[zeros] = static_cast<int32_t>(start & kDigitMask);
  x[zeros + 1] = static_cast<int32_t>(start >> kDigitBits);
  return TrimmedLength(x, zeros + 2);
}

// x := the root of the leading m digits of n (m = nn div 2 + 2, one more when that leaves an odd
// number of digits), scaled by B to half the number of digits left.
int32_t LongStart(int32_t* x, const int32_t* n, int32_t nn, int32_t* scratch) {
  int32_t m = nn / 2 + 2;
  if ((nn - m) % 2 == 1) ++m;
  const int32_t zeros = (nn - m) / 2;
  std::memset(x, 0, sizeof(int32_t) * zeros);
  return zeros + SqrtNewton(x + zeros, n + (nn - m), m, scratch);
}

}  // namespace

// The quotient, the difference and the division's scratch, one after the other; the recursive
// start uses the same space before them.
int64_t SqrtScratchDigits(int32_t nn) { return EvenDigits(nn + 1) + EvenDigits(nn + 2) + DivScratchDigits(nn, nn); }

int32_t SqrtNewton(int32_t* root, const int32_t* n, int32_t nn, int32_t* scratch) {
  assert(nn == 1 || n[nn - 1] != 0);
  assert(SameOrDisjoint(root, nn / 2 + 2, n, nn) && root != n);
  if (nn == 1) {
    root[0] = static_cast<int32_t>(std::llround(std::sqrt(double(n[0]))));
    return 1;
  }
  int32_t* x = root;
  int32_t nx = nn < SqrtCutoff ? ShortStart(x, n, nn) : LongStart(x, n, nn, scratch);

  int32_t* q = scratch;
  int32_t* d = q + EvenDigits(nn + 1);
  int32_t* divisionScratch = d + EvenDigits(nn + 2);
  bool xAboveQ;
  int32_t nd;
  for (;;) {
    DivModLong(q, nullptr, n, nn, x, nx, divisionScratch);
    const int32_t nq = TrimmedLength(q, nn - nx + 1);
    xAboveQ = CompareMagnitudes(x, nx, q, nq) >= 0;
    if (xAboveQ) {
      SubMagnitudes(d, x, nx, q, nq);
      nd = TrimmedLength(d, nx);
    } else {
      SubMagnitudes(d, q, nq, x, nx);
      nd = TrimmedLength(d, nq);
    }
    if (nd == 1 && d[0] < 2) break;
    ShiftRightBits(d, d, nd, 1);
    nd = TrimmedLength(d, nd);
    if (xAboveQ) {
      SubMagnitudes(x, x, nx, d, nd);
      nx = TrimmedLength(x, nx);
    } else if (nx >= nd) {
      x[nx] = AddMagnitudes(x, x, nx, d, nd);
      nx = TrimmedLength(x, nx + 1);
    } else {
      x[nd] = AddMagnitudes(x, d, nd, x, nx);
      nx = TrimmedLength(x, nd + 1);
    }
    assert(nx <= nn / 2 + 1);
  }
  if (xAboveQ && d[0] == 1) {
    const int32_t one = 1;
    SubMagnitudes(x, x, nx, &one, 1);
    nx = TrimmedLength(x, nx);
  }
  return nx;
}

}  // namespace zandrel
