// The word forms of the products with a sparse operand: the same walks over stored entries as
// the general forms (sparse_product.cpp), with 64-bit sums of word products in place of values;
// a sum takes at most `chunk` products between two reductions (word_ring.h).
#include <algorithm>
#include <vector>

#include "core/interrupt.h"
#include "linalg/matrix_operands.h"
#include "linalg/product_variants.h"
#include "linalg/word_matrix.h"

namespace zandrel {

namespace {

template <class Sums>
void ReduceAll(const Sums& sums, uint64_t* s, int64_t count) {
  for (int64_t k = 0; k < count; ++k) s[k] = sums.Reduce(s[k]);
}

}  // namespace

// Row i of the result is the sum of v times row k of R over the entries (k, v) of row i of L.
void SparseDenseWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right,
                      ArrayOperand& product) {
  const int64_t r = left.rows, c = right.Columns();
  WordMatrix b;
  PackWords(ring, right, b);
  const std::vector<uint32_t> rowsOfRight = RowMajor(b);
  const SparseRowIndex rows(left.sparse, r);
  std::vector<uint64_t> row(static_cast<size_t>(c));
  WithWordSums(ring, [&](const auto sums) {
    for (int64_t i = 0; i < r; ++i) {
      CheckInterrupt();
      std::fill(row.begin(), row.end(), 0);
      int64_t count = 0;
      for (const ColmNode* node = rows.Head(i); node != nullptr; node = node->next, ++count) {
        if (count == sums.chunk) {
          ReduceAll(sums, row.data(), c);
          count = 0;
        }
        const uint32_t v = EntryWord(ring, *node->value);
        const uint32_t* source = rowsOfRight.data() + (node->column - 1) * c;
        for (int64_t j = 0; j < c; ++j) row[j] = sums.Add(row[j], source[j], v);
      }
      for (int64_t j = 0; j < c; ++j) product.table[i + j * r] = WordValue(ring, sums.Reduce(row[j])).release();
    }
  });
}

// Column j of the result is the sum of v times column k of L over the entries (k, v) of column j
// of R, gathered while the rows of R are walked in order.
void DenseSparseWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right,
                      ArrayOperand& product) {
  const int64_t r = left.rows, n = left.Columns(), c = right.Columns();
  WordMatrix a;
  PackWords(ring, left, a);
  const SparseRowIndex rows(right.sparse, n);
  std::vector<uint64_t> columns(static_cast<size_t>(r * c), 0);
  std::vector<int64_t> counts(static_cast<size_t>(c), 0);
  WithWordSums(ring, [&](const auto sums) {
    for (int64_t k = 0; k < n; ++k) {
      CheckInterrupt();
      const uint32_t* source = a.words.data() + k * r;
      for (const ColmNode* node = rows.Head(k); node != nullptr; node = node->next) {
        const int64_t j = node->column - 1;
        uint64_t* column = columns.data() + j * r;
        if (counts[j] == sums.chunk) {
          ReduceAll(sums, column, r);
          counts[j] = 0;
        }
        ++counts[j];
        const uint32_t v = EntryWord(ring, *node->value);
        for (int64_t i = 0; i < r; ++i) column[i] = sums.Add(column[i], v, source[i]);
      }
    }
    for (int64_t t = 0; t < r * c; ++t) product.table[t] = WordValue(ring, sums.Reduce(columns[t])).release();
  });
}

// As SparseSparseValues, on words: row i gathers v * w into the sums of the columns it reaches;
// the sums that end non-zero become its entries, in column order.
SparseBlock* SparseSparseWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right) {
  const int64_t r = left.rows, c = right.Columns();
  PendingSparseRows result(r);
  const SparseRowIndex rowsOfLeft(left.sparse, r), rowsOfRight(right.sparse, right.rows), rowsOfResult(result.rows, r);
  std::vector<uint64_t> row(static_cast<size_t>(c), 0);
  std::vector<bool> reached(static_cast<size_t>(c), false);
  std::vector<int64_t> touched;
  WithWordSums(ring, [&](const auto sums) {
    for (int64_t i = 0; i < r; ++i) {
      CheckInterrupt();
      int64_t count = 0;
      for (const ColmNode* a = rowsOfLeft.Head(i); a != nullptr; a = a->next, ++count) {
        if (count == sums.chunk) {
          for (const int64_t j : touched) row[j] = sums.Reduce(row[j]);
          count = 0;
        }
        const uint32_t v = EntryWord(ring, *a->value);
        for (const ColmNode* b = rowsOfRight.Head(a->column - 1); b != nullptr; b = b->next) {
          const int64_t j = b->column - 1;
          if (!reached[j]) {
            reached[j] = true;
            touched.push_back(j);
          }
          row[j] = sums.Add(row[j], v, EntryWord(ring, *b->value));
        }
      }
      std::sort(touched.begin(), touched.end());
      ColmNode** tail = &rowsOfResult.Head(i);
      for (const int64_t j : touched) {
        const uint32_t w = sums.Reduce(row[j]);
        row[j] = 0;
        reached[j] = false;
        if (w == 0) continue;
        Value sum = WordValue(ring, w);
        *tail = TakeColmNode(static_cast<int32_t>(j + 1), sum.get(), nullptr);
        sum.release();
        tail = &(*tail)->next;
      }
      touched.clear();
    }
  });
  return result.Release();
}

}  // namespace zandrel
