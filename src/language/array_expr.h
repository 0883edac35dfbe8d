// Array expressions: operands that name, build or transform arrays, their sums, products and
// joins, the assignment of their results to named arrays, and the statements that begin with an
// array form.
//
// An operand is evaluated into an ArrayOperand: a scalar, a dense table of values in column-major
// order (a borrowed work array) or sparse rows. Dense tables always belong to the operand; sparse
// rows of a named array are shared until something would change them.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "language/token.h"
#include "linalg/array_operand.h"
#include "linalg/array_store.h"
#include "value/quoly.h"

namespace zandrel {

// ---- State ---------------------------------------------------------------------------------------

// Whether an array expression is being evaluated: a cancel statement is refused meanwhile.
bool ArrayExpressionInProgress();

// The error routine's reset: no target, no array expression in progress.
void ResetArrayExpressionState();

// ---- Expressions --------------------------------------------------------------------------------

// array-expression -> array-term { ('+' | '-') array-term }
void EvalArrayExpression(TextInput& in, ArrayOperand& result);
// array-operand -> primary-form { '^' power | '#' substitution }
void EvalArrayOperand(TextInput& in, ArrayOperand& result);

// ---- References to named arrays -----------------------------------------------------------------

// The rows and columns that index ranges select, counted from 0.
struct IndexBlock {
  bool selected = false;  // index ranges were given
  int64_t firstRow = 0;
  int64_t rows = 0;
  int64_t firstColumn = 0;
  int64_t columns = 0;
};

// The array a reference names: name [ '[' rows [ ',' columns ] ']' ], or '%' '[' i ']' (a
// numbered array), read from CurrentToken up to (not including) the closing ']'. Built-ins,
// print and input read their array arguments with it.
struct ArrayReference {
  ArrayRecord* array = nullptr;  // nil: the name is not an array (only when `mayBeMissing`)
  Token name;                    // the name read (for a target that is still to be created)
  int32_t entry = -1;            // a numbered array: its entry in the table
  IndexBlock block;
};
ArrayReference ReadArrayReference(TextInput& in, bool mayBeMissing = false);
// The index ranges of a dense array, CurrentToken on the '[' after its name (errors 56 to 61,
// 118; 244 for a sparse array).
IndexBlock ReadIndexRanges(TextInput& in, const ArrayRecord& array);
// The whole array as a block when no ranges were given.
IndexBlock WholeArray(const ArrayRecord& array);

// ---- Statements -----------------------------------------------------------------------------------

// The statement that begins with '[', the code-4 token of "Diag", or one of the names "Adjoint",
// "Altmult", "Altpower", "MPowermod", "Trans": an array assignment, or an array expression whose
// result is kept in ResultArray for display. The value is nil (0), or the scalar result.
Value ExecuteArrayStatement(TextInput& in);
// "%" '[' i ']' alone: the array entry i refers to, displayed as an array result.
void ShowNumberedArray(int32_t entry);
// "#" '[' ... after a scalar value p in a factor: p at the square matrix, kept in ResultArray.
void EvalPolynomialAtMatrix(TextInput& in, const Quoly& p);

}  // namespace zandrel
