// Operand storage, sparse rows and the shape changes of array operands.
#include "language/array_ops.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "linalg/matrix_operands.h"
#include "memory/pools.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

// Sparse rows owned by a scope until they are handed over.
struct OwnedRows {
  SparseBlock* rows;
  ~OwnedRows() {
    if (rows != nullptr) FreeSparseRows(rows);
  }
  SparseBlock* Release() { return std::exchange(rows, nullptr); }
};

// The links of the row heads 1..rowCount, in order: one pass over the blocks instead of a walk
// from the first block for every row.
std::vector<ColmNode**> RowHeads(SparseBlock* rows, int64_t rowCount) {
  std::vector<ColmNode**> heads;
  heads.reserve(static_cast<size_t>(rowCount));
  for (SparseBlock* block = rows; block != nullptr && static_cast<int64_t>(heads.size()) < rowCount;
       block = block->next) {
    for (int k = 0; k < kSparseBlockRows && static_cast<int64_t>(heads.size()) < rowCount; ++k) {
      heads.push_back(&block->rowHeads[k]);
    }
  }
  return heads;
}

// Detaches an operand's sparse rows: the caller owns them when the operand did.
struct DetachedRows {
  SparseBlock* rows;
  bool owned;
  ~DetachedRows() {
    if (owned && rows != nullptr) FreeSparseRows(rows);
  }
};
DetachedRows DetachSparse(ArrayOperand& op) {
  DetachedRows detached{std::exchange(op.sparse, nullptr), op.owned};
  op.owned = false;
  return detached;
}

// Work arrays whose operands have ended but which lie below one still lent.
bool pendingReturn[kMaxWorkArrays + 1];

void GiveBackWorkArray(int number) {
  if (number < 1 || number > WorkArraysInUse()) return;  // given back already by the error routine
  pendingReturn[number] = true;
  for (int top = WorkArraysInUse(); top >= 1 && pendingReturn[top]; top = WorkArraysInUse()) {
    pendingReturn[top] = false;
    ReturnWorkArray();
  }
}

}  // namespace

Operand::~Operand() {
  ReleaseElements();
  GiveBackWorkArray(workArray);
}

void ForgetPendingWorkArrays() {
  for (bool& pending : pendingReturn) pending = false;
}

Quoly** MakeDense(ArrayOperand& op, int64_t rows, int64_t count) {
  if (count > kWorkArrayEntries) ReportError(43);
  op.ReleaseElements();
  if (op.workArray == 0) op.workArray = BorrowWorkArray();
  op.table = WorkArray(op.workArray);
  std::fill(op.table, op.table + count, nullptr);
  op.rows = rows;
  op.elementCount = count;
  op.owned = true;
  return op.table;
}

void MakeSparse(ArrayOperand& op, int64_t rows, int64_t count) {
  OwnedRows fresh{NewSparseRows(rows)};
  op.ReleaseElements();
  op.sparse = fresh.Release();
  op.rows = rows;
  op.elementCount = count;
  op.owned = true;
}

void MakeScalar(ArrayOperand& op, Value value) {
  op.ReleaseElements();
  op.scalar = std::move(value);
}

void MoveOperand(ArrayOperand& dst, ArrayOperand& src) {
  if (src.IsScalar()) return MakeScalar(dst, std::move(src.scalar));
  const bool oneDimensional = src.oneDimensional;
  TakeMatrix(dst, src);
  dst.oneDimensional = oneDimensional;
}

SparseBlock* CopySparseRows(SparseBlock* rows, int64_t rowCount) {
  OwnedRows copy{NewSparseRows(rowCount)};
  const std::vector<ColmNode**> from = RowHeads(rows, rowCount);
  const std::vector<ColmNode**> to = RowHeads(copy.rows, rowCount);
  for (size_t r = 0; r < from.size(); ++r) {
    ColmNode** tail = to[r];
    for (const ColmNode* node = *from[r]; node != nullptr; node = node->next) {
      AppendEntry(tail, node->column, Value(CopyValue(*node->value)));
    }
  }
  return copy.Release();
}

void OwnSparseRows(ArrayOperand& op) {
  if (!op.IsSparse() || op.owned) return;
  op.sparse = CopySparseRows(op.sparse, op.rows);
  op.owned = true;
}

void SpreadToDense(ArrayOperand& op, int error) {
  if (!op.IsSparse()) return;
  if (op.elementCount > kMaxDenseElements) ReportError(error);
  const int64_t rows = op.rows;
  const int64_t count = op.elementCount;
  const bool oneDimensional = op.oneDimensional;
  DetachedRows detached = DetachSparse(op);
  Quoly** table = MakeDense(op, rows, count);
  op.oneDimensional = oneDimensional;
  const std::vector<ColmNode**> heads = RowHeads(detached.rows, rows);
  for (int64_t r = 0; r < rows; ++r) {
    for (const ColmNode* node = *heads[r]; node != nullptr; node = node->next) {
      table[r + (node->column - 1) * rows] = CopyValue(*node->value);
    }
  }
  for (int64_t k = 0; k < count; ++k) {
    if (table[k] == nullptr) table[k] = NewIntegerValue(0);
  }
}

Quoly& DenseAt(ArrayOperand& op, int64_t k) { return FetchElement(op.table[k]); }

Quoly& DenseAt(ArrayOperand& op, int64_t i, int64_t j) { return DenseAt(op, i + j * op.rows); }

