// Dense times dense: the general form on values, and the word form on packed words.
#include "core/interrupt.h"
#include "linalg/product_variants.h"
#include "linalg/word_matrix.h"
#include "value/quoly_arith.h"

namespace zandrel {

// Entry (i, j) starts as the integer 0 and receives L(i, k) * R(k, j) for k = 0, 1, ...; a
// product with a zero factor adds nothing and is not formed.
void DenseProductValues(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product) {
  const int64_t r = left.rows, n = left.Columns(), c = right.Columns();
  const Value term = IntegerValue(0);
  for (int64_t i = 0; i < r; ++i) {
    for (int64_t j = 0; j < c; ++j) {
      CheckInterrupt();
      Value sum = IntegerValue(0);
      for (int64_t k = 0; k < n; ++k) {
        const Quoly& a = *left.table[i + k * r];
        const Quoly& b = *right.table[k + j * n];
        if (QuolyIsZero(a) || QuolyIsZero(b)) continue;
        QuolyMult(*term, a, b);
        QuolyAdd(*sum, *term);
      }
      product.table[i + j * r] = sum.release();
    }
  }
}

void DenseProductWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right,
                       ArrayOperand& product) {
  WordMatrix a, b, words;
  PackWords(ring, left, a);
  PackWords(ring, right, b);
  MultiplyWords(ring, a, b, words);
  UnpackWords(ring, words, product);
}

}  // namespace zandrel
