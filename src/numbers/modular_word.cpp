// Word arithmetic of the modular and finite-field ground rings.
//
// Residues are below the modulus m < 2^31, so a + b < 2^32 is compared unsigned, and a product
// is formed in 64 bits (32 bits suffice below 65535) before the reduction.
#include "numbers/modular_word.h"

#include <cassert>

#include "numbers/finite_field.h"
#include "numbers/ground_ring.h"

namespace zandrel {

int32_t ModAdd(int32_t m, int32_t a, int32_t b) {
  if (FiniteField) return a ^ b;
  uint32_t sum = uint32_t(a) + uint32_t(b);
  if (sum >= uint32_t(m)) sum -= uint32_t(m);
  return static_cast<int32_t>(sum);
}

int32_t ModSub(int32_t m, int32_t a, int32_t b) {
  if (FiniteField) return a ^ b;
  const int32_t difference = b - a;
  return difference < 0 ? difference + m : difference;
}

int32_t ModAddDigit(int32_t m, int32_t d, int32_t x) {
  int32_t residue = d % m;
  if (residue < 0) residue += m;
  return ModAdd(m, residue, x);
}

// With modular reduction switched off ("_", exponents, counts) words are plain integers, also
// while the session's ring is a finite field.
int32_t WordNegate(int32_t a) {
  if (!ModularRing) return static_cast<int32_t>(0u - uint32_t(a));
  if (FiniteField) return a;
  return a == 0 ? 0 : Modulus - a;
}

namespace {

constexpr int32_t kSmallModulus = 65535;  // below it a product of residues fits 32 bits

int32_t ReduceProduct(uint32_t m, uint32_t a, uint32_t b) {
  if (m < uint32_t(kSmallModulus)) {
    const uint32_t product = a * b;
    return static_cast<int32_t>(product >= m ? product % m : product);
  }
  return static_cast<int32_t>(uint64_t(a) * b % m);
}

}  // namespace

int32_t ModMul(int32_t a, int32_t b) {
  if (FiniteField) return FieldMul(a, b);
  assert(Modulus > 0);
  return ReduceProduct(uint32_t(Modulus), uint32_t(a), uint32_t(b));
}

int32_t ModMulBy(int32_t m, int32_t a, int32_t b) {
  if (FiniteField) return FieldMul(a, b);
  assert(m > 0 && m < 65536);
  return static_cast<int32_t>(uint32_t(a) * uint32_t(b) % uint32_t(m));
}

int32_t ModMulPm1(int32_t a, int32_t b) {
  assert(Modulus > 1);
  return ReduceProduct(uint32_t(Modulus - 1), uint32_t(a), uint32_t(b));
}

// Extended Euclid on (m, a), following only the coefficient of a: each remainder r_i is
// c_i * a modulo m, so the coefficient that goes with the last non-zero remainder, gcd = 1,
// is the inverse.
int32_t ModInverse(int32_t a) {
  if (FiniteField) return FieldInverse(a);
  assert(Modulus > 0 && a > 0 && a < Modulus);
  int64_t remainder = Modulus, nextRemainder = a;
  int64_t coefficient = 0, nextCoefficient = 1;
  while (nextRemainder != 0) {
    const int64_t quotient = remainder / nextRemainder;
    const int64_t r = remainder - quotient * nextRemainder;
    remainder = nextRemainder;
    nextRemainder = r;
    const int64_t c = coefficient - quotient * nextCoefficient;
    coefficient = nextCoefficient;
    nextCoefficient = c;
  }
  return static_cast<int32_t>(coefficient < 0 ? coefficient + Modulus : coefficient);
}

}  // namespace zandrel
