// The Number layer: multiplication.
#include <cassert>
#include <cstdlib>

#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/modular_word.h"
#include "numbers/integer/number.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

using namespace number_internal;

namespace {

int32_t WordProduct(int32_t a, int32_t b) {
  if (ModularRing || FiniteField) return ModMul(a, b);
  return static_cast<int32_t>(uint32_t(a) * uint32_t(b));  // plain words wrap; callers reduce
}

// A digit as a word of the current ring.
int32_t DigitAsWord(int32_t d) {
  if (!ModularRing || FiniteField) return d;
  const int32_t residue = d % Modulus;
  return residue < 0 ? residue + Modulus : residue;
}

using MagnitudeProduct = void (*)(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t, int32_t*);

// c := a * b, the magnitudes multiplied by `method`.
void Multiply(Number& c, const Number& a, const Number& b, MagnitudeProduct method) {
  if (WordMode) {
    c.word = WordProduct(a.word, b.word);
    return;
  }
  if (IsZero(a) || IsZero(b)) {
    NumSetDigit(c, 0);
    return;
  }
  if (a.count <= 2 && b.count <= 2) {  // below 2^56 each: one 128-bit product
    SetShort(c, ShortValue(a) * ShortValue(b));
    return;
  }
  DigitArena arena;
  const int32_t* x = Magnitude(a, arena);
  const int32_t* y = Magnitude(b, arena);
  int32_t* scratch = arena.Take(MulScratchDigits(a.count, b.count));
  const int32_t count = a.count + b.count;
  const DigitBlock block = ResultBlock(c, count, a, b);
  method(block.digits, x, a.count, y, b.count, scratch);
  if (Sign(a) != Sign(b)) NegateDigits(block.digits, count);
  Adopt(c, block, count);
}

}  // namespace

void NumMulDigit(Number& c, int32_t d, const Number& a) {
  assert(std::abs(d) < kDigitBase);
  if (WordMode) {
    c.word = WordProduct(a.word, DigitAsWord(d));
    return;
  }
  if (d == 0 || IsZero(a)) {
    NumSetDigit(c, 0);
    return;
  }
  const bool negative = (Sign(a) < 0) != (d < 0);
  // The product is built over |a| in c's block, which may be a's own.
  const DigitBlock block = BlockWithRoom(c, a.count + 1);
  for (int32_t i = 0; i < a.count; ++i) block.digits[i] = std::abs(a.digits[i]);
  const int32_t count = MulDigit(block.digits, block.digits, a.count, std::abs(d));
  if (negative) NegateDigits(block.digits, count);
  Adopt(c, block, count);
}

void NumMulSchool(Number& c, const Number& a, const Number& b) { Multiply(c, a, b, MulSchoolbook); }

void NumMul(Number& c, const Number& a, const Number& b) { Multiply(c, a, b, MulMagnitudes); }

void NumMulInts(Number& c, int32_t x, int32_t y) {
  assert(std::abs(x) < kDigitBase && std::abs(y) < kDigitBase);
  SetShort(c, int64_t{x} * y);
}

}  // namespace zandrel
