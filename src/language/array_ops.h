// The building blocks of array expressions, shared by the files that read the forms and those
// that combine and store them: operand tables, sparse rows, element-wise maps and the arithmetic
// of operands.
#pragma once

#include <cstdint>
#include <functional>

#include "core/console.h"
#include "language/array_expr.h"
#include "language/token.h"
#include "linalg/array_operand.h"
#include "linalg/array_store.h"
#include "value/quoly.h"

namespace zandrel {

// ---- Operand storage ------------------------------------------------------------------------------

// An operand of an array expression. It gives back the work array its table lies in when it
// ends; one that ends while a work array lent after its own is still in use leaves its work array
// to be given back once those above it are, so that work arrays go back last-in first-out.
struct Operand : ArrayOperand {
  Operand() = default;
  ~Operand();
};
// An abandoned computation, whose work arrays the error routine has given back, leaves none
// waiting.
void ForgetPendingWorkArrays();

// The operand becomes an owned dense array of `rows` rows and `count` nil elements, in its own
// work array (borrowed when it has none yet). Its previous elements are released.
Quoly** MakeDense(ArrayOperand& op, int64_t rows, int64_t count);
// The operand becomes owned sparse rows of the given size, all empty.
void MakeSparse(ArrayOperand& op, int64_t rows, int64_t count);
// The operand becomes the scalar `value`.
void MakeScalar(ArrayOperand& op, Value value);
// dst := src, src left an empty scalar. A work array dst already holds keeps dst's elements, so
// that work arrays are given back in the order they were lent.
void MoveOperand(ArrayOperand& dst, ArrayOperand& src);
// Sparse rows shared with a named array are copied before they are changed or stored.
void OwnSparseRows(ArrayOperand& op);
SparseBlock* CopySparseRows(SparseBlock* rows, int64_t rowCount);
// A sparse operand spread into a dense one (absent entries become 0); more than 62500 elements
// is `error`.
void SpreadToDense(ArrayOperand& op, int error);
// Element (i, j) of a dense operand, counted from 0; nil elements become 0 with the warning of
// uninitialized elements.
Quoly& DenseAt(ArrayOperand& op, int64_t i, int64_t j);
// Dense elements in storage order, nil elements set to 0 with the warning.
Quoly& DenseAt(ArrayOperand& op, int64_t k);
// Appends (column, value) at the end of a row being built, `tail` its last link.
void AppendEntry(ColmNode**& tail, int64_t column, Value value);
// Adds `value` into entry (r, c) of sparse rows; an entry that becomes 0 is removed.
void AddIntoSparse(SparseBlock* rows, int64_t r, int64_t c, Value value);

// n x n identity times c (1 when c is nil), dense or sparse.
void MakeIdentity(ArrayOperand& op, int64_t n, const Quoly* c, bool sparse);

// ---- Element-wise operations ------------------------------------------------------------------------

using ElementMap = std::function<void(Quoly& value)>;
// Applies `map` to every element (every entry of sparse rows, entries that become 0 removed).
void MapElements(ArrayOperand& op, const ElementMap& map);

// ---- Shapes -----------------------------------------------------------------------------------------

void Transpose(ArrayOperand& op);
void TakeDiagonal(ArrayOperand& op);

// ---- Arithmetic ---------------------------------------------------------------------------------------

// left := left + right or left - right (error 39 for unequal shapes, 250 for a dense result of a
// sparse array and a scalar beyond 62500 elements).
void AddOperands(ArrayOperand& left, ArrayOperand& right, bool subtract);
// left := left * right: a matrix product, or a scalar applied to every element.
void MultiplyOperands(ArrayOperand& left, ArrayOperand& right);
// left := left / right; `divisor` names the right operand in messages.
void DivideOperands(ArrayOperand& left, ArrayOperand& right, const Token& divisor);
// left := left _ right, the join (errors 111, 112, 113, 242).
void JoinOperands(ArrayOperand& left, ArrayOperand& right);
// a := a^n for the postfix '^' (error 172 for a non-square array).
void PowerOperand(ArrayOperand& a, const Quoly& exponent, const Token& caret);

// Products by the inner-product method, powers by it, and powers modulo m.
void AltmultOperands(ArrayOperand& a, ArrayOperand& b);
void AltpowerOperand(ArrayOperand& a, int64_t n);
// a := a^n with every element reduced modulo m (by the operator "|") after each product.
void MPowermodOperand(ArrayOperand& a, const Quoly& n, const Value& m, const Token& at);

// ---- Grammar pieces shared by the statements ----------------------------------------------------

// The forms that begin with '[', CurrentToken being the token after it.
void BracketForm(TextInput& in, ArrayOperand& result);
// The forms that begin with "[<", CurrentToken being the token after the '<'.
void PreviousResultOrGenerator(TextInput& in, ArrayOperand& result);
// The array a reference names (a copy of a dense block, the shared rows of a sparse array).
void OperandFromReference(const ArrayReference& reference, ArrayOperand& result);
// The postfix operators, the rest of a term and the rest of an expression after a first operand.
void ContinueArrayOperand(TextInput& in, ArrayOperand& result);
void ContinueArrayTerm(TextInput& in, ArrayOperand& result);
void ContinueArrayExpression(TextInput& in, ArrayOperand& result);
// The whole expression continued after a first operand form: postfix, term, sum.
void ContinueArrayStatement(TextInput& in, ArrayOperand& result);

// An array expression in progress, for a scope.
class ArrayExpressionScope {
 public:
  ArrayExpressionScope();
  ~ArrayExpressionScope();
  ArrayExpressionScope(const ArrayExpressionScope&) = delete;
  ArrayExpressionScope& operator=(const ArrayExpressionScope&) = delete;
};

// While the right side of an assignment is evaluated, the size of the existing target is known
// to the forms that need it ("[" c "]", "[]", the random fill), and a sparse target selects the
// sparse forms (the sparse literal, sparse generators, "[]"). Rows 0: no target is known.
struct AssignmentTarget {
  int64_t rows = 0;
  int64_t columns = 0;
  bool sparse = false;  // the sparse target flag
};

// The array being assigned (nil: a new one) made known to the forms, for a scope.
class AssignmentTargetScope {
 public:
  explicit AssignmentTargetScope(const ArrayRecord* target);
  ~AssignmentTargetScope();
  AssignmentTargetScope(const AssignmentTargetScope&) = delete;
  AssignmentTargetScope& operator=(const AssignmentTargetScope&) = delete;

 private:
  AssignmentTarget saved_;
};

}  // namespace zandrel
