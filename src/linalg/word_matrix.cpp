/*
 * Packs a dense operand's entries into a column-major word array, multiplies or powers such arrays
 * with the kernel chosen by the ring, and turns only the final words back into values. Callers run
 * PackWords, then MultiplyWords or PowerWords, then UnpackWords into a result whose table already
 * holds as many entries as the words. The residue kernel is given a's rows one after another, and
 * the GF(2^16) kernel gets a's words after FieldLogs.
 */
#include "linalg/word_matrix.h"

#include <bit>
#include <utility>

#include "linalg/word_kernels.h"

namespace zandrel {

void PackWords(const WordRing& ring, const ArrayOperand& op, WordMatrix& m) {
  m.rows = op.rows;
  m.columns = op.Columns();
  m.words.resize(static_cast<size_t>(op.elementCount));
  for (int64_t k = 0; k < op.elementCount; ++k) m.words[k] = EntryWord(ring, *op.table[k]);
}

void UnpackWords(const WordRing& ring, const WordMatrix& m, ArrayOperand& result) {
  for (size_t k = 0; k < m.words.size(); ++k) result.table[k] = WordValue(ring, m.words[k]).release();
}

std::vector<uint32_t> RowMajor(const WordMatrix& m) {
  std::vector<uint32_t> rows(m.words.size());
  for (int64_t j = 0; j < m.columns; ++j) {
    // Column-major index i + j*rows becomes row-major i*columns + j. In a 2x3 matrix, entry (0,1)
    // moves from 2 to 1.
    for (int64_t i = 0; i < m.rows; ++i) rows[i * m.columns + j] = m.words[i + j * m.rows];
  }
  return rows;
}

void MultiplyWords(const WordRing& ring, const WordMatrix& a, const WordMatrix& b, WordMatrix& product) {
  const int64_t r = a.rows, n = a.columns, c = b.columns;
  product.rows = r;
  product.columns = c;
  product.words.resize(static_cast<size_t>(r * c));
  switch (ring.sums) {
    case WordSums::Residues: {
      const std::vector<uint32_t> rowsOfA = RowMajor(a);
      ResidueDots(rowsOfA.data(), b.words.data(), r, n, c, ring.modulus, ring.chunk, product.words.data());
      break;
    }
    case WordSums::Gf256:
      Gf256Columns(a.words.data(), b.words.data(), r, n, c, product.words.data());
      break;
    case WordSums::Gf65536: {
      std::vector<uint32_t> logs(a.words.size());
      FieldLogs(a.words.data(), static_cast<int64_t>(logs.size()), logs.data());
      Gf65536Columns(logs.data(), b.words.data(), r, n, c, product.words.data());
      break;
    }
  }
}

void PowerWords(const WordRing& ring, WordMatrix& m, int64_t n) {
  // A copy of m^1, because m is overwritten by every step.
  const WordMatrix base = m;
  WordMatrix scratch;
  // The top bit of n is already accounted for by m = base. For n = 5 (binary 101) the loop squares
  // to m^2, squares to m^4, then multiplies by base for m^5. For n = 1 it does nothing.
  for (int bit = std::bit_width(static_cast<uint64_t>(n)) - 2; bit >= 0; --bit) {
    // product must not alias its operands, so results go to scratch and are swapped in.
    MultiplyWords(ring, m, m, scratch);
    std::swap(m, scratch);
    if ((n >> bit) & 1) {
      MultiplyWords(ring, m, base, scratch);
      std::swap(m, scratch);
    }
  }
}

}  // namespace zandrel
