// The variants of the matrix product, one for each combination of dense and sparse operands and
// each form of entry, behind MatrixProduct (matrix_product.cpp), which checks the size, chooses
// the variant and hands the result to the left operand.
//
// Every variant gives the same values: the entry (i, j) is the sum over k of L(i, k) * R(k, j) in
// the ground ring (a 32-bit wrapping sum of words in the plain-word forms). The general forms
// work on any values through the quoly arithmetic; the others apply only when every entry is a
// single word or an integer. A dense result is written into an operand made by StartDenseResult
// (r x c entries); a sparse result holds no zero entry.
#pragma once

#include "linalg/array_operand.h"
#include "linalg/word_ring.h"

namespace zandrel {

// Dense L times dense R.
void DenseProductValues(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product);
void DenseProductWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right,
                       ArrayOperand& product);
// Integer entries in rational arithmetic, exactly: 64-bit or 128-bit sums when the sizes of the
// entries bound the sums within them, else the sums of Numbers.
void DenseProductIntegers(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product);

// Sparse L times dense R, dense L times sparse R: dense results.
void SparseDenseValues(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product);
void SparseDenseWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right,
                      ArrayOperand& product);
void DenseSparseValues(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product);
void DenseSparseWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right,
                      ArrayOperand& product);

// Sparse L times sparse R: the rows of the sparse result, owned by the caller.
SparseBlock* SparseSparseValues(const ArrayOperand& left, const ArrayOperand& right);
SparseBlock* SparseSparseWords(const WordRing& ring, const ArrayOperand& left, const ArrayOperand& right);

}  // namespace zandrel
