#include "numbers/integer/truncated_division.h"

#include <cstdlib>

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/local_number.h"

namespace zandrel {

namespace {

bool IsNegative(const Number& n) { return WordMode ? n.word < 0 : n.digits[n.count - 1] < 0; }

}  // namespace

// The division gives r the sign of u v; a negative divisor turns it to the sign of u. Words are
// negated as words: the ring's negation would take a residue's complement.
void TruncatedDivMod(Number& r, Number& q, const Number& v, const Number& u) {
  NumDivMod(r, q, v, u);
  if (!IsNegative(v)) return;
  if (WordMode) {
    r.word = -r.word;  // |r| < |v| <= 2^31
  } else {
    NumNegate(r);
  }
}

void LiftRemainder(Number& r, Number& q, const Number& v) {
  const bool negativeDivisor = IsNegative(v);
  if (WordMode) {
    // |v| may be 2^31; r + |v| lies in [0, 2^31) all the same.
    r.word = static_cast<int32_t>(int64_t{r.word} + std::abs(int64_t{v.word}));
    q.word += negativeDivisor ? 1 : -1;
    return;
  }
  LocalNumber magnitude;
  NumAbs(magnitude, v);
  NumAddTo(magnitude, r);
  NumAddTo(negativeDivisor ? NumOne : NumMinusOne, q);
}

}  // namespace zandrel
