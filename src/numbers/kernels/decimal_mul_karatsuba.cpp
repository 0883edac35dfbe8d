// Karatsuba multiplication of decimal group vectors: r[0..na+nb) := a * b in base 10^8.
//
// Contract: as MulGroups, for balanced operands (each shorter than twice the other) of at least
// DecimalMulCutoff groups; `scratch` holds MulGroupsScratch(na, nb) digits.
//
// With k = max(na div 2, nb div 2), a = a1 G^k + a0 and b = b1 G^k + b0 (G = 10^8):
//   a b = z2 G^2k + z1 G^k + z0,  z2 = a1 b1,  z0 = a0 b0,  z1 = (a0 + a1)(b0 + b1) - z2 - z0.
// Balance guarantees that both high parts are non-empty. z0 and z2 go straight into the low and
// high parts of r; z1 is then added at group k, where it cannot carry out of r since the whole
// product fits in na + nb groups.
#include <algorithm>

#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

// sum := x + y (x and y trimmed); sum needs max(nx, ny) + 1 groups. Returns the trimmed length.
int32_t SumInto(int32_t* sum, const int32_t* x, int32_t nx, const int32_t* y, int32_t ny) {
  if (nx < ny) {
    std::swap(x, y);
    std::swap(nx, ny);
  }
  sum[nx] = AddGroups(sum, x, nx, y, ny);
  return TrimmedLength(sum, nx + 1);
}

}  // namespace

void MulGroupsKaratsuba(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  assert(UsesDecimalKaratsuba(na, nb));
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
  MulGroups(z0, a, na0, b, nb0, scratch);
  std::fill(z0 + na0 + nb0, z2, 0);
  MulGroups(z2, a1, na1, b1, nb1, scratch);

  int32_t* s = scratch;
  int32_t* t = s + EvenDigits(std::max(na0, na1) + 1);
  int32_t* z1 = t + EvenDigits(std::max(nb0, nb1) + 1);
  const int32_t ns = SumInto(s, a, na0, a1, na1);
  const int32_t nt = SumInto(t, b, nb0, b1, nb1);
  int32_t* rest = z1 + EvenDigits(ns + nt);
  MulGroups(z1, s, ns, t, nt, rest);

  int32_t nz1 = ns + nt;
  [[maybe_unused]] int32_t borrow = SubGroups(z1, z1, nz1, z0, na0 + nb0);
  borrow |= SubGroups(z1, z1, nz1, z2, na1 + nb1);
  assert(borrow == 0);
  nz1 = TrimmedLength(z1, nz1);
  [[maybe_unused]] const int32_t carry = AddGroups(r + k, r + k, na + nb - k, z1, nz1);
  assert(carry == 0);
}

}  // namespace zandrel
