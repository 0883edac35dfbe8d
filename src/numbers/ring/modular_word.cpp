// Word arithmetic of the modular and finite-field ground rings.
//
// Residues lie in 0..m-1 for a modulus m < 2^31. Words made with modular reduction off ("_") may
// lie anywhere in the 32-bit range; the ring operations reduce them first, so that they act as the
// integers they show. Sums are formed in 64 bits, and so are products (32 bits suffice below
// 65535).
#include "numbers/ring/modular_word.h"

#include <cassert>

#include "numbers/ring/finite_field.h"
#include "numbers/ring/ground_ring.h"

namespace zandrel {

namespace {

constexpr int32_t kSmallModulus = 65535;  // below it a product of residues fits 32 bits

// v mod m in 0..m-1, for any 64-bit v.
int32_t Reduce(int64_t v, int32_t m) {
  if (v >= 0 && v < m) return static_cast<int32_t>(v);
  const int64_t r = v % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

int32_t ReduceProduct(uint32_t m, uint32_t a, uint32_t b) {
  if (m < uint32_t(kSmallModulus)) {
    const uint32_t product = a * b;
    return static_cast<int32_t>(product >= m ? product % m : product);
  }
  return static_cast<int32_t>(uint64_t(a) * b % m);
}

}  // namespace

int32_t WordResidue(int32_t a) { return Reduce(a, Modulus); }

int32_t ModAdd(int32_t m, int32_t a, int32_t b) {
  if (FiniteField) return FieldAdd(a, b);
  int64_t sum = int64_t{a} + b;
  if (sum >= m) sum -= m;
  return Reduce(sum, m);
}

int32_t ModSub(int32_t m, int32_t a, int32_t b) {
  if (FiniteField) return FieldAdd(a, b);
  return Reduce(int64_t{b} - a, m);
}

int32_t ModAddDigit(int32_t m, int32_t d, int32_t x) { return Reduce(int64_t{x} + d, m); }

// With modular reduction switched off ("_", exponents, counts) words are plain integers, also
// while the session's ring is a finite field.
int32_t WordNegate(int32_t a) {
  if (!ModularRing) return static_cast<int32_t>(0u - uint32_t(a));
  if (FiniteField) {
    RequireFieldElements(a, 0);
    return a;
  }
  return Reduce(-int64_t{a}, Modulus);
}

int32_t ModMul(int32_t a, int32_t b) {
  if (FiniteField) return FieldMul(a, b);
  assert(Modulus > 0);
  return ReduceProduct(uint32_t(Modulus), uint32_t(Reduce(a, Modulus)), uint32_t(Reduce(b, Modulus)));
}

int32_t ModMulBy(int32_t m, int32_t a, int32_t b) {
  if (FiniteField) return FieldMul(a, b);
  assert(m > 0 && m < 65536);
  return static_cast<int32_t>(uint32_t(Reduce(a, m)) * uint32_t(Reduce(b, m)) % uint32_t(m));
}

int32_t ModMulPm1(int32_t a, int32_t b) {
  assert(Modulus > 1);
  const int32_t order = Modulus - 1;
  return ReduceProduct(uint32_t(order), uint32_t(Reduce(a, order)), uint32_t(Reduce(b, order)));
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