void AppendEntry(ColmNode**& tail, int64_t column, Value value) {
  *tail = TakeColmNode(static_cast<int32_t>(column), value.get(), nullptr);
  value.release();
  tail = &(*tail)->next;
}

void AddIntoSparse(SparseBlock* rows, int64_t r, int64_t c, Value value) {
  if (QuolyIsZero(*value)) return;
  ColmNode** link = SparseFind(rows, r, c);
  if (*link == nullptr || (*link)->column != c) {
    *link = TakeColmNode(static_cast<int32_t>(c), value.get(), *link);
    value.release();
    return;
  }
  QuolyAdd(*(*link)->value, *value);
  if (!QuolyIsZero(*(*link)->value)) return;
  ColmNode* emptied = *link;
  *link = emptied->next;
  GiveQuoly(emptied->value);
  GiveColmNode(emptied);
}

void MakeIdentity(ArrayOperand& op, int64_t n, const Quoly* c, bool sparse) {
  auto diagonalValue = [c] { return c != nullptr ? Value(CopyValue(*c)) : IntegerValue(1); };
  if (sparse) {
    MakeSparse(op, n, n * n);
    if (c != nullptr && QuolyIsZero(*c)) return;
    const std::vector<ColmNode**> heads = RowHeads(op.sparse, n);
    for (int64_t r = 0; r < n; ++r) {
      ColmNode** tail = heads[r];
      AppendEntry(tail, r + 1, diagonalValue());
    }
    return;
  }
  if (n * n > kMaxDenseElements) ReportError(43);
  Quoly** table = MakeDense(op, n, n * n);
  for (int64_t k = 0; k < n * n; ++k) {
    table[k] = k % (n + 1) == 0 ? diagonalValue().release() : NewIntegerValue(0);
  }
}

void MapElements(ArrayOperand& op, const ElementMap& map) {
  if (op.IsScalar()) return map(*op.scalar);
  if (!op.IsSparse()) {
    for (int64_t k = 0; k < op.elementCount; ++k) map(DenseAt(op, k));
    return;
  }
  OwnSparseRows(op);
  for (ColmNode** head : RowHeads(op.sparse, op.rows)) {
    for (ColmNode** link = head; *link != nullptr;) {
      map(*(*link)->value);
      if (!QuolyIsZero(*(*link)->value)) {
        link = &(*link)->next;
        continue;
      }
      ColmNode* emptied = *link;
      *link = emptied->next;
      GiveQuoly(emptied->value);
      GiveColmNode(emptied);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Shapes.

namespace {

void TransposeDense(ArrayOperand& op) {
  const int64_t rows = op.rows;
  const int64_t columns = op.Columns();
  const std::vector<Quoly*> old(op.table, op.table + op.elementCount);
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t j = 0; j < columns; ++j) op.table[j + i * columns] = old[i + j * rows];
  }
  op.rows = columns;
}

// Every entry (r, c) becomes (c, r): the rows are walked from the last to the first and each
// entry pushed at the head of its new row, so that the new rows come out in column order.
void TransposeSparse(ArrayOperand& op) {
  const int64_t rows = op.rows;
  const int64_t columns = op.Columns();
  OwnedRows transposed{NewSparseRows(columns)};
  const std::vector<ColmNode**> to = RowHeads(transposed.rows, columns);
  const std::vector<ColmNode**> from = RowHeads(op.sparse, rows);
  for (int64_t r = rows; r >= 1; --r) {
    ColmNode** head = from[r - 1];
    std::vector<ColmNode*> row;
    for (ColmNode* node = *head; node != nullptr; node = node->next) row.push_back(node);
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
      ColmNode*& newHead = *to[(*it)->column - 1];
      if (op.owned) {  // the node itself moves
        (*it)->column = static_cast<int32_t>(r);
        (*it)->next = newHead;
        newHead = *it;
      } else {
        Value copy(CopyValue(*(*it)->value));
        newHead = TakeColmNode(static_cast<int32_t>(r), copy.release(), newHead);
      }
    }
    if (op.owned) *head = nullptr;
  }
  DetachedRows old = DetachSparse(op);
  op.sparse = transposed.Release();
  op.owned = true;
  op.rows = columns;
}

}  // namespace

void Transpose(ArrayOperand& op) {
  if (op.IsSparse()) {
    TransposeSparse(op);
  } else {
    TransposeDense(op);
  }
  op.oneDimensional = false;
}

void TakeDiagonal(ArrayOperand& op) {
  const int64_t rows = op.rows;
  const int64_t length = std::min(rows, op.Columns());
  if (!op.IsSparse()) {
    std::vector<Quoly*> diagonal(static_cast<size_t>(length));
    for (int64_t k = 0; k < length; ++k) std::swap(diagonal[k], op.table[k * (rows + 1)]);
    Quoly** table = MakeDense(op, length, length);
    std::copy(diagonal.begin(), diagonal.end(), table);
  } else {
    if (length > kMaxDenseElements) ReportError(43);
    DetachedRows detached = DetachSparse(op);
    Quoly** table = MakeDense(op, length, length);
    for (int64_t k = 0; k < length; ++k) table[k] = CopyValue(SparseLookup(detached.rows, k + 1, k + 1));
  }
  op.oneDimensional = true;
}

}  // namespace zandrel
