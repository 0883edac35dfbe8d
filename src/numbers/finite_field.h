// Multiplication, inversion and square roots in GF(2^8) and GF(2^16), used by the word
// arithmetic when FiniteField is on (GF256 tells which field). Addition is exclusive or and
// needs no table.
//
// GF(2^8) multiplies by its product table; GF(2^16) adds logarithms to the base 263, which
// generates its multiplicative group of order 65535.
#pragma once

#include <cstdint>

#include "numbers/startup_tables.h"

namespace zandrel {

// The field operations of the ground ring in use. They report kMissingTableError when the
// field's tables could not be built (and give 0 when a nested level goes on).
int32_t FieldMul(int32_t a, int32_t b);
int32_t FieldInverse(int32_t a);  // 0 gives 0
// The square-root operator: error 37 unless 0 <= w < Modulus.
int32_t FieldSqrt(int32_t w);

// The bare look-ups, for elements of the field and ready tables.
inline int32_t Gf256Mul(int32_t a, int32_t b) { return Gf256Product[a * kGf256Size + b]; }
inline int32_t Gf65536Mul(int32_t a, int32_t b) {
  if (a == 0 || b == 0) return 0;
  const int32_t s = Gf65536Log[a] + Gf65536Log[b];  // below 2 * 65535, so one subtraction reduces it
  return Gf65536Antilog[s < kGf65536Order ? s : s - kGf65536Order];
}

}  // namespace zandrel
