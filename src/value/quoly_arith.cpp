#include "value/quoly_arith.h"

#include <utility>

#include "core/errors.h"
#include "numbers/integer/local_number.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/poly_arith.h"
#include "value/quoly_poly.h"
#include "value/rational.h"

namespace zandrel {

namespace {

bool IsNumberOrRational(const Quoly& q) { return q.isNumber || q.isRational; }

// Words without a modular ring are plain machine integers that wrap like the 32-bit words they are.
int32_t WrappingSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// b := b + a, or b - a, for two number values in the current ring.
void AddNumbers(const Number& a, Number& b, bool subtract) {
  if (!WordMode) {
    if (subtract) {
      NumSubFrom(a, b);
    } else {
      NumAddTo(a, b);
    }
  } else if (ModularRing) {
    b.word = subtract ? ModSub(Modulus, a.word, b.word) : ModAdd(Modulus, a.word, b.word);
  } else {
    b.word = WrappingSum(b.word, subtract ? static_cast<int32_t>(0u - static_cast<uint32_t>(a.word)) : a.word);
  }
}

// A result made on the stack before it replaces an operand; the parts it holds when its scope
// ends (the computation was abandoned) go back to the pools.
struct LocalResult : Quoly {
  LocalResult() : Quoly{} {}
  ~LocalResult() { ReleaseQuolyParts(*this); }
  LocalResult(const LocalResult&) = delete;
  LocalResult& operator=(const LocalResult&) = delete;
};

void MoveValue(Quoly& dst, Quoly& src) {
  ReleaseQuolyParts(dst);
  dst.isNumber = src.isNumber;
  dst.isRational = src.isRational;
  dst.numerator = src.numerator;
  dst.denominator = src.denominator;
  src.isNumber = false;
  src.isRational = false;
  src.numerator.poly = nullptr;
  src.denominator = nullptr;
}

void AddOrSubtract(Quoly& q, Quoly& r, bool subtract) {
  if (!IsNumberOrRational(q) || !IsNumberOrRational(r)) return FractionAddSub(q, q, r, subtract);
  if (q.isNumber && r.isNumber) return AddNumbers(*r.numerator.number, *q.numerator.number, subtract);
  LocalResult result;
  if (q.isRational && r.isRational) {
    RatAddSub(result, r, q, subtract);
  } else if (q.isNumber) {
    IntAddSubRat(result, r, *q.numerator.number, subtract);
  } else {
    IntAddSubRat(result, q, *r.numerator.number, subtract);  // r - q, negated below
    if (subtract) QuolyNegate(result);
  }
  MoveValue(q, result);
}

// The fraction d/c for a rational c/d, with the sign kept in the numerator.
Value Reciprocal(const Quoly& rational) {
  Value inverse(TakeQuoly());
  IntDivInt(*inverse, RationalDenominator(rational), RationalNumerator(rational));
  return inverse;
}

// In a modular ring the divisor may have no inverse, an error.
void DivideNumbers(Quoly& out, const Number& u, const Number& v) {
  if (!WordMode) return IntDivInt(out, u, v);
  NumberRecord quotient = NewNumberRecord();
  if (ModularRing) {
    quotient->word = ModMul(u.word, CheckedInverse(v.word));
  } else {
    LocalNumber remainder;
    NumDivMod(remainder, *quotient, v, u);
  }
  SetValueToNumber(out, std::move(quotient));
}

}  // namespace

bool QuolyIsZero(const Quoly& q) {
  if (!q.isNumber) return false;
  const Number& n = *q.numerator.number;
  if (!WordMode) return n.count == 1 && n.digits[0] == 0;
  // A word made with reduction off may be a multiple of the modulus: 0 in the ring all the same.
  return ModularRing && !FiniteField ? WordResidue(n.word) == 0 : n.word == 0;
}

void QuolyNegate(Quoly& q) {
  if (q.isNumber) return NumNegate(*q.numerator.number);
  PolyNegate(q.numerator.poly);
}

void QuolyAdd(Quoly& q, Quoly& r) { AddOrSubtract(q, r, false); }

void QuolySub(Quoly& q, Quoly& r) { AddOrSubtract(q, r, true); }

void QuolyMult(Quoly& out, const Quoly& a, const Quoly& b) {
  if (!IsNumberOrRational(a) || !IsNumberOrRational(b)) return FractionMult(out, a, b);
  LocalResult result;
  if (a.isNumber && b.isNumber) {
    NumberRecord product = NewNumberRecord();
    NumMul(*product, *a.numerator.number, *b.numerator.number);
    SetValueToNumber(result, std::move(product));
  } else if (a.isRational && b.isRational) {
    RatMul(result, a, b);
  } else if (a.isRational) {
    RatMulInt(result, a, *b.numerator.number);
  } else {
    RatMulInt(result, b, *a.numerator.number);
  }
  MoveValue(out, result);
}

void QuolyDiv(Quoly& out, const Quoly& a, const Quoly& b) {
  if (!IsNumberOrRational(a) || !IsNumberOrRational(b)) return FractionDiv(out, a, b);
  LocalResult result;
  if (a.isNumber && b.isNumber) {
    DivideNumbers(result, *a.numerator.number, *b.numerator.number);
  } else if (b.isNumber) {
    RatDivInt(result, a, *b.numerator.number);
  } else if (a.isNumber) {
    IntDivRat(result, *a.numerator.number, b);
  } else {
    const Value inverse = Reciprocal(b);
    QuolyMult(result, a, *inverse);
  }
  MoveValue(out, result);
}

}  // namespace zandrel
