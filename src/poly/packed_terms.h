// Polynomials as arrays of packed terms, the form the packed product kernels work on, and the
// way back to canonical node lists.
//
// A monomial x1^e1 ... xd^ed (level 1 outermost) becomes one 64-bit key in the mixed radix of
// the product: key = sum e_k * W_k with W_d = 1 and W_k = W_{k+1} * R_{k+1}, where R_k - 1 is the
// largest exponent the product can have at level k. Digits never carry, so the key of a product
// of monomials is the sum of their keys, and the lexicographic order of exponent vectors (the
// order of the canonical node lists) is the order of the keys.
#pragma once

#include <cstdint>
#include <vector>

#include "numbers/integer/number.h"
#include "poly/poly_node.h"

namespace zandrel::packed {

// What one pass over an operand's nodes learns.
struct OperandProfile {
  int depth = 0;                   // levels the operand spans; 0 for a constant
  std::vector<int32_t> maxExponent;  // per level, 0-based from the outermost
  int64_t terms = 0;               // monomials (number nodes)
  bool negativeExponent = false;
  // Rational coefficients only:
  bool fitsWord = true;            // every |c| < 2^63
  uint64_t maxMagnitude = 0;       // the largest |c| while fitsWord holds
  int64_t maxBits = 0;             // bits of the largest |c|
};

OperandProfile ProfileOperand(const PolyNode* p, bool rational);

// The product's mixed radix over `levels` levels.
struct KeyShape {
  int levels = 0;
  std::vector<uint64_t> radix;   // R_k
  std::vector<uint64_t> weight;  // W_k
  uint64_t box = 1;              // the product of the radices: every key is below it
  // The product of the radices of levels [from, levels): the size of the box inside a split.
  uint64_t InnerBox(int from) const { return from == 0 ? box : weight[from - 1]; }
  // exponents[from, levels) := the exponents of levels [from, levels) of a key below InnerBox(from).
  void Decode(uint64_t key, int from, uint32_t* exponents) const {
    for (int k = from; k < levels; ++k) {
      const uint64_t e = radix[k] == 1 ? 0 : k + 1 == levels ? key : key / weight[k];
      exponents[k] = static_cast<uint32_t>(e);
      key -= e * weight[k];
    }
  }
};

// The shape for the product of two profiled operands; false when the box does not fit in 63 bits.
bool ShapeForProduct(KeyShape& shape, const OperandProfile& a, const OperandProfile& b);

// An operand's terms in decreasing key order.
struct PackedTerms {
  std::vector<uint64_t> keys;
  std::vector<const Number*> coefficients;
  // The outermost level (0-based) at which a term's exponents differ from the previous term's; 0
  // for the first term. A split after level s starts a new row exactly where this is below s.
  std::vector<uint8_t> firstChange;
  int64_t Size() const { return static_cast<int64_t>(keys.size()); }
};

// Flattens p (profiled, non-negative exponents) into the shape's keys.
void PackTerms(PackedTerms& out, const PolyNode* p, const KeyShape& shape, int64_t terms);

// The value of a rational coefficient known to fit in a signed word.
int64_t WordValue(const Number& n);

// Builds a canonical polynomial from terms given in strictly decreasing key order; no arithmetic,
// one node per level that changes. Zero coefficients must not be appended.
class CanonicalBuilder {
 public:
  explicit CanonicalBuilder(const KeyShape& shape);
  ~CanonicalBuilder();
  CanonicalBuilder(const CanonicalBuilder&) = delete;
  CanonicalBuilder& operator=(const CanonicalBuilder&) = delete;

  // Appends the term with these exponents (levels many) and returns its coefficient record, empty
  // and already owned by the polynomial under construction, for the caller to fill.
  Number& Append(const uint32_t* exponents);
  Number& AppendKey(uint64_t key);
  // The polynomial built; the constant 0 when nothing was appended.
  OwnedPoly Finish();

 private:
  PolyNode* NewNodeAt(int level, int32_t exponent);

  const KeyShape& shape_;
  PolyNode* head_ = nullptr;         // the polynomial under construction, given back unless finished
  std::vector<PolyNode**> tail_;     // where the next node of the open list of each level goes
  std::vector<uint32_t> path_;       // exponents of the open nodes, outermost first
  std::vector<uint32_t> exponents_;  // scratch for AppendKey
  int pathLength_ = 0;
};

}  // namespace zandrel::packed
