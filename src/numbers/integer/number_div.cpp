// The Number layer: division, greatest common divisors and reduction by the modulus.
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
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

}  // namespace

void NumGcd(Number& g, const Number& a, const Number& b) {
  if (WordMode) {
    // The magnitudes as unsigned words: that of -2^31 fits; a gcd of 2^31 wraps like any word.
    g.word = static_cast<int32_t>(WordGcd(WordMagnitude(a.word), WordMagnitude(b.word)));
    return;
  }
  assert(!IsZero(a) && !IsZero(b));
  DigitArena arena;
  const int32_t* x = Magnitude(a, arena);
  const int32_t* y = Magnitude(b, arena);
  int32_t* scratch = arena.Take(GcdScratchDigits(a.count, b.count));
  // Taken last: nothing between here and Adopt can throw.
  const DigitBlock block = ResultBlock(g, std::min(a.count, b.count) + 1, a, b);
  const int32_t count = GcdBinary(block.digits, x, a.count, y, b.count, scratch);
  Adopt(g, block, count);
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

int32_t NumModWord(const Number& n) {
  assert(Modulus > 0 && n.count > 0);
  DigitArena arena;
  const int32_t remainder = ModDigit(Magnitude(n, arena), n.count, Modulus);
  return Sign(n) < 0 ? -remainder : remainder;
}

}  // namespace zandrel
