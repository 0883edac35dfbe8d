// Raw big-integer kernels: they work on digit vectors given as (pointer, length) pairs, least
// significant digit first, in base 2^28 unless a kernel takes a radix (radix.h) as its template
// argument; such kernels default to base 2^28 and are instantiated for the radixes that use them.
//
// Common contract, unless a kernel says otherwise:
// - "magnitude" operands have digits in [0, B); a length is at least 1; a result length
//   counts no leading zero digits (zero has length 1);
// - the caller supplies the output space (and scratch, where the kernel asks for it); kernels
//   never allocate;
// - an output either is exactly one of the inputs, where the kernel allows it, or does not
//   overlap any input at all; partial overlap is a caller bug and is asserted against.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "numbers/kernels/radix.h"

namespace zandrel {

// Masks 2^k - 1 for k = 0..31: entry 0 is 0 and each entry is twice the previous one plus one.
constexpr std::array<uint32_t, 32> BuildLowBitMasks() {
  std::array<uint32_t, 32> masks{};
  for (int k = 1; k < 32; ++k) masks[k] = 2 * masks[k - 1] + 1;
  return masks;
}
inline constexpr std::array<uint32_t, 32> LowBitMask = BuildLowBitMasks();

// True when [a, a + na) and [b, b + nb) share no element or are the same vector.
template <class T>
bool SameOrDisjoint(const T* a, int64_t na, const T* b, int64_t nb) {
  return a == b || a + na <= b || b + nb <= a;
}

// Length of a without its leading zero digits (at least 1).
template <class T>
int32_t TrimmedLength(const T* a, int32_t n) {
  while (n > 1 && a[n - 1] == 0) --n;
  return n;
}

// -1, 0 or +1 as a <, =, > b (a and b trimmed).
inline int CompareMagnitudes(const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
  if (na != nb) return na < nb ? -1 : 1;
  for (int32_t i = na - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// ---- sum_signed.cpp: sums of signed-digit vectors in any base --------------------------------

// r := a + sign_b * b in base `base` (2 <= base <= 2^28), where a and b are in signed-digit form
// (every non-zero digit carries the number's sign, |digit| < base) and sign_b is +1 or -1.
// r receives the signed-digit form of the result and needs max(na, nb) + 1 digits; r may be a
// or b. Returns the result length.
int32_t SignedSum(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t signB,
                  int32_t base);

// r := x + y and r := y - x for signed-digit vectors in base 2^28.
inline int32_t ListSum(int32_t* r, const int32_t* x, int32_t lx, const int32_t* y, int32_t ly) {
  return SignedSum(r, x, lx, y, ly, +1, kDigitBase);
}
inline int32_t ListDiff(int32_t* r, const int32_t* x, int32_t lx, const int32_t* y, int32_t ly) {
  return SignedSum(r, y, ly, x, lx, -1, kDigitBase);
}

// ---- shift.cpp: bit shifts by 0..27 bits ---------------------------------------------------

// r[0..n) := the low n digits of a * 2^bits; returns the bits shifted out of the top digit.
// r may be a.
int32_t ShiftLeftBits(int32_t* r, const int32_t* a, int32_t n, int32_t bits);

// r[0..n) := a div 2^bits; r may be a.
void ShiftRightBits(int32_t* r, const int32_t* a, int32_t n, int32_t bits);

// ---- mul_digit.cpp ---------------------------------------------------------------------------

// r := a * d for 0 <= d < 2^31; r needs n + 1 digits when d < B, n + 2 otherwise, and may be a.
// Returns the result length.
template <class R = BinaryDigits>
int32_t MulDigit(Limb<R>* r, const Limb<R>* a, int32_t n, uint32_t d);

// ---- mul_schoolbook.cpp ----------------------------------------------------------------------

// r[0..na+nb) := a * b (the top digit may be zero); r overlaps neither a nor b. `scratch` holds
// MulScratchDigits(na, nb) digits and starts on an 8-byte boundary.
void MulSchoolbook(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch);

// Rows of digit products need 64-bit column sums, 2(na + nb) digits; pairs of digits need the
// pairs of both operands and of their product, at most 2(na + nb) + 4 digits.
inline int64_t MulScratchDigits(int32_t na, int32_t nb) { return 2 * (int64_t{na} + nb) + 4; }

// ---- divmod_long.cpp -------------------------------------------------------------------------

// Long division of magnitudes, nu >= nv, v != 0 (trimmed):
// q[0..nu-nv+1) := u div v (the top digit may be zero; q may be null when only the remainder is
// wanted), r[0..nv) := u mod v (may have leading zeros). q and r overlap nothing; r may be null.
// `scratch` holds DivScratchDigits(nu, nv) digits.
void DivModLong(int32_t* q, int32_t* r, const int32_t* u, int32_t nu, const int32_t* v, int32_t nv,
                int32_t* scratch);
int64_t DivScratchDigits(int32_t nu, int32_t nv);

// u mod d for a one-digit divisor 0 < d < 2^28.
int32_t ModDigit(const int32_t* u, int32_t nu, int32_t d);

// ---- limb_convert.cpp: digits and 64-bit limbs, the operands of GMP's low-level layer ----------

// Limbs that hold n digits, and digits that hold n limbs.
inline int64_t LimbsForDigits(int64_t n) { return (kDigitBits * n + 63) / 64; }
inline int64_t DigitsForLimbs(int64_t n) { return (64 * n + kDigitBits - 1) / kDigitBits; }

// limbs := |d| for a signed-digit vector d[0..n) (every non-zero digit carrying one sign);
// limbs has room for LimbsForDigits(n) limbs. Returns the trimmed limb count (at least 1).
int32_t DigitsToLimbs(uint64_t* limbs, const int32_t* d, int32_t n);

// d[0..count) := sign times the low `count` digits of limbs[0..nl), sign = +1 or -1; limbs
// beyond nl read as zero.
void LimbsToDigits(int32_t* d, int32_t count, const uint64_t* limbs, int32_t nl, int32_t sign);

// ---- gcd_word.cpp ---------------------------------------------------------------------------

// Binary gcd of two positive machine integers (below 2^32, so that the magnitude of any 32-bit
// word fits).
uint32_t WordGcd(uint32_t x, uint32_t y);

}  // namespace zandrel
