/*
 * Writes the "&g" report to the console, one setting per line. It starts with the ground ring,
 * then lists the switches. Some lines appear only when their setting is set: integer mode,
 * detcutoff, ugly printing, timing, a random denominator other than one, field depth, Laurent
 * polynomials and the auxiliary primes. The list of polynomial variables closes the report,
 * followed by a warning when interrupting at any time is allowed.
 */
#include "session/status.h"

#include <string>
#include <string_view>

#include "core/console.h"
#include "core/settings.h"
#include "language/integer_eval.h"
#include "numbers/integer/random.h"
#include "numbers/ring/ground_ring.h"
#include "poly/aux_primes.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "value/value_display.h"

namespace zandrel {

namespace {

// The full stop is part of the word, so every switch line ends with it.
std::string_view OnOff(bool on) { return on ? "on." : "off."; }

void WriteSwitch(std::string_view label, bool on) {
  WriteText(label);
  WriteLine(OnOff(on));
}

void ShowGroundRing() {
  WriteText(" Basic arithmetic ring: ");
  // WordMode without ModularRing keeps the modulus, but reduction is off; the report shows this as
  // "temporarily off".
  if (ModularRing || WordMode) {
    WriteText("modular arithmetic, modulus: ");
    WriteText(std::to_string(Modulus));
    if (!ModularRing) WriteText(", temporarily off");
  } else {
    WriteText("rational arithmetic");
  }
  // This is added to either branch, before the closing full stop.
  if (FiniteField) WriteText(". This is a finite field of characteristic 2");
  WriteLine(".");
}

constexpr size_t kShownAuxPrimes = 10;

void ShowFirstAuxPrimes() {
  if (FirstAuxPrimes.empty()) return;
  WriteLine(" First auxiliary primes: ");
  std::string line;
  // Shows at most kShownAuxPrimes, each after two spaces. With 13 primes, 10 are shown and the
  // next line says "plus 3 more."
  for (size_t k = 0; k < FirstAuxPrimes.size() && k < kShownAuxPrimes; ++k) line += "  " + std::to_string(FirstAuxPrimes[k]);
  WriteLine(line);
  if (FirstAuxPrimes.size() > kShownAuxPrimes) WriteLine("  plus " + std::to_string(FirstAuxPrimes.size() - kShownAuxPrimes) + " more.");
}

}  // namespace

void ShowStatus() {
  WriteLineEnd();
  ShowGroundRing();
  WriteLine(" Display constant is " + std::to_string(DisplaySize) + ".");
  WriteSwitch(" Pushing after errors is ", PushAfterErrors);
  if (IntegerMode) WriteLine("Integer mode on.");
  WriteSwitch(" Displaying results is ", DisplayResults);
  WriteSwitch(" Block on Chpoly is ", BlockChpoly);
  WriteSwitch(" Hensel gcd double checking is ", HenselDoubleCheck);
  // A negative detcutoff leaves this line out.
  if (detcutoff >= 0) WriteLine(" Detcutoff is " + std::to_string(detcutoff) + ".");
  WriteLine(ArrayInitialIndex == 1 ? " Array initial index is 1." : " Array initial index is 0.");
  WriteSwitch(" Command interrupt is ", CommandInterrupt);
  if (UglyPrinting) WriteLine(" Ugly printing is on.");
  if (Timing) WriteLine(" Timing is enabled.");
  // The denominator is copied into a temporary integer value so that DisplayValue can print it;
  // the value goes back to the pool at the end of the block.
  if (!NumEqual(RandomDenominator, NumOne)) {
    WriteLine(" Denominator for random is:");
    Value denominator = IntegerValue(0);
    NumCopy(*denominator->numerator.number, RandomDenominator);
    DisplayValue(*denominator, false);
    WriteLineEnd();
  }
  if (PolyVarCount == 0) {
    WriteLine(" No polynomial variables exist.");
  } else {
    WriteLine(" These " + std::to_string(PolyVarCount) + " polynomial variables have been created:");
    ListPolyVars(TextSink::Console());
  }
  if (ModdingOut()) WriteLine(" Field depth is: " + std::to_string(FieldDepth) + ".");
  if (LaurentPolys) WriteLine(" Laurent polynomials allowed.");
  ShowFirstAuxPrimes();
  WriteLineEnd();
  if (InterruptAnytime) {
    WriteLine(" *** Can interrupt anytime! This is a bit dangerous.");
    WriteLineEnd();
  }
}

}  // namespace zandrel
