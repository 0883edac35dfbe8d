// Arithmetic on words in the current ground ring: residues 0..m-1 of Z/m, or elements of
// GF(2^8) / GF(2^16) when FiniteField is on (addition is then exclusive or).
#pragma once

#include <cstdint>

namespace zandrel {

// The residue of any word modulo the current modulus.
int32_t WordResidue(int32_t a);

// a + b and b - a modulo m.
int32_t ModAdd(int32_t m, int32_t a, int32_t b);
int32_t ModSub(int32_t m, int32_t a, int32_t b);

// x + d mod m for a word x and any digit d.
int32_t ModAddDigit(int32_t m, int32_t d, int32_t x);

// The negation of a word in the current ring: (-a) mod m in Z/m, a itself in the finite fields,
// -a for plain words (modular reduction off).
int32_t WordNegate(int32_t a);

// a * b in the current ground ring; exact for every modulus up to 2^31 - 1 and any words.
int32_t ModMul(int32_t a, int32_t b);

// a * b mod m for an explicit modulus m < 2^16 (field multiplication when FiniteField is on).
int32_t ModMulBy(int32_t m, int32_t a, int32_t b);

// a * b mod (Modulus - 1), the arithmetic of discrete-logarithm exponents.
int32_t ModMulPm1(int32_t a, int32_t b);

// The inverse of a non-zero a in the current ground ring (a must be prime to the modulus).
int32_t ModInverse(int32_t a);

}  // namespace zandrel
