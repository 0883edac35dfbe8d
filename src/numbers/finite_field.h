// Multiplication and inversion in GF(2^8) and GF(2^16), used by the word arithmetic when
// FiniteField is on.
#pragma once

#include <cstdint>

namespace zandrel {

int32_t FieldMul(int32_t a, int32_t b);
int32_t FieldInverse(int32_t a);

}  // namespace zandrel
