// Elimination on square matrices of machine words: residues of Z/m for any modulus m >= 2
// (prime or not) and elements of GF(2^8) and GF(2^16). A matrix is n x n, row-major, every
// entry a reduced word of its ring. The results are the ring's exact values, whatever the
// method inside: over a composite modulus a pivot that is not a unit is never divided by.
#pragma once

#include <cstdint>

#include "linalg/word_ring.h"

namespace zandrel {

// The ring Z/m of these kernels for a modulus 2 <= m < 2^32 that the caller chooses (the primes
// of the Chinese remainder methods), without a change of ground ring.
WordRing ResidueWordRing(uint64_t m);

// The inverse of a unit a of Z/m, m < 2^32, by the extended Euclidean algorithm.
uint32_t ResidueInverse(uint32_t a, uint64_t m);

// The determinant of a, which is destroyed.
uint32_t WordDeterminant(const WordRing& ring, uint32_t* a, int64_t n);

// a := its inverse, true; false when the determinant is not a unit of the ring (a is then
// left in an unspecified state).
bool WordInverse(const WordRing& ring, uint32_t* a, int64_t n);

}  // namespace zandrel
