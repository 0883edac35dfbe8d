// Dense matrices of machine words, for the products and powers whose entries are all single
// words (word_ring.h): the entries are read once into a plain array, every product is formed on
// such arrays, and only the final entries become values.
#pragma once

#include <cstdint>
#include <vector>

#include "linalg/array_operand.h"
#include "linalg/word_ring.h"

namespace zandrel {

// Column-major, like the tables of the array operands.
struct WordMatrix {
  int64_t rows = 0;
  int64_t columns = 0;
  std::vector<uint32_t> words;
};

// m := the words of a dense operand's elements.
void PackWords(const WordRing& ring, const ArrayOperand& op, WordMatrix& m);
// The entries of a dense result (StartDenseResult) := the values of m's words.
void UnpackWords(const WordRing& ring, const WordMatrix& m, ArrayOperand& result);

// The rows of m, one after another.
std::vector<uint32_t> RowMajor(const WordMatrix& m);

// product := a * b (product is neither a nor b).
void MultiplyWords(const WordRing& ring, const WordMatrix& a, const WordMatrix& b, WordMatrix& product);
// m := m^n for a square m and n >= 1, by binary powering from the highest bit of n.
void PowerWords(const WordRing& ring, WordMatrix& m, int64_t n);

}  // namespace zandrel
