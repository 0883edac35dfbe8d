// The driver of the packed products: the ring and shape checks, the packing, and the choice
// between the accumulating kernel and Kronecker substitution by their estimated times.
#include "poly/poly_mul_packed.h"

#include <algorithm>
#include <limits>

#include "numbers/ring/ground_ring.h"
#include "poly/packed_mul.h"

namespace zandrel {

namespace {

using namespace packed;

// Kronecker products of more limbs than this are not made: with the operands and GMP's working
// memory they would take gigabytes.
constexpr double kMaxKroneckerLimbs = double{1 << 25};

// What the node-list product spends on one term product at least: a big-integer product and a sum,
// nodes taken and merged.
double NodeListNanos(const OperandProfile& a, const OperandProfile& b) {
  const double limbsA = static_cast<double>(a.maxBits) / 64 + 1, limbsB = static_cast<double>(b.maxBits) / 64 + 1;
  return 100 + 2 * limbsA * limbsB;
}

bool RingOfProduct(Ring& ring) {
  if (!WordMode) {
    ring = {true, 0};
    return true;
  }
  if (!ModularRing || FiniteField || Modulus < 2) return false;
  ring = {false, static_cast<uint64_t>(Modulus)};
  return true;
}

double KroneckerLimbs(const PackedTerms& a, const PackedTerms& b, int64_t bits) {
  const double slots = static_cast<double>(a.keys.front() - a.keys.back()) +
                       static_cast<double>(b.keys.front() - b.keys.back()) + 2;
  return slots * static_cast<double>(bits) / 64;
}

}  // namespace

bool PackedPolyMult(PolyNode*& out, const PolyNode* a, const PolyNode* b) {
  Ring ring;
  if (!RingOfProduct(ring)) return false;
  const bool same = a == b;
  const OperandProfile profileA = ProfileOperand(a, ring.rational);
  const OperandProfile profileB = same ? profileA : ProfileOperand(b, ring.rational);
  if (profileA.negativeExponent || profileB.negativeExponent) return false;
  if (std::min(profileA.terms, profileB.terms) < kMinPackedTerms ||
      profileA.terms * profileB.terms < kMinPackedProducts) {
    return false;
  }
  KeyShape shape;
  if (!ShapeForProduct(shape, profileA, profileB)) return false;
  PackedTerms termsA, termsB;
  PackTerms(termsA, a, shape, profileA.terms);
  if (!same) PackTerms(termsB, b, shape, profileB.terms);
  const PackedTerms& second = same ? termsA : termsB;

  const int words = AccumulatorWords(ring, profileA, profileB);
  const RowPlan rows = words > 0 ? PlanRows(shape, termsA, second, words) : RowPlan{};
  const int64_t bits = KroneckerFieldBits(ring, profileA, profileB);
  const double kronecker = KroneckerLimbs(termsA, second, bits) <= kMaxKroneckerLimbs
                               ? KroneckerNanoseconds(termsA, second, bits)
                               : std::numeric_limits<double>::infinity();
  OwnedPoly product;
  if (rows.split >= 0 && rows.nanoseconds <= kronecker) {
    product = MultiplyRows(ring, words, shape, rows.split, termsA, second);
  } else if (kronecker < std::numeric_limits<double>::infinity() &&
             (rows.split >= 0 || kronecker <= static_cast<double>(profileA.terms) * static_cast<double>(profileB.terms) *
                                                  NodeListNanos(profileA, profileB))) {
    product = MultiplyKronecker(ring, bits, shape, termsA, second);
  } else {
    return false;
  }
  PolyNode* old = out;
  out = product.release();
  GivePoly(old);
  return true;
}

}  // namespace zandrel
