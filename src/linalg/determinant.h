// The determinant driver: every determinant, inverse and adjoint of a square matrix goes through
// it. It classifies the entries once and chooses the method: the word elimination in a modular
// ring, the Chinese-remainder determinant of integer matrices, Gauss-Bareiss, or standard
// Gaussian elimination finished by minors; for inverses the adjoint by Chinese remaindering or
// elimination with an operation log.
#pragma once

#include <cstdint>

#include "linalg/array_operand.h"
#include "value/quoly.h"

namespace zandrel {

// The options of the determinant built-in.
struct DeterminantOptions {
  const Quoly* knownFactor = nullptr;  // divides the determinant exactly (error 305 otherwise)
  int32_t degree = -1;                 // degree bound for the interpolation methods; -1: estimate
  int32_t power = 0;                   // |power| >= 2: the determinant is a perfect power; 0: none
};

// The determinant of a square operand, dense or sparse. A dense table that the operand owns is
// used up (its slots keep values the operand releases).
Value Determinant(ArrayOperand& op, const DeterminantOptions& options);

// op := its inverse, a square matrix; a singular matrix is error 44 (over Z/m also one whose
// determinant is not a unit), and op is then left as it was unless it owned its values.
void InvertMatrix(ArrayOperand& op);

// op := its adjoint (adjugate), a dense square matrix; a singular matrix is error 44.
void AdjointMatrix(ArrayOperand& op);

}  // namespace zandrel
