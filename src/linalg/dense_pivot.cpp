#include "linalg/dense_pivot.h"

#include <bit>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "numbers/integer/number.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_node.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

// The size of a number: its residue in word mode, else its bit length.
int64_t NumberMeasure(const Number& n) {
  if (WordMode) return static_cast<uint32_t>(n.word);
  const uint32_t top = static_cast<uint32_t>(std::abs(n.digits[n.count - 1]));
  return int64_t{28} * (n.count - 1) + std::bit_width(top);
}

int64_t ValueMeasure(const Quoly& q) {
  return int64_t{NodeCount800(q.numerator.poly)} + (q.denominator != nullptr ? NodeCount800(q.denominator) : 0);
}

// Whether a method may divide by q: a residue must be prime to the modulus; polynomials and the
// numbers of rational mode are taken as they are.
bool MayDivideBy(const Quoly& q) {
  return !q.isNumber || !WordMode || std::gcd(static_cast<uint32_t>(q.numerator.number->word), static_cast<uint32_t>(Modulus)) == 1;
}

bool IsPlusOrMinusOne(const Number& n) {
  bool isMinusOne = false;
  return NumIsUnit(n, isMinusOne);
}

// The best entry so far: numbers are preferred to every other value.
struct Candidate {
  Pivot pivot;
  bool isNumber = false;
  int64_t measure = std::numeric_limits<int64_t>::max();

  // Takes entry (i, j) when it beats the best so far; true when it is 1 or -1, which ends the
  // search.
  bool Offer(const Quoly& q, int64_t i, int64_t j) {
    if (q.isNumber) {
      const Number& n = *q.numerator.number;
      if (IsPlusOrMinusOne(n)) {
        Take(i, j, true, 0);
        return true;
      }
      const int64_t size = NumberMeasure(n);
      if (!isNumber || size < measure) Take(i, j, true, size);
      return false;
    }
    if (isNumber) return false;
    const int64_t size = ValueMeasure(q);
    if (size < measure) Take(i, j, false, size);
    return false;
  }

  void Take(int64_t i, int64_t j, bool number, int64_t size) {
    pivot = Pivot{true, i, j};
    isNumber = number;
    measure = size;
  }
};

}  // namespace

Pivot ChoosePivot(Quoly* const* table, const PivotSearch& search) {
  Candidate best;
  for (int64_t j = search.firstColumn; j <= search.lastColumn; ++j) {
    Quoly* const* column = table + j * search.stride;
    for (int64_t i = search.firstRow; i <= search.lastRow; ++i) {
      const Quoly& q = *column[i];
      if (QuolyIsZero(q) || (search.unitsOnly && !MayDivideBy(q))) continue;
      if (best.Offer(q, i, j)) return best.pivot;
    }
    if (j == search.firstColumn && !best.pivot.found && search.emptyFirstColumnEnds) return best.pivot;
  }
  return best.pivot;
}

int64_t PivotWidth(int kind, bool bareiss, int64_t k, int64_t n) {
  const int64_t remaining = n - k;
  if (bareiss || kind == 2) return remaining;
  if (kind == 1) return (remaining + 1) / 2;
  return 1;
}

}  // namespace zandrel
