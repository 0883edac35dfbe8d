#include "value/value_display.h"

#include "core/errors.h"
#include "core/settings.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_vars.h"
#include "value/ring_conversion.h"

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

// Shows a value that a symbol list left in rational form, inside a modular ring, as the rational
// it is: word mode is off for the scope.
class RationalView {
 public:
  RationalView() : wordMode_(WordMode), modularRing_(ModularRing) { WordMode = ModularRing = false; }
  ~RationalView() {
    WordMode = wordMode_;
    ModularRing = modularRing_;
  }
  RationalView(const RationalView&) = delete;
  RationalView& operator=(const RationalView&) = delete;

 private:
  bool wordMode_;
  bool modularRing_;
};

}  // namespace

void DisplayValue(const Quoly& q, bool onItsOwn, bool endLine) {
  if (WordMode && !ValueInCurrentRing(q)) {
    RationalView rational;
    return DisplayValue(q, false, endLine);
  }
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
