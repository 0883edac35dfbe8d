/*
 * Folds every number of a nested polynomial into one running gcd to get its integer content, and
 * divides every number by a given number into a freshly built polynomial of the same shape.
 */
#include "poly/poly_content.h"

#include <utility>

#include "numbers/integer/local_number.h"
#include "poly/term_list.h"

namespace zandrel {

namespace {

bool IsOne(const Number& n) { return n.count == 1 && (n.digits[0] == 1 || n.digits[0] == -1); }

// g := gcd(g, content of p); stops early once g is 1.
void AccumulateContent(const PolyNode* p, Number& g) {
  // Once g is 1 or -1 no later gcd can change it, so the walk stops there.
  for (; p != nullptr && !IsOne(g); p = p->next) {
    if (!p->isNumber) {
      AccumulateContent(p->coefficient.poly, g);
    } else if (CoefIsZero(g)) {
      NumAbs(g, *p->coefficient.number);
    } else if (!CoefIsZero(*p->coefficient.number)) {
      NumGcd(g, g, *p->coefficient.number);
    }
  }
}

}  // namespace

NumberRecord NumContent(const PolyNode* p) {
  NumberRecord g = NewNumberRecord();
  NumSetInt(*g, 0);
  AccumulateContent(p, *g);
  if (!CoefIsZero(*g)) NumAbs(*g, *g);
  return g;
}

PolyNode* PolyDivideByNumber(const PolyNode* p, const Number& c) {
  TermList result;
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      NumberRecord q = NewNumberRecord();
      LocalNumber r;
      NumDivMod(r, *q, c, *p->coefficient.number);
      result.AppendNumber(std::move(q));
    } else {
      result.AppendCoefficient(PolyDivideByNumber(p->coefficient.poly, c), p->exponent);
    }
  }
  return result.Finish();
}

}  // namespace zandrel
