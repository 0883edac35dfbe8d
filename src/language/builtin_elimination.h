// The built-ins that reduce a matrix by rows: the reduced row echelon form (Redrowech) and the
// fraction-free LU factorisations (FFLU, FFLUC), with the argument reader that the normal-form
// built-ins share.
//
// Each is entered with CurrentToken holding the built-in's name, reads its arguments and leaves
// the token after the call in CurrentToken. The matrix named first is changed in place; output
// arrays are created dense under the names given, an array of that name being deleted first (as
// every built-in that creates an array does). The value is the rank, an integer of the current
// ring.
#pragma once

#include <cstdint>
#include <vector>

#include "core/console.h"
#include "language/array_expr.h"
#include "language/token.h"
#include "value/quoly.h"

namespace zandrel {

// ---- Arguments of the normal-form built-ins ------------------------------------------------------

// One argument after the matrix: an array name in brackets (which need not exist yet), an
// expression, or nothing at all between two separators.
struct MatrixItem {
  Token at;              // where the argument stands: its first token, or the array's name
  bool isArray = false;  // '[' name ']': the name is in `name`
  Token name;
  Value value;           // an expression's value; nil for an array name or an empty argument
  bool IsEmpty() const { return !isArray && value == nullptr; }
};

struct MatrixArguments {
  ArrayReference matrix;  // a whole array (182 for index ranges)
  std::vector<MatrixItem> items;
  Token end;              // the token that closed the list
};

struct MatrixArgumentRules {
  int mostItems;          // more is error 324
  bool expressions;       // items may be expressions; otherwise array names or empty
  bool sparseAccepted;    // otherwise a sparse matrix is error 242
};

// '(' '[' name ']' { ',' item } ')' after the built-in's name (errors 177, 178, 28, 24, 182, 242,
// 296 for a numbered array as an output, 324, 70).
MatrixArguments ReadMatrixArguments(TextInput& in, const MatrixArgumentRules& rules);

// ---- The built-ins ---------------------------------------------------------------------------------

// '(' '[' a ']' [ ',' '[' t ']' [ ',' '[' u ']' ] ] ')': a becomes its reduced row echelon form,
// t the row transformation T with T * a = the form, u its inverse (at most two outputs: 325).
Value BuiltinRedrowech(TextInput& in);
// '(' '[' a ']' ',' '[' p ']' ',' '[' l ']' { ',' [ '[' name ']' ] } ')': the fraction-free LU
// factorisation of a (linalg/echelon.h): a becomes U, p the pivots, l the lower factor, then
// optionally the row permutation and its transpose and, with full pivoting (FFLUC), the column
// permutation and its transpose. The first two outputs must be named (323).
Value BuiltinFractionFreeLU(TextInput& in, bool fullPivoting);

}  // namespace zandrel
