#include "value/value_display.h"

#include "core/errors.h"
#include "core/settings.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_vars.h"

namespace zandrel {

namespace {

void DisplayRational(TextSink& sink, const Quoly& q, bool onItsOwn) {
  const ShowOptions options;
  ShowNumber(sink, RationalNumerator(q), options);
  sink.Write(UglyPrinting ? "/" : " / ");
  ShowNumber(sink, RationalDenominator(q), options);
  if (onItsOwn && DisplaySize > 0 && !WordMode) {
    ShowDecimalApproximation(sink, RationalNumerator(q), RationalDenominator(q));
  }
}

}  // namespace

void DisplayValue(const Quoly& q, bool onItsOwn, bool endLine) {
  TextSink& sink = TextSink::Console();
  if (q.isNumber) {
    ShowNumber(sink, *q.numerator.number, ShowOptions{});
  } else if (q.isRational) {
    DisplayRational(sink, q, onItsOwn);
  } else {
    ReportNotImplemented();  // polynomials
  }
  if (!endLine) return;
  sink.EndLine();
  if (PolyVarCount > 0 && ExtraLine) sink.EndLine();
}

}  // namespace zandrel
