// What the matrix methods do with array operands: results made in borrowed work arrays, views of
// an operand's elements, and a result handed over to the operand it replaces.
//
// A dense table that lies in a work array has room for every dense matrix (62500 references), so
// a result can be copied into an operand's own table whatever its shape. Work arrays go back last
// in first out; a helper that lends one says who gives it back.
#pragma once

#include <cstdint>
#include <vector>

#include "linalg/array_operand.h"
#include "linalg/array_store.h"

namespace zandrel {

// op := an r x c dense matrix whose entries (all nil for now) it owns, in a newly borrowed work
// array; entries left nil when a computation is abandoned are skipped by its release.
void StartDenseResult(ArrayOperand& op, int64_t rows, int64_t columns);
// op := the r x c sparse matrix `rows`, which it owns.
void SetSparseResult(ArrayOperand& op, SparseBlock* rows, int64_t rowCount, int64_t columns);

// view := source's matrix without its elements: a dense table is copied into a newly borrowed
// work array (the caller gives it back), sparse rows are shared.
void ViewOf(ArrayOperand& view, const ArrayOperand& source);

// target := source's matrix with its owned flag, and source is left an empty scalar operand.
// Target's own elements go first when it owns them. A dense matrix is copied into target's own
// work array when it has one (source keeps its work array); otherwise target takes source's work
// array over.
void TakeMatrix(ArrayOperand& target, ArrayOperand& source);
// The same, keeping target's one-dimensional mark while it has one column, and source's work
// array, the last one lent, goes back.
void MoveMatrix(ArrayOperand& target, ArrayOperand& source);

// Gives back op's elements when it owns them, then its work array, which must be the last one
// lent; op is left an empty scalar operand.
void DiscardOperand(ArrayOperand& op);

// op := p times the n x n identity, dense or sparse: copies of p on the diagonal and the integer 0
// elsewhere, or no entries at all for a sparse matrix when p is 0.
void ScalarMatrix(ArrayOperand& op, int64_t n, bool sparse, const Quoly& p);

// The unset elements of a dense operand become 0, through the element fetch and its warning, so
// that the matrix methods read values only.
void SetUnsetElements(const ArrayOperand& op);

// Whether every element is a number: neither a polynomial nor a quotient (a rational number is a
// quotient of constants).
bool AllNumbers(const ArrayOperand& op);

// The rows of a sparse matrix by their index 0..rows-1, without walking the chain of blocks for
// each one.
class SparseRowIndex {
 public:
  SparseRowIndex(SparseBlock* rows, int64_t rowCount);
  ColmNode*& Head(int64_t i) const { return blocks_[i / kSparseBlockRows]->rowHeads[i % kSparseBlockRows]; }

 private:
  std::vector<SparseBlock*> blocks_;
};

// Sparse rows under construction, given back with their entries unless released to an owner.
struct PendingSparseRows {
  SparseBlock* rows;
  explicit PendingSparseRows(int64_t rowCount) : rows(NewSparseRows(rowCount)) {}
  ~PendingSparseRows() { FreeSparseRows(rows); }
  PendingSparseRows(const PendingSparseRows&) = delete;
  PendingSparseRows& operator=(const PendingSparseRows&) = delete;
  SparseBlock* Release() {
    SparseBlock* r = rows;
    rows = nullptr;
    return r;
  }
};

}  // namespace zandrel
