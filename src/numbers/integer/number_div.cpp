// The Number layer: division, greatest common divisors and reduction by the modulus.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"
#include "numbers/integer/local_number.h"
#include "numbers/integer/number.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

using namespace number_internal;

namespace {

// q := |u| div |v| and r := |u| mod |v| as machine words, both with the sign `sign`.
void DivideWords(Number& r, Number& q, const Number& v, const Number& u, int32_t sign) {
  assert(v.word != 0);
  const int64_t dividend = std::abs(int64_t{u.word});
  const int64_t divisor = std::abs(int64_t{v.word});
  q.word = static_cast<int32_t>(sign * (dividend / divisor));
  r.word = static_cast<int32_t>(sign * (dividend % divisor));
}

// q := |u| div |v| and r := |u| mod |v| by GMP, both with the sign `sign`, for |u| >= |v|.
void DivideLimbs(Number& r, Number& q, const Number& v, const Number& u, int32_t sign) {
  DigitArena arena;
  const LimbVector x = MagnitudeLimbs(u, arena);
  const LimbVector y = MagnitudeLimbs(v, arena);
  const mp_size_t quotientCount = x.count - y.count + 1;
  mp_limb_t* quotient = TakeLimbs(arena, quotientCount);
  mp_limb_t* remainder = TakeLimbs(arena, y.count);
  ProveGmpWorkspace(x.count + y.count);
  mpn_tdiv_qr(quotient, remainder, 0, x.limbs, x.count, y.limbs, y.count);
  // Both blocks are taken before either result is adopted, so that a failure leaves q and r as
  // they were.
  PendingBlock quotientBlock(q, LimbResultBlock(q, quotientCount));
  PendingBlock remainderBlock(r, LimbResultBlock(r, y.count));
  quotientBlock.AdoptInto(q, FillFromLimbs(quotientBlock.Block(), quotient, quotientCount, sign));
  remainderBlock.AdoptInto(r, FillFromLimbs(remainderBlock.Block(), remainder, y.count, sign));
}

// q := |u| div |v| and r := |u| mod |v|, both with the sign `sign`.
void DivideDigits(Number& r, Number& q, const Number& v, const Number& u, int32_t sign) {
  assert(&r != &q && !IsZero(v));
  DigitArena arena;
  const int32_t* x = Magnitude(u, arena);
  const int32_t* y = Magnitude(v, arena);
  if (CompareMagnitudes(x, u.count, y, v.count) < 0) {
    const int32_t count = u.count;
    const DigitBlock remainder = ResultBlock(r, count, u, v);
    std::copy(x, x + count, remainder.digits);
    if (sign < 0) NegateDigits(remainder.digits, count);
    Adopt(r, remainder, count);
    NumSetDigit(q, 0);
    return;
  }
  if (UsesGmpDivision(u.count, v.count)) return DivideLimbs(r, q, v, u, sign);
  // The counts are read now: q or r may be u or v, and adopting a result changes it.
  const int32_t quotientCount = u.count - v.count + 1;
  const int32_t remainderCount = v.count;
  int32_t* scratch = arena.Take(DivScratchDigits(u.count, v.count));
  PendingBlock quotient(q, ResultBlock(q, quotientCount, u, v));
  PendingBlock remainder(r, ResultBlock(r, remainderCount, u, v));
  DivModLong(quotient.Digits(), remainder.Digits(), x, u.count, y, v.count, scratch);
  if (sign < 0) {
    NegateDigits(quotient.Digits(), quotientCount);
    NegateDigits(remainder.Digits(), remainderCount);
  }
  quotient.AdoptInto(q, quotientCount);
  remainder.AdoptInto(r, remainderCount);
}

// The same for operands below 2^112, in 128-bit machine arithmetic.
void DivideShort(Number& r, Number& q, const Number& v, const Number& u, int32_t sign) {
  const Int128 dividend = ShortValue(u) * Sign(u);
  const Int128 divisor = ShortValue(v) * Sign(v);
  SetShort(q, sign * (dividend / divisor));
  SetShort(r, sign * (dividend % divisor));
}

void Divide(Number& r, Number& q, const Number& v, const Number& u, int32_t sign) {
  if (WordMode) {
    DivideWords(r, q, v, u, sign);
  } else if (u.count <= kShortDigits && v.count <= kShortDigits) {
    DivideShort(r, q, v, u, sign);
  } else {
    DivideDigits(r, q, v, u, sign);
  }
}

}  // namespace

