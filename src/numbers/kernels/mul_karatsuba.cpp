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
//
// The recursion runs on pairs of digits, 56-bit limbs with 128-bit products: that halves the
// length of every sum and quarters the number of products at the leaves, whose operands have
// at most MulCutoff digits (MulCutoff / 2 limbs) as with single digits. The product is the same.
#include <algorithm>
#include <cstring>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"

namespace zandrel {

namespace {

using Limb = int64_t;
constexpr int32_t kLimbCutoff = MulCutoff / 2;

int32_t TrimmedLimbs(const Limb* a, int32_t n) {
  while (n > 1 && a[n - 1] == 0) --n;
  return n;
}

bool BalancedAboveCutoff(int32_t na, int32_t nb) {
  return na > kLimbCutoff && nb > kLimbCutoff && na < 2 * nb && nb < 2 * na;
}

// sum := x + y (trimmed); sum needs max(nx, ny) + 1 limbs. Returns the trimmed length.
int32_t SumInto(Limb* sum, const Limb* x, int32_t nx, const Limb* y, int32_t ny) {
  if (nx < ny) {
    std::swap(x, y);
    std::swap(nx, ny);
  }
  int64_t carry = 0;
  for (int32_t i = 0; i < nx; ++i) {
    const int64_t t = x[i] + (i < ny ? y[i] : 0) + carry;
    sum[i] = t & kLimbMask;
    carry = t >> kLimbBits;
  }
  sum[nx] = carry;
  return TrimmedLimbs(sum, nx + 1);
}

// z[0..nz) -= x[0..nx) + y[0..ny) in one pass, for nx, ny <= nz and a non-negative result.
// The borrow is 0, 1 or 2: t stays above -2^57.
void SubtractBoth(Limb* z, [[maybe_unused]] int32_t nz, const Limb* x, int32_t nx, const Limb* y, int32_t ny) {
  if (nx < ny) {
    std::swap(x, y);
    std::swap(nx, ny);
  }
  int64_t borrow = 0;
  int32_t i = 0;
  for (; i < ny; ++i) {
    const int64_t t = z[i] - x[i] - y[i] - borrow;
    z[i] = t & kLimbMask;
    borrow = -(t >> kLimbBits);
  }
  for (; i < nx; ++i) {
    const int64_t t = z[i] - x[i] - borrow;
    z[i] = t & kLimbMask;
    borrow = -(t >> kLimbBits);
  }
  for (; borrow != 0; ++i) {
    assert(i < nz);
    const int64_t t = z[i] - borrow;
    z[i] = t & kLimbMask;
    borrow = -(t >> kLimbBits);
  }
}

// r[k..n) += z[0..nz), the sum fitting n - k limbs.
void AddAt(Limb* r, [[maybe_unused]] int32_t n, const Limb* z, int32_t nz) {
  int64_t carry = 0;
  int32_t i = 0;
  for (; i < nz; ++i) {
    const int64_t t = r[i] + z[i] + carry;
    r[i] = t & kLimbMask;
    carry = t >> kLimbBits;
  }
  for (; carry != 0; ++i) {
    assert(i < n);
    const int64_t t = r[i] + carry;
    r[i] = t & kLimbMask;
    carry = t >> kLimbBits;
  }
}

void MulLimbs(Limb* r, const Limb* a, int32_t na, const Limb* b, int32_t nb, Limb* scratch);

void KaratsubaLimbs(Limb* r, const Limb* a, int32_t na, const Limb* b, int32_t nb, Limb* scratch) {
  const int32_t k = std::max(na / 2, nb / 2);
  const Limb* a1 = a + k;
  const Limb* b1 = b + k;
  const int32_t na1 = na - k;
  const int32_t nb1 = nb - k;
  // Low parts lose their leading zeros, which can only shorten the work.
  const int32_t na0 = TrimmedLimbs(a, k);
  const int32_t nb0 = TrimmedLimbs(b, k);

  Limb* z0 = r;
  Limb* z2 = r + 2 * k;
  MulLimbs(z0, a, na0, b, nb0, scratch);
  std::fill(z0 + na0 + nb0, z2, 0);
  MulLimbs(z2, a1, na1, b1, nb1, scratch);

  Limb* s = scratch;
  Limb* t = s + std::max(na0, na1) + 1;
  Limb* z1 = t + std::max(nb0, nb1) + 1;
  const int32_t ns = SumInto(s, a, na0, a1, na1);
  const int32_t nt = SumInto(t, b, nb0, b1, nb1);
  MulLimbs(z1, s, ns, t, nt, z1 + ns + nt);
  SubtractBoth(z1, ns + nt, z0, na0 + nb0, z2, na1 + nb1);
  AddAt(r + k, na + nb - k, z1, TrimmedLimbs(z1, ns + nt));
}

void MulLimbs(Limb* r, const Limb* a, int32_t na, const Limb* b, int32_t nb, Limb* scratch) {
  if (BalancedAboveCutoff(na, nb)) {
    KaratsubaLimbs(r, a, na, b, nb, scratch);
  } else {
    MulLimbsByColumns(r, a, na, b, nb);
  }
}

// Scratch limbs of a multiplication of operands of at most m limbs: a Karatsuba level keeps two
// sums of at most h = ceil(m/2) + 1 limbs and their product, and recurses on h limbs with the
// rest; its outer products, on fewer limbs, reuse the same space. Non-decreasing in m.
int64_t ScratchLimbs(int32_t m) {
  if (m <= kLimbCutoff) return 0;
  const int32_t half = (m + 1) / 2 + 1;
  return 4 * int64_t{half} + ScratchLimbs(half);
}

}  // namespace

int64_t KaratsubaScratchDigits(int32_t na, int32_t nb) {
  const int32_t la = (na + 1) / 2;
  const int32_t lb = (nb + 1) / 2;
  return 2 * (2 * (int64_t{la} + lb) + ScratchLimbs(std::max(la, lb)));
}

void MulKaratsuba(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  assert(UsesKaratsuba(na, nb));
  assert(SameOrDisjoint(r, na + nb, a, na) && r != a && SameOrDisjoint(r, na + nb, b, nb) && r != b);
  const int32_t la = (na + 1) / 2;
  const int32_t lb = (nb + 1) / 2;
  Limb* pairsOfA = reinterpret_cast<Limb*>(scratch);
  Limb* pairsOfB = pairsOfA + la;
  Limb* product = pairsOfB + lb;
  PackDigitPairs(pairsOfA, a, na);
  PackDigitPairs(pairsOfB, b, nb);
  MulLimbs(product, pairsOfA, la, pairsOfB, lb, product + la + lb);
  UnpackDigitPairs(r, product, na + nb);
}

}  // namespace zandrel
