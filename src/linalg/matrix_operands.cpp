/*
 * Builds and hands over the operands of the matrix methods. Dense results live in borrowed work
 * arrays, filled with nil until computed. Views copy an operand's element references without
 * owning them. TakeMatrix and MoveMatrix pass a result's elements, owned flag and table to the
 * operand it replaces. Work arrays are given back without being named, so DiscardOperand and
 * MoveMatrix must return the most recently borrowed one.
 */
#include "linalg/matrix_operands.h"

#include <algorithm>
#include <utility>

#include "memory/pools.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

void BorrowTable(ArrayOperand& op) {
  op.workArray = BorrowWorkArray();
  op.table = WorkArray(op.workArray);
}

bool IsNumber(const Quoly* q) { return q->isNumber; }

}  // namespace

void StartDenseResult(ArrayOperand& op, int64_t rows, int64_t columns) {
  BorrowTable(op);
  op.rows = rows;
  op.elementCount = rows * columns;
  std::fill(op.table, op.table + op.elementCount, nullptr);
  op.owned = true;
}

void SetSparseResult(ArrayOperand& op, SparseBlock* rows, int64_t rowCount, int64_t columns) {
  op.sparse = rows;
  op.rows = rowCount;
  op.elementCount = rowCount * columns;
  op.owned = true;
}

void ViewOf(ArrayOperand& view, const ArrayOperand& source) {
  view.rows = source.rows;
  view.elementCount = source.elementCount;
  view.oneDimensional = source.oneDimensional;
  view.owned = false;
  if (source.IsSparse()) {
    view.sparse = source.sparse;
    return;
  }
  BorrowTable(view);
  std::copy(source.table, source.table + source.elementCount, view.table);
}

void TakeMatrix(ArrayOperand& target, ArrayOperand& source) {
  target.ReleaseElements();
  target.rows = source.rows;
  target.elementCount = source.elementCount;
  // The owned flag moves with the elements and is cleared on source, so the release at the end
  // does not give back elements that target now holds.
  target.owned = std::exchange(source.owned, false);
  target.sparse = std::exchange(source.sparse, nullptr);
  // Target keeps its own work array and receives a copy of the references, while source keeps its
  // array for its owner to return.
  if (target.sparse == nullptr && target.workArray != 0) {
    target.table = WorkArray(target.workArray);
    std::copy(source.table, source.table + source.elementCount, target.table);
  } else if (target.sparse == nullptr) {
    target.table = source.table;
    target.workArray = std::exchange(source.workArray, 0);
  }
  source.ReleaseElements();
}

void MoveMatrix(ArrayOperand& target, ArrayOperand& source) {
  // Read before TakeMatrix, which overwrites target's shape.
  const bool oneDimensional = target.oneDimensional;
  TakeMatrix(target, source);
  target.oneDimensional = oneDimensional && target.Columns() == 1;
  DiscardOperand(source);
}

void DiscardOperand(ArrayOperand& op) {
  op.ReleaseElements();
  if (op.workArray == 0) return;
  ReturnWorkArray();
  op.workArray = 0;
}

void ScalarMatrix(ArrayOperand& op, int64_t n, bool sparse, const Quoly& p) {
  if (!sparse) {
    StartDenseResult(op, n, n);
    // In column-major order the diagonal slots are the multiples of n + 1: for n = 3, slots 0, 4
    // and 8.
    for (int64_t k = 0; k < n * n; ++k) op.table[k] = k % (n + 1) == 0 ? CopyValue(p) : NewIntegerValue(0);
    return;
  }
  PendingSparseRows rows(n);
  if (!QuolyIsZero(p)) {
    const SparseRowIndex heads(rows.rows, n);
    for (int64_t i = 0; i < n; ++i) {
      // The Value guards the copy until the node holds it, and PendingSparseRows gives back the
      // rows already built if a step fails; node columns count from 1.
      Value entry(CopyValue(p));
      heads.Head(i) = TakeColmNode(static_cast<int32_t>(i + 1), entry.get(), nullptr);
      entry.release();
    }
  }
  SetSparseResult(op, rows.Release(), n, n);
}

void SetUnsetElements(const ArrayOperand& op) {
  if (op.IsScalar() || op.IsSparse()) return;
  for (int64_t k = 0; k < op.elementCount; ++k) {
    if (op.table[k] == nullptr) FetchElement(op.table[k]);
  }
}

bool AllNumbers(const ArrayOperand& op) {
  if (!op.IsSparse()) return std::all_of(op.table, op.table + op.elementCount, IsNumber);
  const SparseRowIndex rows(op.sparse, op.rows);
  for (int64_t i = 0; i < op.rows; ++i) {
    for (const ColmNode* node = rows.Head(i); node != nullptr; node = node->next) {
      if (!node->value->isNumber) return false;
    }
  }
  return true;
}

SparseRowIndex::SparseRowIndex(SparseBlock* rows, int64_t rowCount) {
  // One pointer per block of kSparseBlockRows rows, so Head reaches row i without walking the
  // chain.
  blocks_.reserve(static_cast<size_t>((rowCount + kSparseBlockRows - 1) / kSparseBlockRows));
  for (SparseBlock* b = rows; b != nullptr; b = b->next) blocks_.push_back(b);
}

}  // namespace zandrel
