// The ground-ring state that every arithmetic routine consults.
//
// In rational mode Numbers hold digit blocks; in word mode they hold one machine word, whose
// meaning depends on the ring: a residue 0..Modulus-1 (ModularRing), a field element
// (FiniteField), or a signed value that the algorithm which switched word mode on reduces itself.
#pragma once

#include <cstdint>

namespace zandrel {

extern bool WordMode;      // Numbers are words, their digit blocks untouched
extern bool ModularRing;   // the session's ring is Z/Modulus
extern bool FiniteField;   // the ring is GF(2^8) or GF(2^16)
extern int32_t Modulus;    // the current modulus; -1 in rational mode
extern bool GF256;         // the ring is GF(2^8) (Modulus 256)
extern bool GF65536;       // the ring is GF(2^16) (Modulus 65536)
extern bool ModulusIsPrime;

constexpr int32_t kLargestModulus = 92000099;

// Trial division; 2 and 3 are prime.
bool IsPrimeModulus(int32_t n);

// The inverse of a word in the current modular ring. A word that is 0 in the ring is error 22 (a
// warning at a nested level, after which the inverse is taken as 0); one that is not a unit is
// error 85, reported at the word itself.
int32_t CheckedInverse(int32_t a);

}  // namespace zandrel
