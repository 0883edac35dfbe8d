// The array statements: array assignment, "Diag" assignment, and array expressions whose result
// is kept for display.
#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "language/array_elements.h"
#include "language/array_expr.h"
#include "language/array_ops.h"
#include "language/array_result.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "poly/poly_vars.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }

void Expect(TextInput& in, char c, int error) {
  if (!Is(c)) ReportError(error);
  NextToken(in);
}

// ---------------------------------------------------------------------------------------------
// Values handed over: moved out of an operand that owns them, copied otherwise.

Quoly* TakeElement(ArrayOperand& result, int64_t k) {
  if (!result.owned) return result.table[k] != nullptr ? CopyValue(*result.table[k]) : nullptr;
  return std::exchange(result.table[k], nullptr);
}

void PutSlot(Quoly*& slot, Quoly* value) {
  GiveQuoly(slot);
  slot = value;
}

// Every entry of sparse rows released; the blocks stay (array parameters share them).
void ClearSparseEntries(const ArrayRecord& array) {
  for (int64_t r = 1; r <= array.rows; ++r) {
    ColmNode*& head = SparseRowHead(array.sparseRows, r);
    while (head != nullptr) {
      ColmNode* node = head;
      head = node->next;
      GiveQuoly(node->value);
      GiveColmNode(node);
    }
  }
}

// The rows of a sparse result become the target's rows, entry by entry (moved or copied).
void TakeSparseRows(const ArrayRecord& array, ArrayOperand& result) {
  for (int64_t r = 1; r <= array.rows; ++r) {
    ColmNode*& from = SparseRowHead(result.sparse, r);
    ColmNode*& to = SparseRowHead(array.sparseRows, r);
    if (result.owned) {
      to = std::exchange(from, nullptr);
      continue;
    }
    ColmNode** tail = &to;
    for (const ColmNode* node = from; node != nullptr; node = node->next) {
      AppendEntry(tail, node->column, Value(CopyValue(*node->value)));
    }
  }
}

