// Multiplication, inversion and square roots in GF(2^8) and GF(2^16), used by the word
// arithmetic when FiniteField is on (GF256 tells which field). Addition is exclusive or and
// needs no table.
//
// GF(2^8) multiplies by its product table; GF(2^16) adds logarithms to the base 263, which
// generates its multiplicative group of order 65535.
#pragma once

#include <cstdint>

#include "numbers/ring/table_readiness.h"

namespace zandrel {

// The field tables, filled at start-up from f256d and f2t16d.
constexpr int kGf256Size = 256;
constexpr int kGf65536Size = 65536;
constexpr int kGf65536Order = kGf65536Size - 1;  // of the multiplicative group

extern uint16_t Gf256Product[kGf256Size * kGf256Size];  // a * 256 + b -> a * b
extern uint16_t Gf256Inverse[kGf256Size];                // entry 0 unused
extern uint16_t Gf256Root[kGf256Size];
extern uint16_t Gf65536Antilog[kGf65536Size];  // i -> 263^i; entry 65535 is 1 again
extern uint16_t Gf65536Log[kGf65536Size];      // entry 0 unused
extern uint16_t Gf65536Inverse[kGf65536Size];  // entry 0 unused
extern uint16_t Gf65536Root[kGf65536Size];

// The field operations of the ground ring in use. Every operand must be an element of the field,
// 0..size-1 (error 37 otherwise: words made with modular reduction off may lie outside it), and the
// field's tables must have been built (kMissingTableError otherwise).
void RequireFieldElements(int32_t a, int32_t b);
int32_t FieldAdd(int32_t a, int32_t b);  // also the difference: exclusive or
int32_t FieldMul(int32_t a, int32_t b);
int32_t FieldInverse(int32_t a);  // 0 gives 0
int32_t FieldSqrt(int32_t w);

// The bare look-ups, for elements of the field and ready tables.
inline int32_t Gf256Mul(int32_t a, int32_t b) { return Gf256Product[a * kGf256Size + b]; }
inline int32_t Gf65536Mul(int32_t a, int32_t b) {
  if (a == 0 || b == 0) return 0;
  const int32_t s = Gf65536Log[a] + Gf65536Log[b];  // below 2 * 65535, so one subtraction reduces it
  return Gf65536Antilog[s < kGf65536Order ? s : s - kGf65536Order];
}

}  // namespace zandrel
