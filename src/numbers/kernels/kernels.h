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

// limbs[0..(n+1)/2) := the n digits d[0..n) in pairs.
inline void PackDigitPairs(int64_t* limbs, const int32_t* d, int32_t n) {
  for (int32_t i = 0; i + 1 < n; i += 2) limbs[i / 2] = int64_t(d[i]) | (int64_t(d[i + 1]) << kDigitBits);
  if (n % 2 == 1) limbs[n / 2] = d[n - 1];
}

// d[0..count) := the low `count` digits of the limbs.
inline void UnpackDigitPairs(int32_t* d, const int64_t* limbs, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    d[i] = static_cast<int32_t>((limbs[i / 2] >> (i % 2 * kDigitBits)) & kDigitMask);
  }
}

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

// ---- sum_magnitude.cpp: magnitude sums with carries, in any radix ---------------------------

// -1, 0 or +1 as a <, =, > b (a and b trimmed).
int CompareMagnitudes(const int32_t* a, int32_t na, const int32_t* b, int32_t nb);

// r[0..na) := a + b for na >= nb; r may be a or b. Returns the carry out of the top digit (0 or 1).
template <class R = BinaryDigits>
int32_t AddMagnitudes(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb);

// r[0..na) := a - b for na >= nb; r may be a or b. Returns the borrow (1 when a < b).
template <class R = BinaryDigits>
int32_t SubMagnitudes(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb);

// ---- shift.cpp: bit shifts by 0..27 bits ---------------------------------------------------

// r[0..n) := the low n digits of a * 2^bits; returns the bits shifted out of the top digit.
// r may be a.
int32_t ShiftLeftBits(int32_t* r, const int32_t* a, int32_t n, int32_t bits);

// r[0..n) := a div 2^bits; r may be a.
void ShiftRightBits(int32_t* r, const int32_t* a, int32_t n, int32_t bits);

// Trailing zero bits of a digit; 28 for a zero digit.
int32_t TrailingZeroBits(int32_t digit);

// Removes the factors of two of a non-zero magnitude in place; returns the new length and
// adds the number of bits removed to `removed`.
int32_t StripTwos(int32_t* a, int32_t n, int64_t& removed);

// ---- mul_digit.cpp ---------------------------------------------------------------------------

// r := a * d for 0 <= d < 2^31; r needs n + 1 digits when d < B, n + 2 otherwise, and may be a.
// Returns the result length.
template <class R = BinaryDigits>
int32_t MulDigit(Limb<R>* r, const Limb<R>* a, int32_t n, uint32_t d);

// ---- mul_schoolbook.cpp, mul_karatsuba.cpp, mul.cpp -------------------------------------------

// r[0..na+nb) := a * b (the top limb may be zero); r overlaps neither a nor b. `scratch` holds
// MulScratchDigits<R>(na, nb) limbs and starts on an 8-byte boundary.
template <class R = BinaryDigits>
void MulMagnitudes(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb, Limb<R>* scratch);

// The scratch of MulMagnitudes<R>, in limbs of R, for the radixes that callers multiply in;
// products of pairs of digits take theirs from the base-2^28 product that packs them.
template <class R = BinaryDigits>
int64_t MulScratchDigits(int32_t na, int32_t nb);
template <>
int64_t MulScratchDigits<BinaryDigits>(int32_t na, int32_t nb);
template <>
int64_t MulScratchDigits<DecimalGroups>(int32_t na, int32_t nb);

// True when MulMagnitudes uses Karatsuba's method for these lengths.
template <class R = BinaryDigits>
bool UsesKaratsuba(int32_t na, int32_t nb);

// The two methods behind MulMagnitudes, with its contract.
template <class R = BinaryDigits>
void MulSchoolbook(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb, Limb<R>* scratch);
template <class R = BinaryDigits>
void MulKaratsuba(Limb<R>* r, const Limb<R>* a, int32_t na, const Limb<R>* b, int32_t nb, Limb<R>* scratch);

// The scratch of MulKaratsuba in base 2^28, in digits.
int64_t KaratsubaScratchDigits(int32_t na, int32_t nb);

// r[0..na+nb) := a * b for base-2^28 digits, computed as a product of limbs (pairs of digits) by
// `Multiply`, a method with the contract of MulMagnitudes. `scratch` holds 2 * (na + nb + 2)
// digits followed by the scratch of `Multiply`, and starts on an 8-byte boundary.
template <void (*Multiply)(int64_t*, const int64_t*, int32_t, const int64_t*, int32_t, int64_t*)>
void MulAsPairs(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  const int32_t la = (na + 1) / 2;
  const int32_t lb = (nb + 1) / 2;
  int64_t* pairsOfA = reinterpret_cast<int64_t*>(scratch);
  int64_t* pairsOfB = pairsOfA + la;
  int64_t* product = pairsOfB + lb;
  PackDigitPairs(pairsOfA, a, na);
  PackDigitPairs(pairsOfB, b, nb);
  Multiply(product, pairsOfA, la, pairsOfB, lb, product + la + lb);
  UnpackDigitPairs(r, product, na + nb);
}

// Digits rounded up to a whole number of 8-byte words, so scratch carved in such pieces keeps
// its alignment.
inline int64_t EvenDigits(int64_t digits) { return (digits + 1) & ~int64_t{1}; }

// ---- divmod_long.cpp -------------------------------------------------------------------------

// Long division of magnitudes, nu >= nv, v != 0 (trimmed):
// q[0..nu-nv+1) := u div v (the top digit may be zero; q may be null when only the remainder is
// wanted), r[0..nv) := u mod v (may have leading zeros). q and r overlap nothing; r may be null.
// `scratch` holds DivScratchDigits(nu, nv) digits and starts on an 8-byte boundary.
void DivModLong(int32_t* q, int32_t* r, const int32_t* u, int32_t nu, const int32_t* v, int32_t nv,
                int32_t* scratch);
int64_t DivScratchDigits(int32_t nu, int32_t nv);

// r := u mod v for trimmed magnitudes, v non-zero, nu of any size: DivModLong's remainder, or u
// itself when u is shorter than v. r has nv digits (nu when shorter), overlaps nothing, and
// `scratch` holds DivScratchDigits(max(nu, nv), nv) digits. Returns the trimmed length of r.
int32_t NumModList(int32_t* r, const int32_t* v, int32_t nv, const int32_t* u, int32_t nu, int32_t* scratch);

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

// ---- gcd_word.cpp, gcd_binary.cpp --------------------------------------------------------------

// Binary gcd of two positive machine integers (below 2^32, so that the magnitude of any 32-bit
// word fits).
uint32_t WordGcd(uint32_t x, uint32_t y);

// g := gcd(a, b) for non-zero trimmed magnitudes; g needs min(na, nb) + 1 digits and overlaps
// nothing. `scratch` holds GcdScratchDigits(na, nb) digits. Returns the length of g.
int32_t GcdBinary(int32_t* g, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch);
int64_t GcdScratchDigits(int32_t na, int32_t nb);

// ---- sqrt_newton.cpp ------------------------------------------------------------------------

// root := the square root of the trimmed magnitude n: rounded to the nearest integer when n has
// one digit, the floor otherwise. root needs n / 2 + 2 digits and overlaps nothing; `scratch`
// holds SqrtScratchDigits(nn) digits. Returns the length of root.
int32_t SqrtNewton(int32_t* root, const int32_t* n, int32_t nn, int32_t* scratch);
int64_t SqrtScratchDigits(int32_t nn);

}  // namespace zandrel
