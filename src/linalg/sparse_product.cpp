// The general forms of the products with a sparse operand, on values. Only stored entries are
// visited: a sparse row by its entries, a sparse right factor by its columns (its entries
// regrouped once), and the product of two sparse matrices row by row, each entry (k, v) of row i
// of L adding v times row k of R into the sums of row i.
#include <algorithm>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "linalg/matrix_operands.h"
#include "linalg/product_variants.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

// The entries of a sparse matrix regrouped by columns, each column in increasing row order.
class SparseColumns {
 public:
  struct Entry {
    int64_t row;
    const Quoly* value;
  };
  SparseColumns(const ArrayOperand& op) : start_(static_cast<size_t>(op.Columns()) + 1, 0) {
    const SparseRowIndex rows(op.sparse, op.rows);
    for (int64_t k = 0; k < op.rows; ++k) {
      for (const ColmNode* node = rows.Head(k); node != nullptr; node = node->next) ++start_[node->column];
    }
    for (size_t j = 1; j < start_.size(); ++j) start_[j] += start_[j - 1];
    entries_.resize(static_cast<size_t>(start_.back()));
    std::vector<int64_t> next(start_.begin(), start_.end() - 1);
    for (int64_t k = 0; k < op.rows; ++k) {
      for (const ColmNode* node = rows.Head(k); node != nullptr; node = node->next) {
        entries_[static_cast<size_t>(next[node->column - 1]++)] = {k, node->value};
      }
    }
  }
  const Entry* begin(int64_t j) const { return entries_.data() + start_[j]; }
  const Entry* end(int64_t j) const { return entries_.data() + start_[j + 1]; }

 private:
  std::vector<int64_t> start_;
  std::vector<Entry> entries_;
};

// The running sums of one row of a sparse product, nil where no non-zero product arrived yet;
// given back if the product is abandoned.
struct RowSums {
  std::vector<Quoly*> sums;
  std::vector<int64_t> touched;
  explicit RowSums(int64_t columns) : sums(static_cast<size_t>(columns), nullptr) {}
  ~RowSums() {
    for (Quoly*& q : sums) GiveQuoly(q);
  }
  RowSums(const RowSums&) = delete;
  RowSums& operator=(const RowSums&) = delete;
};

}  // namespace

// Entry (i, j) starts as 0 and receives R(k, j) * v for each entry (k, v) of row i of L.
void SparseDenseValues(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product) {
  const int64_t r = left.rows, n = left.Columns(), c = right.Columns();
  const SparseRowIndex rows(left.sparse, r);
  const Value term = IntegerValue(0);
  for (int64_t i = 0; i < r; ++i) {
    for (int64_t j = 0; j < c; ++j) {
      CheckInterrupt();
      Value sum = IntegerValue(0);
      for (const ColmNode* node = rows.Head(i); node != nullptr; node = node->next) {
        const Quoly& b = *right.table[(node->column - 1) + j * n];
        if (QuolyIsZero(b)) continue;
        QuolyMult(*term, b, *node->value);
        QuolyAdd(*sum, *term);
      }
      product.table[i + j * r] = sum.release();
    }
  }
}

// Entry (i, j) starts as 0 and receives v * L(i, k) for each entry (k, v) of column j of R.
void DenseSparseValues(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product) {
  const int64_t r = left.rows, c = right.Columns();
  const SparseColumns columns(right);
  const Value term = IntegerValue(0);
  for (int64_t i = 0; i < r; ++i) {
    for (int64_t j = 0; j < c; ++j) {
      CheckInterrupt();
      Value sum = IntegerValue(0);
      for (const auto* e = columns.begin(j); e != columns.end(j); ++e) {
        const Quoly& a = *left.table[i + e->row * r];
        if (QuolyIsZero(a)) continue;
        QuolyMult(*term, *e->value, a);
        QuolyAdd(*sum, *term);
      }
      product.table[i + j * r] = sum.release();
    }
  }
}

// The sum of row i, column j is the sum of the non-zero products v * w of an entry (k, v) of row
// i of L and an entry (j, w) of row k of R, in increasing k; a sum that ends as 0 is not stored.
SparseBlock* SparseSparseValues(const ArrayOperand& left, const ArrayOperand& right) {
  const int64_t r = left.rows;
  PendingSparseRows result(r);
  const SparseRowIndex rowsOfLeft(left.sparse, r), rowsOfRight(right.sparse, right.rows), rowsOfResult(result.rows, r);
  RowSums row(right.Columns());
  Value term = IntegerValue(0);
  for (int64_t i = 0; i < r; ++i) {
    CheckInterrupt();
    for (const ColmNode* a = rowsOfLeft.Head(i); a != nullptr; a = a->next) {
      for (const ColmNode* b = rowsOfRight.Head(a->column - 1); b != nullptr; b = b->next) {
        QuolyMult(*term, *a->value, *b->value);
        if (QuolyIsZero(*term)) continue;
        Quoly*& sum = row.sums[b->column - 1];
        if (sum != nullptr) {
          QuolyAdd(*sum, *term);
          continue;
        }
        row.touched.push_back(b->column - 1);
        sum = std::exchange(term, IntegerValue(0)).release();
      }
    }
    std::sort(row.touched.begin(), row.touched.end());
    ColmNode** tail = &rowsOfResult.Head(i);
    for (const int64_t j : row.touched) {
      Value sum(std::exchange(row.sums[j], nullptr));
      if (QuolyIsZero(*sum)) continue;
      *tail = TakeColmNode(static_cast<int32_t>(j + 1), sum.get(), nullptr);
      sum.release();
      tail = &(*tail)->next;
    }
    row.touched.clear();
  }
  return result.Release();
}

}  // namespace zandrel
