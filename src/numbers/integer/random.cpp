/*
 * Random numbers from one 32-bit linear congruential state shared by all the generators here;
 * RandomScalar takes 28 of its bits, optionally times the clock, and divides them by
 * RandomDenominator, as a modular product with its inverse or as an integer quotient.
 */
#include "numbers/integer/random.h"

#include "core/clock.h"
#include "core/errors.h"
#include "numbers/integer/local_number.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"

namespace zandrel {

Number RandomDenominator{};

namespace {

uint32_t generatorState = 1;
constexpr uint32_t kLow28Bits = (uint32_t{1} << 28) - 1;

bool IsZero(const Number& n) { return WordMode ? n.word == 0 : n.count == 1 && n.digits[0] == 0; }

}  // namespace

void ResetRandomDenominator() { NumSetInt(RandomDenominator, 1); }

void ResetRandomGenerator() { generatorState = 1; }

int32_t RandomWord15() {
  // The state wraps modulo 2^32; bits 16..30 are returned.
  generatorState = generatorState * 1103515245u + 12345u;
  return static_cast<int32_t>((generatorState / 65536) % 32768);
}

int32_t Rand31() {
  const int32_t high = RandomWord15();
  // The first word lands in bits 16..30, the second in bits 0..14.
  return high * 65536 + RandomWord15() % 65536;
}

int32_t rand_integer3() {
  return static_cast<int32_t>(static_cast<uint32_t>(RandomWord15()) * TickCount() % 48871);
}

void RandomScalar(Number& result, bool mixClock) {
  uint32_t r = static_cast<uint32_t>(Rand31()) & kLow28Bits;
  if (mixClock) r = (TickCount() * r) & kLow28Bits;
  // Checked first, so a zero denominator gives 0 in either ring.
  if (IsZero(RandomDenominator)) {
    ReportErrorOrWarning(22);
    return NumSetInt(result, 0);
  }
  if (ModularRing) {
    result.word = ModMul(static_cast<int32_t>(r % static_cast<uint32_t>(Modulus)),
                         CheckedInverse(RandomDenominator.word));
    return;
  }
  LocalNumber value, remainder;
  NumSetInt(value, static_cast<int32_t>(r));
  NumDivMod(remainder, result, RandomDenominator, value);
}

}  // namespace zandrel
