#include "numbers/integer/truncated_division.h"

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/local_number.h"

namespace zandrel {

namespace {

bool IsNegative(const Number& n) { return WordMode ? n.word < 0 : n.digits[n.count - 1] < 0; }

}  // namespace

void TruncatedDivMod(Number& r, Number& q, const Number& v, const Number& u) {
  NumDivMod(r, q, v, u);
  if (IsNegative(v) && !ModularRing) NumNegate(r);  // the division gave r the sign of u v
}

void LiftRemainder(Number& r, Number& q, const Number& v) {
  const bool negativeDivisor = IsNegative(v);
  if (WordMode) {
    r.word += negativeDivisor ? -v.word : v.word;
    q.word += negativeDivisor ? 1 : -1;
    return;
  }
  LocalNumber magnitude;
  NumAbs(magnitude, v);
  NumAddTo(magnitude, r);
  NumAddTo(negativeDivisor ? NumOne : NumMinusOne, q);
}

}  // namespace zandrel
