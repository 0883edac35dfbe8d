// The kernels behind PackedPolyMult and the cost estimates its driver chooses by. Operands come as
// packed terms (packed_terms.h) of one key shape; results come back as canonical polynomials.
#pragma once

#include <cstdint>

#include "poly/packed_terms.h"

namespace zandrel::packed {

// The coefficient ring of a product: the integers, or Z/modulus with residues in the words.
struct Ring {
  bool rational = true;
  uint64_t modulus = 0;
};

// ---- mul_packed_rows.cpp: sums of word products in accumulators -----------------------------
//
// The key levels are split in two: the outer ones name a row, the inner ones an offset in a dense
// array of accumulators as large as the inner box. Row pairs come off a heap in decreasing order
// of their sum, so each output row is finished, then read out downwards and cleared, before the
// next one starts. A split at the last level makes each row one monomial (a plain heap product);
// a split at the first makes the whole product one dense array.

// The accumulator every product of the ring needs, in words (1, 2 or 3); 0 when the rational
// coefficients do not fit in signed words.
int AccumulatorWords(const Ring& ring, const OperandProfile& a, const OperandProfile& b);

struct RowPlan {
  int split = -1;  // -1: no split fits in memory
  double nanoseconds = 0;
};
// The cheapest split, with its estimated time.
RowPlan PlanRows(const KeyShape& shape, const PackedTerms& a, const PackedTerms& b, int accumulatorWords);

OwnedPoly MultiplyRows(const Ring& ring, int accumulatorWords, const KeyShape& shape, int split, const PackedTerms& a,
                       const PackedTerms& b);

// ---- mul_packed_kronecker.cpp: one big-integer product ---------------------------------------
//
// The keys become bit offsets: each operand is packed into one integer with a field of `bits`
// bits per key, the integers are multiplied by GMP, and the fields of the product are the product's
// coefficients.

// Bits per field: room for the largest sum of coefficient products (and its sign over Z).
int64_t KroneckerFieldBits(const Ring& ring, const OperandProfile& a, const OperandProfile& b);
double KroneckerNanoseconds(const PackedTerms& a, const PackedTerms& b, int64_t fieldBits);

OwnedPoly MultiplyKronecker(const Ring& ring, int64_t fieldBits, const KeyShape& shape, const PackedTerms& a,
                            const PackedTerms& b);

}  // namespace zandrel::packed
