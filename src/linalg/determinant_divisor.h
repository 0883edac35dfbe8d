// A large divisor of the determinant of an integer matrix, from the solution of one linear
// system: by Cramer's rule every denominator of x = A^-1 b divides det A, and for a random b the
// denominator of one component is usually det A itself or a small fraction of it. The determinant
// then follows from its residues modulo a few word primes, which need only exceed the quotient.
#pragma once

#include <gmp.h>

#include <cstdint>

namespace zandrel {

// divisor := the denominator of the first component of A^-1 b, for the n x n matrix a (row-major,
// machine integers whose absolute row sums stay below 2^61), a fixed pseudo-random vector b of
// small integers, and the word prime p (below 2^27). `columnBits` bounds log2 of the product of
// the columns' Euclidean lengths (Hadamard). False when the method does not apply: A is singular
// modulo p (and perhaps singular).
bool DeterminantDivisor(const int64_t* a, int64_t n, double columnBits, uint32_t p, mpz_t divisor);

}  // namespace zandrel