void NumDivModNonNeg(Number& r, Number& q, const Number& v, const Number& u) {
  assert(WordMode ? u.word >= 0 && v.word > 0 : Sign(u) >= 0 && Sign(v) > 0);
  Divide(r, q, v, u, +1);
}

void NumDivMod(Number& r, Number& q, const Number& v, const Number& u) {
  const bool uNegative = WordMode ? u.word < 0 : Sign(u) < 0;
  const bool vNegative = WordMode ? v.word < 0 : Sign(v) < 0;
  Divide(r, q, v, u, uNegative != vNegative ? -1 : +1);
}

namespace {

uint32_t WordMagnitude(int32_t w) { return w < 0 ? 0u - static_cast<uint32_t>(w) : static_cast<uint32_t>(w); }

// Removes the factors of two of a non-zero magnitude in place; returns how many there were.
mp_bitcnt_t StripLimbTwos(LimbVector& x) {
  const mp_bitcnt_t twos = mpn_scan1(x.limbs, 0);
  const mp_size_t wholeLimbs = static_cast<mp_size_t>(twos / GMP_NUMB_BITS);
  const auto bits = static_cast<unsigned>(twos % GMP_NUMB_BITS);
  x.count -= wholeLimbs;
  if (bits == 0) {
    mpn_copyi(x.limbs, x.limbs + wholeLimbs, x.count);
  } else {
    mpn_rshift(x.limbs, x.limbs + wholeLimbs, x.count, bits);
    if (x.limbs[x.count - 1] == 0) --x.count;
  }
  return twos;
}

// g := gcd(|a|, |b|) by GMP, which takes odd operands: the common factors of two are put back
// by a final shift.
void GcdLimbs(Number& g, const Number& a, const Number& b) {
  DigitArena arena;
  LimbVector x = MagnitudeLimbs(a, arena);
  LimbVector y = MagnitudeLimbs(b, arena);
  const mp_bitcnt_t twos = std::min(StripLimbTwos(x), StripLimbTwos(y));
  if (x.count < y.count) std::swap(x, y);
  const mp_size_t wholeLimbs = static_cast<mp_size_t>(twos / GMP_NUMB_BITS);
  const auto bits = static_cast<unsigned>(twos % GMP_NUMB_BITS);
  mp_limb_t* gcd = TakeLimbs(arena, wholeLimbs + y.count + 1);
  mpn_zero(gcd, wholeLimbs);
  mp_limb_t* oddPart = gcd + wholeLimbs;
  ProveGmpWorkspace(x.count + y.count);
  mp_size_t count = mpn_gcd(oddPart, x.limbs, x.count, y.limbs, y.count);
  if (bits != 0) {
    oddPart[count] = mpn_lshift(oddPart, oddPart, count, bits);
    ++count;
  }
  SetFromLimbs(g, gcd, wholeLimbs + count, +1);
}

}  // namespace

void NumGcd(Number& g, const Number& a, const Number& b) {
  if (WordMode) {
    // The magnitudes as unsigned words: that of -2^31 fits; a gcd of 2^31 wraps like any word.
    g.word = static_cast<int32_t>(WordGcd(WordMagnitude(a.word), WordMagnitude(b.word)));
    return;
  }
  assert(!IsZero(a) && !IsZero(b));
  if (UsesGmpGcd(a.count, b.count)) return GcdLimbs(g, a, b);
  // One operand is a digit d, and gcd(d, x) = gcd(d, |x| mod d), which is d when d divides x.
  const Number& digit = a.count == 1 ? a : b;
  const Number& other = a.count == 1 ? b : a;
  const int32_t d = std::abs(digit.digits[0]);
  DigitArena arena;
  const int32_t remainder = ModDigit(Magnitude(other, arena), other.count, d);
  NumSetDigit(g, remainder == 0 ? d : static_cast<int32_t>(WordGcd(d, remainder)));
}

