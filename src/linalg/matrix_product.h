// Matrix products and powers, and a polynomial evaluated at a square matrix.
#pragma once

#include <cstdint>

#include "linalg/array_operand.h"
#include "value/quoly.h"

namespace zandrel {

// left := left * right, for any mix of dense and sparse operands whose inner dimensions agree
// (the caller checks them). The result is dense unless both operands are sparse; left's old
// elements are released when it owns them, and the result is owned. A dense result of more than
// 62500 entries is error 43, before anything is computed.
void MatrixProduct(ArrayOperand& left, const ArrayOperand& right);

// a := a^n for a square operand (the caller checks the shape): n = 0 gives the identity of the
// same form (dense or sparse); n < 0 inverts first; binary powering from the highest bit.
void MatrixPower(ArrayOperand& a, int64_t n);

// operand := p(operand), p taken as a polynomial in the level-1 variable (errors 186 and 174).
void PolyAtMatrix(const Quoly& p, ArrayOperand& operand);

}  // namespace zandrel
