// Random numbers: one linear congruential generator, sometimes mixed with the clock.
#pragma once

#include <cstdint>

#include "numbers/integer/number.h"

namespace zandrel {

// The denominator of random rationals; 1 unless set by "&_r", reset by a change of ground ring.
extern Number RandomDenominator;
void ResetRandomDenominator();
// The generator back to its first state.
void ResetRandomGenerator();

int32_t RandomWord15();   // 0..32767
int32_t Rand31();         // 31 random bits (bit 15 always 0)
int32_t rand_integer3();  // 0..48870, mixed with the clock

// The random number of the built-ins: 28 random bits, mixed with the clock when asked,
// divided by RandomDenominator in the current ground ring.
void RandomScalar(Number& result, bool mixClock);

}  // namespace zandrel
