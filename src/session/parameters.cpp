/*
 * Implements the commands that set session parameters and switches, either by asking for a value
 * (AskParameter) or by the in-line form "&(x = v)" (AssignSetting). Both paths turn the answer
 * into a GivenValue, check its range with InRange, store it in a global setting and print a
 * confirmation, so the two forms share their setter functions. Switches are table entries in
 * kAssignedSwitches, looked up by letter, while the other letters go through AssignParameter. "J",
 * "P", "p" and "_r" are handed to their own commands. Some messages are left out when the
 * statement comes from stored code.
 */
#include "session/parameters.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/settings.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/integer/random.h"
#include "numbers/ring/ground_ring.h"
#include "session/modout_command.h"
#include "session/poly_var_command.h"
#include "session/ring_command.h"
#include "value/quoly_poly.h"
#include "value/value_display.h"

namespace zandrel {

namespace {

// True when the current token is the single character c.
bool Is(char c) { return CurrentToken.IsChar(c); }



// The value given for a parameter: a number, as a machine integer; one beyond 32 bits is kept as
// a value beyond every range, with its sign.
struct GivenValue {
  // False when the value is not a number; value then stays 0.
  bool isNumber = false;
  // A number that does not fit int32 becomes plus or minus kBeyondEveryRange. Every range check
  // then rejects it, yet its sign still drives tests such as v < 0, so a huge negative answer for
  // hgcd_cut still selects 100.
  int64_t value = 0;
};

// 2^40 lies beyond every range checked here, since each range stays within int32.
constexpr int64_t kBeyondEveryRange = int64_t{1} << 40;

// Takes the number from the value's numerator field, and NumToInt tells whether it fits 32 bits.
GivenValue ValueGiven(const Value& value) {
  GivenValue given;
  if (!value->isNumber) return given;
  given.isNumber = true;
  const Number& n = *value->numerator.number;
  int32_t v = 0;
  if (NumToInt(n, v)) {
    given.value = v;
  } else {
    given.value = NumLess(n, NumZero) ? -kBeyondEveryRange : kBeyondEveryRange;
  }
  return given;
}

// The value answered to the prompt; a non-number is `error`.
int64_t AskInteger(TextInput& in, std::string_view prompt, int error) {
  // EvalAnswer prompts and evaluates the reply; a non-number reports `error`.
  const GivenValue given = ValueGiven(EvalAnswer(in, prompt));
  if (!given.isNumber) ReportError(error);
  return given.value;
}

// "&d": the size typed on the next console line; in a file, the next expression, set silently.
void AskDisplaySize(TextInput& in) {
  // No value is read here: SetDisplaySize is called with true inside a ConsoleAnswerScope, and the
  // console answer is left to it.
  if (ConsoleInput) {
    ConsoleAnswerScope answer;
    SetDisplaySize(0, true);
    return;
  }
  const int64_t size = AskInteger(in, "", 272);
  // Clamped to [-1, kMaxDisplaySize + 1] before narrowing, so 2^40 becomes kMaxDisplaySize + 1 and
  // -2^40 becomes -1, instead of wrapping in the int32 cast.
  SetDisplaySize(static_cast<int32_t>(std::clamp<int64_t>(size, -1, kMaxDisplaySize + 1)), false);
}

// Reports `error` unless low <= v <= high.
int32_t InRange(int64_t v, int64_t low, int64_t high, int error) {
  // v stays 64-bit until it is checked, so the out-of-range marker of 2^40 is compared before any
  // narrowing.
  if (v < low || v > high) ReportError(error);
  return static_cast<int32_t>(v);
}

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
// One above INT32_MIN, so the accepted range is symmetric: -2147483647 to 2147483647.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min() + 1;

// ---------------------------------------------------------------------------------------------
// The parameters, each set with its messages; shared by the asking commands and "&(x = v)".

constexpr int32_t kMinDisplayWidth = 20;
constexpr int32_t kMaxDisplayWidth = 10000;
// Above this value detcutoff applies only to sparse arrays, as the note printed by SetDetcutoff
// says.
constexpr int32_t kMaxOrdinaryDetcutoff = 50;

void SetDisplayWidth(int64_t v) {
  DisplayWidth = InRange(v, kMinDisplayWidth, kMaxDisplayWidth, 272);
  WriteLine(" display width: " + std::to_string(DisplayWidth));
}

// 1 is folded to 0, so "&(D = 1)" reports "Detcutoff now 0." A negative value is stored unchanged
// and announced only as using the defaults. For example, 60 is stored and followed by the note,
// because 60 is above 50.
void SetDetcutoff(int64_t v) {
  detcutoff = InRange(v, kInt32Min, kInt32Max, 272);
  if (detcutoff == 1) detcutoff = 0;
  if (detcutoff < 0) return WriteLine(" Will set detcutoff using defaults.");
  WriteLine(" Detcutoff now " + std::to_string(detcutoff) + ".");
  if (detcutoff > kMaxOrdinaryDetcutoff) {
    WriteLine(" Note: This value for sparse arrays only. For ordinary arrays, max value is " +
                 std::to_string(kMaxOrdinaryDetcutoff) + ".");
  }
}

void SetLagrangeMass(int64_t v) {
  LagrangeMass = InRange(v, 0, kInt32Max, 272);
  // LagrangeMassThird is recomputed on every set by integer division; for example, 100 gives 3.
  LagrangeMassThird = LagrangeMass / 33;
  WriteLine(" LaGrange cut off \"mass\": " + std::to_string(LagrangeMass));
}

void SetCommandInterrupt(int64_t v, bool quiet) {
  // Only 0 or 1 pass the check, and 1 turns the interrupt on; `quiet` only silences the message.
  CommandInterrupt = InRange(v, 0, 1, 146) == 1;
  if (!quiet) WriteLine(std::string(" Command interrupt now ") + (CommandInterrupt ? "on." : "off."));
}

// A switch set by "&(x = v)", with its messages.
struct AssignedSwitch {
  // The letter as AssignedLetter builds it: one token, or "_" joined with the next token.
  std::string_view letter;
  // The global flag this entry drives; AssignSwitch also compares this pointer to find the
  // switches that have side effects.
  bool* setting;
  std::string_view whenOn;
  std::string_view whenOff;
  // Printed when the flag already has the requested value, in which case nothing is changed.
  std::string_view unchanged;
  // When true, all of the entry's messages are left out for statements from stored code.
  bool quiet;
};

// Searched in order by FindAssignedSwitch. None of these letters is in TakesLargeValues, so
// AssignedValue limits each switch to 0 or 1.
const AssignedSwitch kAssignedSwitches[] = {
    {"e", &PushAfterErrors, " Will push new level after errors.", " Pushing after errors is deactivated",
     " Already had that value; no change in error pushing.", false},
    {"B", &BlockChpoly, " Chpoly will be slowed in modularmode.", " Will optimize Chpoly in modularmode.",
     " Already had that value; no change in Chpoly speed.", false},
    {"E", &ExtraLine, " Will do extra line after display.", " No extra line after display.",
     " Already had that value; no change in extra line display.", false},
    {"H", &SymmetricModular,
     " Will display modular values using -m, -m+1, ..., 0, 1, ..., n.\n"
     "    where m = (modulus - 1) div 2 and n = modulus div 2.",
     " Will display modular values using 0, 1, ..., modulus - 1.",
     " Already had that value; no change in modular integers display.", false},
    {"N", &DisplayResults, " Will display results.", " Displaying results is deactivated.",
     " Already had that value; no change in noise.", false},
    {"n", &NoModOutReadin, " Will not mod out integers during poly-readin over modular ground ring.",
     " Will mod out integers during poly-readin over modular ground ring.",
     " Already had that value; no change in poly-readin of negatives.", false},
    {"O", &HenselCRT, " Will use Hensel and CRT for multivariate GCD.  This is the default.",
     " Use no Hensel or CRT for GCD. This is recommended only over Z/p for small primes.",
     " Already had that value; no change in using Hensel or CRT.", true},
    {"&", &DiskVirtualMemory, " Will use disk space as virtual memory.", " No disk space as virtual memory.",
     " Already had that value; no change in using disk space for virtual memory.", false},
    {"U", &UglyPrinting, " Will do ugly display style.", " Will resume lovely Zandrel style.",
     " Already had that value; no change in uglyprint.", false},
    {"_l", &MonomialDisplay, " Will display polynomials as list of monomials.",
     " Will display polynomials in nested form.",
     " Already had that value; no change in monomial display of polynomials.", true},
    {"|", &NonNegativeMod, " Modulus must return non-negatives.", " Modulus can return negatives.",
     " Already had that value; no change in | returning negatives.", true},
    {"t", &Timing, " Timing enabled.", " Timing disabled.", " Already had that value; no change in timing.", false},
    {"l", &LaurentPolys, " Negative exponents enabled.", " Negative exponents disabled.",
     " Already had that value; no change in Laurent polynomial status.", false},
};

const AssignedSwitch* FindAssignedSwitch(std::string_view letter) {
  for (const AssignedSwitch& entry : kAssignedSwitches) {
    if (entry.letter == letter) return &entry;
  }
  return nullptr;
}

void AssignSwitch(const AssignedSwitch& entry, int64_t v) {
  // Any value other than 1 means off; AssignedValue has already limited it to 0 or 1.
  const bool on = v == 1;
  const bool silent = entry.quiet && FromStoredCode();
  // An unchanged flag triggers none of the side effects below, only the "unchanged" message.
  if (*entry.setting == on) {
    if (!silent) WriteLine(entry.unchanged);
    return;
  }
  // Laurent polynomials are switched through SetLaurentPolys rather than by writing the flag
  // directly.
  if (entry.setting == &LaurentPolys) {
    SetLaurentPolys(on);
  } else {
    *entry.setting = on;
  }
  // Ugly printing also swaps CommentChar: backslash when on, backquote when off.
  if (entry.setting == &UglyPrinting) CommentChar = UglyPrinting ? '\\' : '`';
  if (!silent) WriteLine(on ? entry.whenOn : entry.whenOff);
}

// The letters whose value may exceed 1.
bool TakesLargeValues(std::string_view letter) {
  return letter == "A" || letter == "D" || letter == "L" || letter == "X" || letter == "~" || letter == "_d" ||
         letter == "_r";
}

bool IsAssignedParameter(std::string_view letter) {
  return letter == "a" || letter == "m" || letter == "M" || TakesLargeValues(letter) || letter == "K";
}

// The value of "&(x = v)": a non-negative number (D may be negative), at most 1 for a switch.
// Each parameter checks its own range.
int64_t AssignedValue(TextInput& in, std::string_view letter) {
  // Moves past "=" to the expression.
  NextToken(in);
  const GivenValue given = ValueGiven(EvalUnreduced(in, EvalExpression));
  if (!given.isNumber) ReportError(147);
  // Only D may be negative.
  if (given.value < 0 && letter != "D") ReportError(137);
  // Above 1 is allowed only for letters in TakesLargeValues, so "a", "m" and "K" get 0 or 1 in
  // this form; "&(a = 2)" is refused here.
  if (given.value > 1 && !TakesLargeValues(letter)) ReportError(133);
  return given.value;
}

void AssignParameter(std::string_view letter, int64_t v) {
  // Quiet applies only to "a" and "m"; the other parameters always print.
  const bool quiet = FromStoredCode();
  if (letter == "a") {
    if (ArrayInitialIndex == v) {
      if (!quiet) WriteLine(" Already had that array initial index.");
    } else {
      ArrayInitialIndex = v;
      if (!quiet) WriteLine(" Array initial index now " + std::to_string(v));
    }
  } else if (letter == "m") {
    // Compared before setting, so an unchanged value prints the "already" message instead of
    // SetCommandInterrupt's.
    if (CommandInterrupt == (v == 1)) {
      if (!quiet) WriteLine(" Already had that value; no change in command interrupt.");
    } else {
      SetCommandInterrupt(v, quiet);
    }
  } else if (letter == "D") {
    SetDetcutoff(v);
  } else if (letter == "A") {
    // A is limited to 10..10000 and X (below) to 300..3065, each with its own error code.
    AuxFactor2 = InRange(v, 10, 10000, 272);
    WriteLine(" second auxiliary prime search factor now " + std::to_string(v));
  } else if (letter == "X") {
    AuxFactor1 = InRange(v, 300, 3065, 295);
    WriteLine(" first auxiliary prime search factor now " + std::to_string(v));
  } else if (letter == "L") {
    SetLagrangeMass(v);
  } else if (letter == "K") {
    // Stored without a range check, because AssignedValue has already limited K to 0 or 1.
    GaussBareiss = static_cast<int32_t>(v);
    WriteLine(" Gauss-Bareiss switch: " + std::to_string(v));
  } else if (letter == "~" || letter == "_d") {
    SetDisplayWidth(v);
  } else if (letter == "M") {
    // M is accepted and its value checked, but nothing is changed.
    WriteLine(" Cannot change prompt in this version.");
  }
}

// The letter of "&(x = v)": one character, or "_" and one.
std::string AssignedLetter(TextInput& in) {
  // Reads the token after "("; a "_" is joined with the following token, which gives letters such
  // as "_l" and "_r".
  NextToken(in);
  std::string letter(CurrentToken.View());
  if (Is('_')) {
    NextToken(in);
    letter += CurrentToken.View();
  }
  return letter;
}

// The denominator of random rationals, from "&_r" or "&(_r = v)".
Value SetRandomDenominator(Value value) {
  if (!value->isNumber) ReportError(143);
  NumCopy(RandomDenominator, *value->numerator.number);
  WriteText(" Denominator for random is now: ");
  DisplayValue(*value, false);
  WriteLineEnd();
  return value;
}

Value AssignRandomDenominator(TextInput& in) {
  NextToken(in);
  if (!Is('=')) ReportError(4);
  NextToken(in);
  Value value = EvalUnreduced(in, EvalExpression);
  // Negative denominators are refused only outside WordMode.
  if (value->isNumber && !WordMode && NumLess(*value->numerator.number, NumZero)) ReportError(137);
  return SetRandomDenominator(std::move(value));
}

}  // namespace

// assignment -> '&' '(' letter '=' expression ')'
Value AssignSetting(TextInput& in) {
  // J and P are run in-line: CurrentToken is past "=" when they start, ")" must follow them, and
  // they yield no value.
  const std::string letter = AssignedLetter(in);
  if (letter == "J" || letter == "P") {
    NextToken(in);
    if (!Is('=')) ReportError(4);
    NextToken(in);
    if (letter == "J") {
      PolyVarCommand(in, false);
    } else {
      PolyModOutCommand(in, false);
    }
    if (!Is(')')) ReportError(135);
    NextToken(in);
    return nullptr;
  }
  // "p" and "_r" read their own "=", so they are dispatched before the shared "=" check below. A
  // ground-ring change yields nil, and "_r" yields the new denominator.
  if (letter == "p" || letter == "_r") {
    Value value;
    if (letter == "p") {
      AssignGroundRing(in);
    } else {
      value = AssignRandomDenominator(in);
    }
    if (!Is(')')) ReportError(135);
    NextToken(in);
    return value;
  }
  const AssignedSwitch* entry = FindAssignedSwitch(letter);
  // S and R get the not-implemented report; any other letter that is neither a switch nor a
  // parameter reports 136.
  if (entry == nullptr && !IsAssignedParameter(letter)) {
    if (letter == "S" || letter == "R") {
      ReportNotImplemented();  // files
    }
    ReportError(136);
  }
  NextToken(in);
  if (!Is('=')) ReportError(4);
  // B and l are refused in WordMode before their value is evaluated.
  if (entry != nullptr && (letter == "B" || letter == "l") && WordMode) ReportError(235);
  const int64_t v = AssignedValue(in, letter);
  if (entry != nullptr) {
    AssignSwitch(*entry, v);
  } else {
    AssignParameter(letter, v);
  }
  if (!Is(')')) ReportError(135);
  NextToken(in);
  // The result is v itself as a ring integer, even where the parameter ignored it (M) or changed
  // it: "&(D = 1)" stores 0 but yields 1.
  return RingIntegerValue(v);
}

// Each letter prompts, checks and stores its own setting. Only "~", "A", "m" and "r" yield a
// value; the others yield nil, and an unknown letter is reported as not implemented.
Value AskParameter(TextInput& in, char letter) {
  int64_t v;
  switch (letter) {
    case '~':
      // Yields the width actually stored.
      SetDisplayWidth(AskInteger(in, " Enter display width:", 272));
      return RingIntegerValue(DisplayWidth);
    case 'D':
      SetDetcutoff(AskInteger(in, " Enter detcutoff:", 189));
      return nullptr;
    case '#':
      simplest_poly_cutoff = InRange(AskInteger(in, " Enter simplest_poly_cutoff:", 272), 0, kInt32Max, 272);
      WriteLine(" simplest_poly_cutoff: " + std::to_string(simplest_poly_cutoff));
      return nullptr;
    case '*':
      v = AskInteger(in, " Enter hgcd_cut:", 227);
      // A negative answer selects 100, including -2^40 for a huge negative number; a huge positive
      // answer fails InRange.
      hgcd_cut = v < 0 ? 100 : InRange(v, 0, kInt32Max, 272);
      WriteLine(" hgcd_cut " + std::to_string(hgcd_cut));
      return nullptr;
    case '!':
      poly_cutoff = InRange(AskInteger(in, " Enter poly_cutoff:", 272), 0, kInt32Max, 272);
      WriteLine(" poly_cutoff: " + std::to_string(poly_cutoff));
      return nullptr;
    case 'A':
      AuxFactor2 = InRange(AskInteger(in, " Enter second auxiliary prime search factor:", 272), 10, 10000, 272);
      WriteLine(" second auxiliary prime search factor: " + std::to_string(AuxFactor2));
      return RingIntegerValue(AuxFactor2);
    case 'X':
      AuxFactor1 = InRange(AskInteger(in, " Enter first auxiliary prime search factor:", 295), 300, 3065, 295);
      WriteLine(" first auxiliary prime search factor: " + std::to_string(AuxFactor1));
      return nullptr;
    case 'L':
      v = AskInteger(in, " Enter LaGrange cut off:", 227);
      // A negative answer means the largest mass, kInt32Max.
      SetLagrangeMass(v < 0 ? kInt32Max : v);
      return nullptr;
    case 'K':
      // Any int32 except INT32_MIN is stored, but only 1 means Gauss-Bareiss will be tried.
      GaussBareiss = InRange(AskInteger(in, " Enter Gauss-Bareiss cut off:", 227), kInt32Min, kInt32Max, 272);
      WriteLine(" Gauss-Bareiss: " + std::to_string(GaussBareiss) + " means");
      WriteLine(GaussBareiss == 1 ? " will try Gauss-Bareiss." : " will not use Gauss-Bareiss.");
      return nullptr;
    case 'm':
      // The prompted form always prints its message, unlike "&(m = v)", which can be quiet.
      SetCommandInterrupt(AskInteger(in, " Enter command interrupt level:", 146), false);
      return RingIntegerValue(CommandInterrupt ? 1 : 0);
    case 'd':
      AskDisplaySize(in);
      return nullptr;
    case 'r':
      // The reply's sign is not checked on this path.
      return SetRandomDenominator(EvalAnswer(in, " Enter new denominator for random:"));
    default:
      ReportNotImplemented();
  }
}

}  // namespace zandrel
