// The kernels behind PackedPolyMult and the cost estimates its driver chooses by. Operands come as
// packed terms (packed_terms.h) of one key shape; results come back as canonical polynomials.
#pragma once

#include <cstdint>

#include "numbers/kernels/radix.h"
#include "poly/packed_terms.h"

namespace zandrel::packed {

// The coefficient ring of a product: the integers, or Z/modulus with residues in the words.
struct Ring {
  bool rational = true;
  uint64_t modulus = 0;
};

// Residues of sums modulo m < 2^32 without a division: with R = floor((2^64 - 1) / m), the quotient
// estimate floor(v R / 2^64) falls short of floor(v / m) by at most 2 for every v < 2^64.
class Reducer {
 public:
  explicit Reducer(uint64_t m) : modulus_(m), reciprocal_(~uint64_t{0} / m), wordModulus_((~uint64_t{0} % m + 1) % m) {}
  uint64_t operator()(uint64_t v) const {
    const auto quotient = static_cast<uint64_t>((static_cast<UInt128>(v) * reciprocal_) >> 64);
    uint64_t r = v - quotient * modulus_;
    while (r >= modulus_) r -= modulus_;
    return r;
  }
  // v = high 2^64 + low: (high mod m)(2^64 mod m) + (low mod m) < m^2 + m fits in a word.
  uint64_t operator()(UInt128 v) const {
    return (*this)((*this)(static_cast<uint64_t>(v >> 64)) * wordModulus_ + (*this)(static_cast<uint64_t>(v)));
  }

 private:
  uint64_t modulus_, reciprocal_, wordModulus_;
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