// A dense result's non-zero elements become the entries of a sparse array of the same shape.
void DenseIntoSparse(const ArrayRecord& array, ArrayOperand& result) {
  for (int64_t r = 0; r < array.rows; ++r) {
    ColmNode** tail = &SparseRowHead(array.sparseRows, r + 1);
    for (int64_t c = 0; c < array.Columns(); ++c) {
      Value value(TakeElement(result, r + c * result.rows));
      if (value != nullptr && !QuolyIsZero(*value)) AppendEntry(tail, c + 1, std::move(value));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Assignment.

// The target is looked up again once the expression has been evaluated, which may have changed
// the arrays; its block must still lie inside it.
ArrayRecord* FindTargetAgain(const ArrayReference& reference) {
  ArrayRecord* array = reference.entry >= 0 ? &NumberedArrayAt(reference.entry) : FindArray(reference.name.View());
  if (array == nullptr || !reference.block.selected) return array;
  const IndexBlock& b = reference.block;
  if (array->IsSparse() || b.firstRow + b.rows > array->rows || b.firstColumn + b.columns > array->Columns()) {
    ReportError(56);
  }
  return array;
}

ArrayRecord* NewDense(const ArrayReference& reference, bool oneDimensional, int64_t rows, int64_t columns) {
  return CreateDenseArray(reference.name.View(), oneDimensional, rows, columns);
}

// The target replaced by a new array of the result's form and dimensions (error 297 for an entry
// of the numbered-array table, which cannot follow the new array).
ArrayRecord* Replace(const ArrayReference& reference, ArrayRecord* array, const ArrayOperand& result) {
  if (reference.entry >= 0) ReportError(297);
  if (array != nullptr) DeleteArray(array);
  if (result.IsSparse()) {
    return CreateSparseArray(reference.name.View(), result.oneDimensional, result.rows, result.Columns());
  }
  return NewDense(reference, result.oneDimensional, result.rows, result.Columns());
}

// 2. A block takes a result of its own shape; a row or a column may fill a block of one row or one
// column.
void CheckBlockShape(const IndexBlock& block, const ArrayOperand& result) {
  if (result.IsScalar()) return;
  const int64_t count = block.rows * block.columns;
  const bool vectors = (block.rows == 1 || block.columns == 1) && (result.rows == 1 || result.Columns() == 1);
  if (result.elementCount != count || (result.rows != block.rows && !vectors)) ReportError(60);
}

// 4. A scalar in every element of the target or of its block.
void StoreScalar(ArrayRecord& array, const IndexBlock& block, const Quoly& s) {
  if (array.IsSparse()) {
    ClearSparseEntries(array);
    if (QuolyIsZero(s)) return;
    for (int64_t r = 1; r <= array.rows; ++r) {
      ColmNode** tail = &SparseRowHead(array.sparseRows, r);
      for (int64_t c = 1; c <= array.Columns(); ++c) AppendEntry(tail, c, Value(CopyValue(s)));
    }
    return;
  }
  for (int64_t j = 0; j < block.columns; ++j) {
    for (int64_t i = 0; i < block.rows; ++i) {
      PutSlot(DenseElement(array, block.firstRow + i, block.firstColumn + j), CopyValue(s));
    }
  }
}

// 5. A dense result into a dense target, in storage order, or into the block column by column.
void StoreDense(ArrayRecord& array, const IndexBlock& block, ArrayOperand& result) {
  if (!block.selected) {
    for (int64_t k = 0; k < result.elementCount; ++k) PutSlot(StoreSlot(array.firstSlot + k), TakeElement(result, k));
    return;
  }
  for (int64_t j = 0; j < block.columns; ++j) {
    for (int64_t i = 0; i < block.rows; ++i) {
      PutSlot(DenseElement(array, block.firstRow + i, block.firstColumn + j),
              TakeElement(result, i + j * block.rows));
    }
  }
}

void AssignDense(const ArrayReference& reference, ArrayRecord* array, ArrayOperand& result) {
  if (array == nullptr || (!reference.block.selected && array->elementCount != result.elementCount)) {
    array = Replace(reference, array, result);
  }
  if (!array->IsSparse()) return StoreDense(*array, reference.block, result);
  if (array->rows != result.rows) ReportError(249);
  ClearSparseEntries(*array);
  DenseIntoSparse(*array, result);
}

// 6. A sparse result: the target takes its rows.
void AssignSparse(const ArrayReference& reference, ArrayRecord* array, ArrayOperand& result) {
  if (array != nullptr && array->IsSparse() && array->sparseRows == result.sparse) return;  // itself
  if (array == nullptr || array->rows != result.rows || array->elementCount != result.elementCount) {
    array = Replace(reference, array, result);
  } else if (array->IsSparse()) {
    ClearSparseEntries(*array);
  } else {
    for (int64_t s = array->firstSlot; s <= array->lastSlot; ++s) GiveQuoly(StoreSlot(s));
    ConvertToSparse(array);  // no element left: the rows stay empty, the slots go back
  }
  TakeSparseRows(*array, result);
}

// 3 to 6, once the expression has been evaluated.
void Store(const ArrayReference& reference, ArrayOperand& result) {
  if (result.IsSparse() && reference.block.selected) ReportError(244);
  if (reference.block.selected) CheckBlockShape(reference.block, result);
  ArrayRecord* array = FindTargetAgain(reference);
  if (result.IsScalar()) {
    if (array == nullptr) {
      array = NewDense(reference, true, 1, 1);
      return PutSlot(StoreSlot(array->firstSlot), result.scalar.release());
    }
    return StoreScalar(*array, reference.block.selected ? reference.block : WholeArray(*array), *result.scalar);
  }
  if (result.IsSparse()) return AssignSparse(reference, array, result);
  AssignDense(reference, array, result);
}

// ':' '=' array-expression, after the target "[" reference "]".
void Assign(TextInput& in, const ArrayReference& reference) {
  NextToken(in);
  Expect(in, '=', 4);
  Operand result;
  {
    AssignmentTargetScope known(reference.array);
    EvalArrayExpression(in, result);
  }
  Store(reference, result);
}

// ---------------------------------------------------------------------------------------------
// "Diag" assignment.

// An n x n dense array with the n elements of the result on its diagonal and 0 elsewhere.
void NewDiagonalArray(const ArrayReference& reference, ArrayRecord* array, ArrayOperand& result) {
  if (reference.entry >= 0 && array != nullptr) ReportError(297);
  const int64_t n = result.elementCount;
  if (array != nullptr) DeleteArray(array);
  array = NewDense(reference, false, n, n);
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t i = 0; i < n; ++i) DenseElement(*array, i, j) = i == j ? TakeElement(result, i) : NewIntegerValue(0);
  }
}

void StoreDiagonal(const ArrayReference& reference, ArrayOperand& result) {
  if (result.IsSparse()) ReportError(242);
  ArrayRecord* array = FindTargetAgain(reference);
  if (array != nullptr && array->IsSparse()) ReportError(242);
  if (array == nullptr && result.IsScalar()) {
    array = NewDense(reference, true, 1, 1);
    return PutSlot(StoreSlot(array->firstSlot), result.scalar.release());
  }
  if (array == nullptr) return NewDiagonalArray(reference, array, result);
  const IndexBlock block = reference.block.selected ? reference.block : WholeArray(*array);
  if (result.IsScalar()) {
    for (int64_t k = 0; k < std::min(block.rows, block.columns); ++k) {
      PutSlot(DenseElement(*array, block.firstRow + k, block.firstColumn + k), CopyValue(*result.scalar));
    }
    return;
  }
  const int64_t n = result.elementCount;
  if (reference.block.selected && (block.rows != n || block.columns < n)) ReportError(93);
  if (!reference.block.selected && (array->rows != n || array->Columns() < n)) {
    return NewDiagonalArray(reference, array, result);
  }
  for (int64_t k = 0; k < n; ++k) {
    PutSlot(DenseElement(*array, block.firstRow + k, block.firstColumn + k), TakeElement(result, k));
  }
}

// ---------------------------------------------------------------------------------------------
// Statements.

// The value of an array statement: a scalar result is the statement's value; an array result is
// kept for display after the statement.
Value Finish(ArrayOperand& result) {
  if (result.IsScalar()) return std::move(result.scalar);
  KeepArrayResult(result);
  ArrayResultPending = true;
  return nullptr;
}

// A name or "%" after '[' names an array (or a target still to be created) unless it is a
// polynomial variable standing for its multiple of the identity.
bool StartsReference() {
  if (Is('%')) return true;
  if (!IsLowercaseName(CurrentToken)) return false;
  return FindArray(CurrentToken.View()) != nullptr || !IsPolyVarName(CurrentToken.View());
}

// '[' ...: an assignment "[" target "]" ":=" ..., or an expression whose first operand is a
// bracket form.
Value BracketStatement(TextInput& in) {
  NextToken(in);
  Operand result;
  if (Is('<')) {
    NextToken(in);
    if (Is(']')) {
      NextToken(in);
      if (Is(':')) ReportError(176);
      CopyArrayResult(result);
    } else {
      PreviousResultOrGenerator(in, result);
    }
  } else if (StartsReference()) {
    const ArrayReference reference = ReadArrayReference(in, true);
    Expect(in, ']', 24);
    if (Is(':')) {
      Assign(in, reference);
      return nullptr;
    }
    if (reference.array == nullptr) ReportErrorAt(reference.name, 28);
    OperandFromReference(reference, result);
  } else {
    BracketForm(in, result);
  }
  ContinueArrayStatement(in, result);
  return Finish(result);
}

// "Diag" '[' target ']' ':=' expression, or "Diag" followed by an operand.
Value DiagStatement(TextInput& in) {
  NextToken(in);
  if (!Is('[')) ReportError(92);
  NextToken(in);
  Operand result;
  if (StartsReference()) {
    const ArrayReference reference = ReadArrayReference(in, true);
    Expect(in, ']', 24);
    if (Is(':')) {
      NextToken(in);
      Expect(in, '=', 4);
      if (reference.array != nullptr && reference.array->IsSparse()) ReportError(242);
      {
        AssignmentTargetScope known(reference.array);
        EvalArrayExpression(in, result);
      }
      StoreDiagonal(reference, result);
      return nullptr;
    }
    if (reference.array == nullptr) ReportErrorAt(reference.name, 28);
    OperandFromReference(reference, result);
  } else {
    const bool previousResult = Is('<');
    BracketForm(in, result);
    if (previousResult && Is(':')) ReportError(176);  // "[<]" as a target
  }
  ContinueArrayOperand(in, result);
  if (result.IsScalar()) ReportError(74);
  TakeDiagonal(result);
  ContinueArrayTerm(in, result);
  ContinueArrayExpression(in, result);
  return Finish(result);
}

}  // namespace

Value ExecuteArrayStatement(TextInput& in) {
  ArrayExpressionScope expression;
  if (Is('[')) return BracketStatement(in);
  if (Is(kDiagCode)) return DiagStatement(in);
  Operand result;
  EvalArrayExpression(in, result);
  return Finish(result);
}

void ShowNumberedArray(int32_t entry) {
  ArrayExpressionScope expression;
  ArrayReference reference;
  reference.entry = entry;
  reference.array = &NumberedArrayAt(entry);
  reference.block = WholeArray(*reference.array);
  Operand result;
  OperandFromReference(reference, result);
  Finish(result);
}

}  // namespace zandrel
