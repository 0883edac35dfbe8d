// The Number layer: multiplication.
#include <cassert>
#include <cstdlib>

#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "numbers/kernels/thresholds.h"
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

// The schoolbook method alone, or GMP where it is faster.
enum class MulMethod { Schoolbook, Fastest };

// c := sign * |a| * |b| by GMP; a square when a and b are one Number.
void MultiplyLimbs(Number& c, const Number& a, const Number& b, int32_t sign) {
  DigitArena arena;
  const LimbVector x = MagnitudeLimbs(a, arena);
  if (&a == &b) {
    mp_limb_t* square = TakeLimbs(arena, 2 * x.count);
    ProveGmpWorkspace(x.count);
    mpn_sqr(square, x.limbs, x.count);
    return SetFromLimbs(c, square, 2 * x.count, sign);
  }
  LimbVector y = MagnitudeLimbs(b, arena);
  mp_limb_t* product = TakeLimbs(arena, x.count + y.count);
  ProveGmpWorkspace(x.count + y.count);
  if (x.count >= y.count) {
    mpn_mul(product, x.limbs, x.count, y.limbs, y.count);
  } else {
    mpn_mul(product, y.limbs, y.count, x.limbs, x.count);
  }
  SetFromLimbs(c, product, x.count + y.count, sign);
}

// c := a * b, the magnitudes multiplied by `method`.
void Multiply(Number& c, const Number& a, const Number& b, MulMethod method) {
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
  if (method == MulMethod::Fastest && (&a == &b ? UsesGmpSquare(a.count) : UsesGmpMul(a.count, b.count))) {
    return MultiplyLimbs(c, a, b, Sign(a) * Sign(b));
  }
  DigitArena arena;
  const int32_t* x = Magnitude(a, arena);
  const int32_t* y = Magnitude(b, arena);
  int32_t* scratch = arena.Take(MulScratchDigits(a.count, b.count));
  const int32_t count = a.count + b.count;
  const DigitBlock block = ResultBlock(c, count, a, b);
  MulSchoolbook(block.digits, x, a.count, y, b.count, scratch);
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

void NumMulSchool(Number& c, const Number& a, const Number& b) { Multiply(c, a, b, MulMethod::Schoolbook); }

void NumMul(Number& c, const Number& a, const Number& b) { Multiply(c, a, b, MulMethod::Fastest); }

void NumMulInts(Number& c, int32_t x, int32_t y) {
  assert(std::abs(x) < kDigitBase && std::abs(y) < kDigitBase);
  SetShort(c, int64_t{x} * y);
}

}  // namespace zandrel
