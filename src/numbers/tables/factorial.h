// Factorials and binomial coefficients in the current ground ring, built on the factorial
// checkpoints and binomial rows read at start-up.
#pragma once

#include <cstdint>

#include "numbers/integer/number.h"

namespace zandrel {

// n := n!. Rational mode: n of one digit (else error 94). Word mode without a modular ring:
// n <= 13 (else error 240), a machine product that wraps like any word product. Modular ring:
// n <= 46340 (else error 94), 0 when n >= m; GF(2^8) and GF(2^16) are error 350.
void Factorial(Number& n);

// result := C(n, k) for 0 <= k <= n, in the form of the current ring: a Number in rational mode
// (n > 1754 is error 87 where no stored row helps), a word for n <= 30 in word mode without a
// modular ring (else error 239), a residue in a modular ring (n > 150 is error 87 unless
// Lucas' theorem brings n below the modulus).
void Binomial(Number& result, int32_t k, int32_t n);

}  // namespace zandrel
