#include "value/value_display.h"

#include "core/settings.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_display.h"
#include "poly/poly_vars.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

void DisplayRational(TextSink& sink, const Quoly& q, const DisplayFlags& flags) {
  const ShowOptions options{.readable = flags.readable};
  ShowNumber(sink, RationalNumerator(q), options);
  sink.Write(UglyPrinting ? "/" : " / ");
  ShowNumber(sink, RationalDenominator(q), options);
  if (flags.onItsOwn && DisplaySize > 0 && !WordMode) {
    ShowDecimalApproximation(sink, RationalNumerator(q), RationalDenominator(q));
  }
}

// A numerator or a denominator, in the outer parentheses when asked.
void DisplayPart(TextSink& sink, const PolyNode* p, bool parenthesised, bool readable) {
  if (parenthesised) sink.Write(UglyPrinting ? "(" : "( ");
  DisplayPolynomial(sink, p, readable);
  if (parenthesised) sink.Write(UglyPrinting ? ")" : " )");
}

// A polynomial inside a larger display is parenthesised (a list of monomials needs no
// parentheses), and so is each part of a quotient that is more than one monomial.
void DisplayQuotient(TextSink& sink, const Quoly& q, const DisplayFlags& flags) {
  const PolyNode* numerator = q.numerator.poly;
  const bool quotient = q.denominator != nullptr;
  const bool parenthesised =
      (!flags.onItsOwn && !MonomialDisplay) || (quotient && !IsSingleMonomial(numerator));
  DisplayPart(sink, numerator, parenthesised, flags.readable);
  if (!quotient) return;
  sink.Write(UglyPrinting ? "/" : " / ");
  DisplayPart(sink, q.denominator, !IsSingleMonomial(q.denominator), flags.readable);
}

}  // namespace

void DisplayValue(TextSink& sink, const Quoly& q, const DisplayFlags& flags) {
  if (WordMode && !ValueInCurrentRing(q)) {
    RationalScope rational;  // a value a symbol list left in rational form
    return DisplayValue(sink, q, {.endLine = flags.endLine, .readable = flags.readable});
  }
  if (q.isNumber) {
    ShowNumber(sink, *q.numerator.number, {.readable = flags.readable});
  } else if (q.isRational) {
    DisplayRational(sink, q, flags);
  } else {
    DisplayQuotient(sink, q, flags);
  }
  if (!flags.endLine) return;
  sink.EndLine();
  if (PolyVarCount > 0 && ExtraLine) sink.EndLine();
}

}  // namespace zandrel
