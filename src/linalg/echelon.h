// Row reduction of a dense matrix held as a column-major table of values: the reduced row echelon
// form with its transformation matrix, and the fraction-free LU factorisation.
//
// The matrix (rows x columns, entry (i, j) at a[i + j * rows], every entry a value) is changed in
// place. The tables of the outputs have their sizes below and start nil; the methods fill every
// entry. After an error or interrupt every table holds values or nils only, which their owner
// gives back.
//
// A pivot must be something the method can divide by: over a composite modulus only a unit. A
// searched column (or block) that is not zero but holds no unit is refused with error 281: these
// methods could not finish it, and passing it over would give a wrong rank.
#pragma once

#include <cstdint>

#include "value/quoly.h"

namespace zandrel {

// The row operations that turn the matrix into its reduced row echelon form R, when asked for:
// T with T * A = R, and its inverse (both rows x rows).
struct RowTransform {
  Quoly** transform = nullptr;
  Quoly** inverse = nullptr;
};

// The reduced row echelon form in place. The last column is never a pivot column (it stands for
// the right-hand side of a system of equations). Returns the number of pivots.
int64_t ReducedRowEchelon(Quoly** a, int64_t rows, int64_t columns, const RowTransform& outputs);

// The fraction-free factors, with p_0 .. p_(r-1) the pivots and r the rank:
//   P * A * Q = L * D^-1 * U,
// U the matrix after the elimination (a row echelon form, in place), P and Q permutation matrices,
// L lower triangular (rows x rows) with L(k, k) = p_k, D diagonal with D(k, k) = p_(k-1) * p_k
// (p_(-1) = 1) for k < r and D(k, k) = p_(r-1) beyond. Pivot entries beyond the rank are 1, and so
// is the diagonal of L there; the rest of L's columns beyond the rank is 0. Rows of U beyond the
// rank are zero.
struct LuFactors {
  Quoly** pivots = nullptr;                // rows x 1, required
  Quoly** lower = nullptr;                 // L, rows x rows, required
  Quoly** rowPermutation = nullptr;        // P, rows x rows
  Quoly** rowPermutationInverse = nullptr; // P transposed
  Quoly** columnPermutation = nullptr;     // Q, columns x columns
  Quoly** columnPermutationInverse = nullptr;
};

enum class LuPivoting {
  // The pivot of step k in row k: column by column from the one after the last pivot column, no
  // column interchanges (Q is the identity) and U a row echelon form.
  ByColumns,
  // The preferred entry of the whole remaining block, brought to (k, k) by interchanges of rows
  // and columns.
  Full,
};

// The fraction-free LU factorisation in place; returns the rank r. A division by the previous
// pivot that does not come out exact is the internal error " FFLU".
int64_t FractionFreeLU(Quoly** a, int64_t rows, int64_t columns, LuPivoting pivoting, const LuFactors& outputs);

}  // namespace zandrel
