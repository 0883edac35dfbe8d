// The matrix product chooses its variant by the operands' forms (dense or sparse) and by their
// entries: the word form in integer mode (dense operands) and in word mode when every entry is a
// number, exact machine-integer sums for dense integer matrices in rational arithmetic, and the
// general form on values otherwise. The variants live in product_variants.h.
#include "linalg/matrix_product.h"

#include <bit>

#include "core/errors.h"
#include "core/settings.h"
#include "linalg/determinant.h"
#include "linalg/matrix_operands.h"
#include "linalg/product_variants.h"
#include "linalg/word_matrix.h"
#include "numbers/ring/ground_ring.h"

namespace zandrel {

namespace {

constexpr int kTooManyElementsError = 43;

enum class EntryForm { Values, Words, Integers };

EntryForm FormOfEntries(const ArrayOperand& left, const ArrayOperand& right) {
  const bool bothDense = !left.IsSparse() && !right.IsSparse();
  if (bothDense && IntegerMode) {
    // Integer mode reads entries as machine words: an entry that is no number is refused, never
    // read as a word.
    if (!AllNumbers(left) || !AllNumbers(right)) ReportError(227);
    return EntryForm::Words;
  }
  if (!AllNumbers(left) || !AllNumbers(right)) return EntryForm::Values;
  if (WordMode) return EntryForm::Words;
  return bothDense ? EntryForm::Integers : EntryForm::Values;
}

void DenseProduct(EntryForm form, const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product) {
  if (form == EntryForm::Words) {
    const WordRing ring = CurrentWordRing();
    if (left.IsSparse()) return SparseDenseWords(ring, left, right, product);
    if (right.IsSparse()) return DenseSparseWords(ring, left, right, product);
    return DenseProductWords(ring, left, right, product);
  }
  if (form == EntryForm::Integers) return DenseProductIntegers(left, right, product);
  if (left.IsSparse()) return SparseDenseValues(left, right, product);
  if (right.IsSparse()) return DenseSparseValues(left, right, product);
  DenseProductValues(left, right, product);
}

// a := a^n for n >= 2 when the products take the dense word form: the powers are formed on
// words, and only the last one becomes values.
void PowerInWords(ArrayOperand& a, int64_t n) {
  const WordRing ring = CurrentWordRing();
  WordMatrix words;
  PackWords(ring, a, words);
  PowerWords(ring, words, n);
  ArrayOperand power;
  StartDenseResult(power, a.rows, a.rows);
  UnpackWords(ring, words, power);
  MoveMatrix(a, power);
}

}  // namespace

void MatrixProduct(ArrayOperand& left, const ArrayOperand& right) {
  const int64_t r = left.rows, c = right.Columns();
  const bool sparseResult = left.IsSparse() && right.IsSparse();
  if (!sparseResult && r * c > kMaxDenseElements) ReportError(kTooManyElementsError);
  SetUnsetElements(left);
  SetUnsetElements(right);
  const EntryForm form = FormOfEntries(left, right);
  ArrayOperand product;
  if (sparseResult) {
    SparseBlock* rows = form == EntryForm::Words ? SparseSparseWords(CurrentWordRing(), left, right)
                                                 : SparseSparseValues(left, right);
    SetSparseResult(product, rows, r, c);
  } else {
    StartDenseResult(product, r, c);
    DenseProduct(form, left, right, product);
  }
  MoveMatrix(left, product);
}

void MatrixPower(ArrayOperand& a, int64_t n) {
  if (n < 0) {
    InvertMatrix(a);
    n = -n;
  }
  if (n == 0) {
    ArrayOperand identity;
    ScalarMatrix(identity, a.rows, a.IsSparse(), *IntegerValue(1));
    return MoveMatrix(a, identity);
  }
  if (n == 1) return;
  SetUnsetElements(a);
  if (!a.IsSparse() && FormOfEntries(a, a) == EntryForm::Words) return PowerInWords(a, n);
  ArrayOperand power;
  ViewOf(power, a);
  for (int bit = std::bit_width(static_cast<uint64_t>(n)) - 2; bit >= 0; --bit) {
    MatrixProduct(power, power);
    if ((n >> bit) & 1) MatrixProduct(power, a);
  }
  MoveMatrix(a, power);
}

}  // namespace zandrel
