// Karatsuba multiplication of magnitudes: r[0..na+nb) := a * b.
//
// Contract: as MulMagnitudes, for operands for which UsesKaratsuba holds (balanced: each
// shorter than twice the other); `scratch` holds MulScratchDigits(na, nb) limbs.
//
// With k = max(na div 2, nb div 2), a = a1 B^k + a0 and b = b1 B^k + b0:
//   a b = z2 B^2k + z1 B^k + z0,  z2 = a1 b1,  z0 = a0 b0,  z1 = (a0 + a1)(b0 + b1) - z2 - z0,
// three half-size products instead of four. Balance guarantees that the shorter operand has
// more than k limbs, so both high parts are non-empty, and that z1 < B^(na+nb-k).
// z0 and z2 go straight into the low and high parts of r; z1 is then added at limb k, where it
// cannot carry out of r since the whole product fits in na + nb limbs.
//
// Base-2^28 products run the recursion on pairs of digits, 56-bit limbs with 128-bit products:
// that halves the length of every sum and quarters the number of products at the leaves, whose
// operands have at most MulCutoff digits (MulCutoff / 2 limbs) as with single digits. The
// product is the same.
#include <algorithm>

#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"

namespace zandrel {

namespace {

// Scratch is carved in pieces that keep an 8-byte boundary: 4-byte limbs in even counts.
template <class R>
int64_t PieceLength(int64_t limbs) {
  return sizeof(Limb<R>) >= sizeof(uint64_t) ? limbs : EvenDigits(limbs);
}

// sum := x + y (x and y trimmed); sum needs max(nx, ny) + 1 limbs. Returns the trimmed length.
template <class R>
int32_t SumInto(Limb<R>* sum, const Limb<R>* x, int32_t nx, const Limb<R>* y, int32_t ny) {
  if (nx < ny) {
    std::swap(x, y);
    std::swap(nx, ny);
  }
  sum[nx] = AddMagnitudes<R>(sum, x, nx, y, ny);
  return TrimmedLength(sum, nx + 1);
}

// z[0..nz) -= x[0..nx) + y[0..ny) in one pass, for nx, ny <= nz and a non-negative result.
// A limb minus two limbs and a borrow lies in [-2B, B), so the borrow is 0, 1 or 2.
template <class R>
void SubtractBoth(Limb<R>* z, [[maybe_unused]] int32_t nz, const Limb<R>* x, int32_t nx, const Limb<R>* y,
                  int32_t ny) {
  if (nx < ny) {
    std::swap(x, y);
    std::swap(nx, ny);
  }
  Limb<R> carry = 0;  // minus the borrow
  int32_t i = 0;
  for (; i < ny; ++i) {
    const Limb<R> t = z[i] - x[i] - y[i] + carry;
    z[i] = R::Low(t);
    carry = R::Carry(t);
  }
  for (; i < nx; ++i) {
    const Limb<R> t = z[i] - x[i] + carry;
    z[i] = R::Low(t);
    carry = R::Carry(t);
  }
  for (; carry != 0; ++i) {
    assert(i < nz);
    const Limb<R> t = z[i] + carry;
    z[i] = R::Low(t);
    carry = R::Carry(t);
  }
}

// One level of the recursion, on limbs of R; the three products go back to the dispatcher.
template <class R>
void MulByHalves(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb, Limb<R>* scratch) {
  const int32_t k = std::max(na / 2, nb / 2);
  const Limb<R>* a1 = a + k;
  const Limb<R>* b1 = b + k;
  const int32_t na1 = na - k;
  const int32_t nb1 = nb - k;
  // Low parts lose their leading zeros, which can only shorten the work.
  const int32_t na0 = TrimmedLength(a, k);
  const int32_t nb0 = TrimmedLength(b, k);

  Limb<R>* z0 = r;
  Limb<R>* z2 = r + 2 * k;
  MulMagnitudes<R>(z0, a, na0, b, nb0, scratch);
  std::fill(z0 + na0 + nb0, z2, 0);
  MulMagnitudes<R>(z2, a1, na1, b1, nb1, scratch);

  Limb<R>* s = scratch;
  Limb<R>* t = s + PieceLength<R>(std::max(na0, na1) + 1);
  Limb<R>* z1 = t + PieceLength<R>(std::max(nb0, nb1) + 1);
  const int32_t ns = SumInto<R>(s, a, na0, a1, na1);
  const int32_t nt = SumInto<R>(t, b, nb0, b1, nb1);
  MulMagnitudes<R>(z1, s, ns, t, nt, z1 + PieceLength<R>(ns + nt));
  SubtractBoth<R>(z1, ns + nt, z0, na0 + nb0, z2, na1 + nb1);
  [[maybe_unused]] const int32_t carry = AddMagnitudes<R>(r + k, r + k, na + nb - k, z1, TrimmedLength(z1, ns + nt));
  assert(carry == 0);
}

// Scratch limbs of a product of pairs of at most m limbs: a Karatsuba level keeps two sums of
// at most h = ceil(m/2) + 1 limbs and their product, and recurses on h limbs with the rest; its
// outer products, on fewer limbs, reuse the same space. Non-decreasing in m.
int64_t ScratchLimbs(int32_t m) {
  if (m < KaratsubaMinLength<BinaryPairs>()) return 0;
  const int32_t half = (m + 1) / 2 + 1;
  return 4 * int64_t{half} + ScratchLimbs(half);
}

}  // namespace

// The pairs of both operands and their product, then the scratch of the product of pairs.
int64_t KaratsubaScratchDigits(int32_t na, int32_t nb) {
  const int32_t la = (na + 1) / 2;
  const int32_t lb = (nb + 1) / 2;
  return 2 * (2 * (int64_t{la} + lb) + ScratchLimbs(std::max(la, lb)));
}

template <class R>
void MulKaratsuba(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb, Limb<R>* scratch) {
  assert(UsesKaratsuba<R>(na, nb));
  assert(SameOrDisjoint(r, na + nb, a, na) && r != a && SameOrDisjoint(r, na + nb, b, nb) && r != b);
  if constexpr (kPacksPairs<R>) {
    MulAsPairs<MulMagnitudes<typename R::Pairs>>(r, a, na, b, nb, scratch);
  } else {
    MulByHalves<R>(r, a, na, b, nb, scratch);
  }
}

template void MulKaratsuba<BinaryDigits>(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t, int32_t*);
template void MulKaratsuba<BinaryPairs>(int64_t*, const int64_t*, int32_t, const int64_t*, int32_t, int64_t*);
template void MulKaratsuba<DecimalGroups>(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t, int32_t*);

}  // namespace zandrel