// The cofactors are the exact quotients of the operands by their gcd. (Euclid's quotients could
// rebuild them instead, but a division by the gcd costs no more than that reconstruction.)
void NumGcdCofactors(bool& isOne, Number& a1, Number& b1, Number& g, const Number& a, const Number& b) {
  LocalNumber gcd, aOverG, bOverG, remainder;
  NumGcd(gcd, a, b);
  isOne = WordMode ? gcd.word == 1 : gcd.count == 1 && gcd.digits[0] == 1;
  if (isOne) {
    NumCopy(aOverG, a);
    NumCopy(bOverG, b);
  } else {
    NumDivMod(remainder, aOverG, gcd, a);
    NumDivMod(remainder, bOverG, gcd, b);
  }
  // Only now may the outputs change: any of them may be a or b.
  TakeValue(a1, aOverG);
  TakeValue(b1, bOverG);
  TakeValue(g, gcd);
}

namespace {

// The Number n as a read-only GMP integer over limbs in the arena.
mpz_srcptr ReadOnlyMpz(mpz_t view, const Number& n, DigitArena& arena) {
  const LimbVector x = MagnitudeLimbs(n, arena);
  return mpz_roinit_n(view, x.limbs, Sign(n) < 0 ? -x.count : x.count);
}

// A GMP integer that clears itself.
struct OwnedMpz {
  mpz_t value;
  OwnedMpz() { mpz_init(value); }
  ~OwnedMpz() { mpz_clear(value); }
  OwnedMpz(const OwnedMpz&) = delete;
  OwnedMpz& operator=(const OwnedMpz&) = delete;
};

void SetFromMpz(Number& n, mpz_srcptr v) {
  if (mpz_sgn(v) == 0) return NumSetDigit(n, 0);
  SetFromLimbs(n, mpz_limbs_read(v), static_cast<mp_size_t>(mpz_size(v)), mpz_sgn(v));
}

}  // namespace

// GMP's cofactors are those of Euclid's algorithm: both are the unique pair with |s| < |b| / 2g
// and |t| < |a| / 2g, and both take s = sgn(a), t = 0 when b = 0 and s = 0, t = sgn(b) when
// a = 0 or |a| = |b|. gcd(0, 0) = 0 is Euclid's with s = 1.
void NumGcdExt(Number& g, Number& s, Number& t, const Number& a, const Number& b) {
  assert(!WordMode);
  if (IsZero(a) && IsZero(b)) {
    NumSetDigit(g, 0);
    NumSetDigit(s, 1);
    return NumSetDigit(t, 0);
  }
  DigitArena arena;
  mpz_t aView, bView;
  mpz_srcptr x = ReadOnlyMpz(aView, a, arena);
  mpz_srcptr y = ReadOnlyMpz(bView, b, arena);
  ProveGmpWorkspace(LimbsForDigits(a.count) + LimbsForDigits(b.count));
  OwnedMpz gcd, sCofactor, tCofactor;
  mpz_gcdext(gcd.value, sCofactor.value, tCofactor.value, x, y);
  SetFromMpz(g, gcd.value);
  SetFromMpz(s, sCofactor.value);
  SetFromMpz(t, tCofactor.value);
}

int32_t NumModWord(const Number& n) {
  assert(Modulus > 0 && n.count > 0);
  DigitArena arena;
  const int32_t remainder = ModDigit(Magnitude(n, arena), n.count, Modulus);
  return Sign(n) < 0 ? -remainder : remainder;
}

}  // namespace zandrel
