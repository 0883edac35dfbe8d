// Karatsuba multiplication of magnitudes: r[0..na+nb) := a * b.
//
// Contract: as MulMagnitudes, for balanced operands (each shorter than twice the other) longer
// than MulCutoff; `scratch` holds MulScratchDigits(na, nb) digits.
//
// With k = max(na div 2, nb div 2), a = a1 B^k + a0 and b = b1 B^k + b0:
//   a b = z2 B^2k + z1 B^k + z0,  z2 = a1 b1,  z0 = a0 b0,  z1 = (a0 + a1)(b0 + b1) - z2 - z0,
// three half-size products instead of four. Balance guarantees that the shorter operand has
// more than k digits, so both high parts are non-empty, and that z1 < B^(na+nb-k).
// z0 and z2 go straight into the low and high parts of r; z1 is then added at digit k.
#include <algorithm>
#include <cstring>

#include "numbers/kernels.h"

namespace zandrel {

namespace {

// sum := x + y (x and y trimmed); sum needs max(nx, ny) + 1 digits. Returns the trimmed length.
int32_t SumInto(int32_t* sum, const int32_t* x, int32_t nx, const int32_t* y, int32_t ny) {
  if (nx < ny) {
    std::swap(x, y);
    std::swap(nx, ny);
  }
  sum[nx] = AddMagnitudes(sum, x, nx, y, ny);
  return TrimmedLength(sum, nx + 1);
}

// z[0..nz) -= x[0..nx) + y[0..ny) in one pass, for nx, ny <= nz and a non-negative result.
// The borrow is 0, 1 or 2: t stays above -2^29.
void SubtractBoth(int32_t* z, int32_t nz, const int32_t* x, int32_t nx, const int32_t* y, int32_t ny) {
  if (nx < ny) {
    std::swap(x, y);
    std::swap(nx, ny);
  }
  int32_t borrow = 0;
  int32_t i = 0;
  for (; i < ny; ++i) {
    const int32_t t = z[i] - x[i] - y[i] - borrow;
    z[i] = t & kDigitMask;
    borrow = -(t >> kDigitBits);
  }
  for (; i < nx; ++i) {
    const int32_t t = z[i] - x[i] - borrow;
    z[i] = t & kDigitMask;
    borrow = -(t >> kDigitBits);
  }
  for (; borrow != 0; ++i) {
    assert(i < nz);
    const int32_t t = z[i] - borrow;
    z[i] = t & kDigitMask;
    borrow = -(t >> kDigitBits);
  }
}

}  // namespace

void MulKaratsuba(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  assert(UsesKaratsuba(na, nb));
  assert(SameOrDisjoint(r, na + nb, a, na) && r != a && SameOrDisjoint(r, na + nb, b, nb) && r != b);
  const int32_t k = std::max(na / 2, nb / 2);
  const int32_t* a1 = a + k;
  const int32_t* b1 = b + k;
  const int32_t na1 = na - k;
  const int32_t nb1 = nb - k;
  // Low parts lose their leading zeros, which can only shorten the work.
  const int32_t na0 = TrimmedLength(a, k);
  const int32_t nb0 = TrimmedLength(b, k);

  int32_t* z0 = r;
  int32_t* z2 = r + 2 * k;
  MulMagnitudes(z0, a, na0, b, nb0, scratch);
  std::fill(z0 + na0 + nb0, z2, 0);
  MulMagnitudes(z2, a1, na1, b1, nb1, scratch);

  int32_t* s = scratch;
  int32_t* t = s + EvenDigits(std::max(na0, na1) + 1);
  int32_t* z1 = t + EvenDigits(std::max(nb0, nb1) + 1);
  const int32_t ns = SumInto(s, a, na0, a1, na1);
  const int32_t nt = SumInto(t, b, nb0, b1, nb1);
  int32_t* rest = z1 + EvenDigits(ns + nt);
  MulMagnitudes(z1, s, ns, t, nt, rest);

  SubtractBoth(z1, ns + nt, z0, na0 + nb0, z2, na1 + nb1);
  const int32_t nz1 = TrimmedLength(z1, ns + nt);
  [[maybe_unused]] const int32_t carry = AddMagnitudes(r + k, r + k, na + nb - k, z1, nz1);
  assert(carry == 0);
}

}  // namespace zandrel
