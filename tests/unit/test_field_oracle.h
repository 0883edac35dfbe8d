// Products in GF(2^8) and GF(2^16) from the definitions of the fields, without their tables:
// GF(2)[x]/(x^8 + x^4 + x^3 + x + 1), and its quadratic extension by y^2 = x·y + 1.
#pragma once

#include <cstdint>

namespace zandrel::test {

// Shift-and-add multiplication, reducing x^8 by x^4 + x^3 + x + 1.
inline int32_t Multiply8(int32_t a, int32_t b) {
  int32_t product = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    a <<= 1;
    if (a & 0x100) a ^= 0x11B;
  }
  return product;
}

// (a0 + a1·y)(b0 + b1·y) = a0·b0 + a1·b1 + (a0·b1 + a1·b0 + x·a1·b1)·y.
inline int32_t Multiply16(int32_t a, int32_t b) {
  const int32_t a0 = a & 0xFF, a1 = a >> 8, b0 = b & 0xFF, b1 = b >> 8;
  const int32_t high = Multiply8(a1, b1);
  return (Multiply8(a0, b0) ^ high) | (Multiply8(a0, b1) ^ Multiply8(a1, b0) ^ Multiply8(high, 2)) << 8;
}

}  // namespace zandrel::test
