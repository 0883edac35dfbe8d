#include "session/parameters.h"

#include <limits>
#include <optional>
#include <utility>
#include <string>
#include <string_view>

#include "language/eval.h"
#include "language/lexer.h"
#include "numbers/decimal_io.h"
#include "numbers/ground_ring.h"
#include "numbers/ground_ring_change.h"
#include "numbers/random.h"
#include "poly/value_display.h"
#include "session/errors.h"
#include "session/settings.h"

namespace zandrel {

namespace {

constexpr int32_t kNotANumber = std::numeric_limits<int32_t>::min();

bool Is(char c) { return CurrentToken.IsChar(c); }

// Quiet messages are not printed when the command runs from stored code.
bool FromStoredCode() { return CodeCursor != nullptr; }

void WriteMessage(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

// A machine integer from a number value; kNotANumber for anything else (or a huge number).
int32_t IntegerOf(const Value& value) {
  int32_t v = 0;
  if (!value->isNumber || !NumToInt(*value->numerator.number, v)) return kNotANumber;
  return v;
}

// The machine integer answered to the prompt; kNotANumber when it is none.
int32_t AskInteger(TextInput& in, std::string_view prompt) { return IntegerOf(EvalAnswer(in, prompt)); }

// Reports `error` unless low <= v <= high; true when v is accepted.
bool InRange(int32_t v, int32_t low, int32_t high, int error) {
  if (v != kNotANumber && v >= low && v <= high) return true;
  ReportError(CurrentToken, error);
  return false;
}

// ---------------------------------------------------------------------------------------------
// The parameters, each set with its messages; shared by the asking commands and "&(x = v)".

constexpr int32_t kMinDisplayWidth = 20;
constexpr int32_t kMaxDisplayWidth = 10000;
constexpr int32_t kMaxOrdinaryDetcutoff = 50;

void SetDisplayWidth(int32_t v) {
  if (!InRange(v, kMinDisplayWidth, kMaxDisplayWidth, 272)) return;
  DisplayWidth = v;
  WriteMessage(" display width: " + std::to_string(v));
}

void SetDetcutoff(int32_t v) {
  detcutoff = v == 1 ? 0 : v;
  if (detcutoff < 0) return WriteMessage(" Will set detcutoff using defaults.");
  WriteMessage(" Detcutoff now " + std::to_string(detcutoff) + ".");
  if (detcutoff > kMaxOrdinaryDetcutoff) {
    WriteMessage(" Note: This value for sparse arrays only. For ordinary arrays, max value is " +
                 std::to_string(kMaxOrdinaryDetcutoff) + ".");
  }
}

void SetLagrangeMass(int32_t v) {
  LagrangeMass = v;
  LagrangeMassThird = v / 33;
  WriteMessage(" LaGrange cut off \"mass\": " + std::to_string(v));
}

void SetCommandInterrupt(int32_t v, bool quiet) {
  if (!InRange(v, 0, 1, 146)) return;
  CommandInterrupt = v == 1;
  if (!quiet) WriteMessage(std::string(" Command interrupt now ") + (CommandInterrupt ? "on." : "off."));
}

// A switch set by "&(x = v)", with its messages.
struct AssignedSwitch {
  std::string_view letter;
  bool* setting;
  std::string_view whenOn;
  std::string_view whenOff;
  std::string_view unchanged;
  bool quiet;
};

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

void AssignSwitch(const AssignedSwitch& entry, int32_t v) {
  const bool on = v == 1;
  const bool silent = entry.quiet && FromStoredCode();
  if (*entry.setting == on) {
    if (!silent) WriteMessage(entry.unchanged);
    return;
  }
  *entry.setting = on;
  if (entry.setting == &UglyPrinting) CommentChar = UglyPrinting ? '\\' : '`';
  if (!silent) WriteMessage(on ? entry.whenOn : entry.whenOff);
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
int32_t AssignedValue(TextInput& in, std::string_view letter) {
  NextToken(in);
  Value value = EvalUnreduced(in, EvalExpression);
  if (!value->isNumber) {
    ReportError(CurrentToken, 147);
    return 0;
  }
  const int32_t v = IntegerOf(value);
  if (v == kNotANumber || (v < 0 && letter != "D")) {
    ReportError(CurrentToken, v == kNotANumber ? 133 : 137);
    return 0;
  }
  if (v > 1 && !TakesLargeValues(letter)) ReportError(CurrentToken, 133);
  return v;
}

void AssignParameter(std::string_view letter, int32_t v) {
  const bool quiet = FromStoredCode();
  if (letter == "a") {
    if (ArrayInitialIndex == v) {
      if (!quiet) WriteMessage(" Already had that array initial index.");
    } else {
      ArrayInitialIndex = v;
      if (!quiet) WriteMessage(" Array initial index now " + std::to_string(v));
    }
  } else if (letter == "m") {
    if (CommandInterrupt == (v == 1)) {
      if (!quiet) WriteMessage(" Already had that value; no change in command interrupt.");
    } else {
      SetCommandInterrupt(v, quiet);
    }
  } else if (letter == "D") {
    SetDetcutoff(v);
  } else if (letter == "A") {
    if (!InRange(v, 10, 10000, 272)) return;
    AuxFactor2 = v;
    WriteMessage(" second auxiliary prime search factor now " + std::to_string(v));
  } else if (letter == "X") {
    if (!InRange(v, 300, 3065, 295)) return;
    AuxFactor1 = v;
    WriteMessage(" first auxiliary prime search factor now " + std::to_string(v));
  } else if (letter == "L") {
    SetLagrangeMass(v);
  } else if (letter == "K") {
    GaussBareiss = v;
    WriteMessage(" Gauss-Bareiss switch: " + std::to_string(v));
  } else if (letter == "~" || letter == "_d") {
    SetDisplayWidth(v);
  } else if (letter == "M") {
    WriteMessage(" Cannot change prompt in this version.");
  }
}

// The letter of "&(x = v)": one character, or "_" and one.
std::string AssignedLetter(TextInput& in) {
  NextToken(in);
  std::string letter(CurrentToken.View());
  if (Is('_')) {
    NextToken(in);
    letter += CurrentToken.View();
  }
  return letter;
}

// The target of "&(p = ...)": a modulus, or kRationalTarget for "_i".
constexpr int32_t kRationalTarget = -1;

int32_t GroundRingTarget(TextInput& in) {
  if (Is('_')) {
    NextToken(in);
    if (!CurrentToken.Is("i")) ReportError(CurrentToken, 2);
    NextToken(in);
    return kRationalTarget;
  }
  Value value = EvalUnreduced(in, EvalExpression);
  if (!value->isNumber) {
    ReportError(CurrentToken, 148);
    return kRationalTarget;
  }
  int32_t m = 0;
  if (!NumToInt(*value->numerator.number, m) || m < 2 || m > kLargestModulus) {
    ReportError(CurrentToken, 84);
    return kRationalTarget;
  }
  return m;
}

// "&(p = m)" and "&(p = _i)", optionally with ":" and a symbol list: to Z/m, or back to the
// rationals.
void AssignGroundRing(TextInput& in) {
  NextToken(in);
  if (!Is('=')) ReportError(CurrentToken, 4);
  NextToken(in);
  const int32_t target = GroundRingTarget(in);
  std::optional<SymbolList> list;
  if (Is(':')) {
    NextToken(in);
    list = ReadSymbolList(in, ')');
  }
  const SymbolList* selected = list ? &*list : nullptr;
  const bool verbose = !FromStoredCode();
  if (target == kRationalTarget) {
    if (ModularRing) {
      ChangeGroundRing(verbose, -1, in, selected);
    } else if (verbose) {
      WriteMessage(" Already in rational mode.");
    }
    return;
  }
  if (ModularRing && target == Modulus) {
    if (verbose) WriteMessage(" Already in that arithmetic mode");
    return;
  }
  if (ModularRing) ChangeGroundRing(verbose, -1, in, selected);
  ChangeGroundRing(verbose, target, in, selected);
}

// The denominator of random rationals, from "&_r" or "&(_r = v)".
Value SetRandomDenominator(Value value) {
  if (!value->isNumber) {
    ReportError(CurrentToken, 143);
    return nullptr;
  }
  NumCopy(RandomDenominator, *value->numerator.number);
  WriteText(" Denominator for random is now: ");
  DisplayValue(*value, false);
  WriteLineEnd();
  return value;
}

Value AssignRandomDenominator(TextInput& in) {
  NextToken(in);
  if (!Is('=')) ReportError(CurrentToken, 4);
  NextToken(in);
  Value value = EvalUnreduced(in, EvalExpression);
  if (value->isNumber && !WordMode && NumLess(*value->numerator.number, NumZero)) {
    ReportError(CurrentToken, 137);
    return nullptr;
  }
  return SetRandomDenominator(std::move(value));
}

}  // namespace

// assignment -> '&' '(' letter '=' expression ')'
Value AssignSetting(TextInput& in) {
  const std::string letter = AssignedLetter(in);
  if (letter == "p" || letter == "_r") {
    Value value;
    if (letter == "p") {
      AssignGroundRing(in);
    } else {
      value = AssignRandomDenominator(in);
    }
    if (Is(')')) {
      NextToken(in);
    } else {
      ReportError(CurrentToken, 135);
    }
    return value;
  }
  const AssignedSwitch* entry = FindAssignedSwitch(letter);
  if (entry == nullptr && !IsAssignedParameter(letter)) {
    if (letter == "S" || letter == "R" || letter == "P" || letter == "J") {
      ReportNotImplemented();  // ground rings, random numbers, files, mod out, variables
    }
    ReportError(CurrentToken, 136);
    return nullptr;
  }
  NextToken(in);
  if (!Is('=')) ReportError(CurrentToken, 4);
  if (entry != nullptr && letter == "B" && WordMode) ReportError(CurrentToken, 235);
  const int32_t v = AssignedValue(in, letter);
  if (entry != nullptr) {
    AssignSwitch(*entry, v);
  } else {
    AssignParameter(letter, v);
  }
  if (Is(')')) {
    NextToken(in);
  } else {
    ReportError(CurrentToken, 135);
  }
  return IntegerValue(v);
}

Value AskParameter(TextInput& in, char letter) {
  int32_t v;
  switch (letter) {
    case '~':
      v = AskInteger(in, " Enter display width:");
      SetDisplayWidth(v);
      return IntegerValue(DisplayWidth);
    case 'D':
      v = AskInteger(in, " Enter detcutoff:");
      if (v == kNotANumber) ReportError(CurrentToken, 189);
      SetDetcutoff(v);
      return nullptr;
    case '#':
      v = AskInteger(in, " Enter simplest_poly_cutoff:");
      if (!InRange(v, 0, std::numeric_limits<int32_t>::max(), 272)) return nullptr;
      simplest_poly_cutoff = v;
      WriteMessage(" simplest_poly_cutoff: " + std::to_string(v));
      return nullptr;
    case '*':
      v = AskInteger(in, " Enter hgcd_cut:");
      if (v == kNotANumber) ReportError(CurrentToken, 227);
      hgcd_cut = v < 0 ? 100 : v;
      WriteMessage(" hgcd_cut " + std::to_string(hgcd_cut));
      return nullptr;
    case '!':
      v = AskInteger(in, " Enter poly_cutoff:");
      if (!InRange(v, 0, std::numeric_limits<int32_t>::max(), 272)) return nullptr;
      poly_cutoff = v;
      WriteMessage(" poly_cutoff: " + std::to_string(v));
      return nullptr;
    case 'A':
      v = AskInteger(in, " Enter second auxiliary prime search factor:");
      if (!InRange(v, 10, 10000, 272)) return nullptr;
      AuxFactor2 = v;
      WriteMessage(" second auxiliary prime search factor: " + std::to_string(v));
      return IntegerValue(v);
    case 'X':
      v = AskInteger(in, " Enter first auxiliary prime search factor:");
      if (!InRange(v, 300, 3065, 295)) return nullptr;
      AuxFactor1 = v;
      WriteMessage(" first auxiliary prime search factor: " + std::to_string(v));
      return nullptr;
    case 'L':
      v = AskInteger(in, " Enter LaGrange cut off:");
      if (v == kNotANumber) ReportError(CurrentToken, 227);
      SetLagrangeMass(v < 0 ? std::numeric_limits<int32_t>::max() : v);
      return nullptr;
    case 'K':
      v = AskInteger(in, " Enter Gauss-Bareiss cut off:");
      if (v == kNotANumber) ReportError(CurrentToken, 227);
      GaussBareiss = v;
      WriteMessage(" Gauss-Bareiss: " + std::to_string(v) + " means");
      WriteMessage(v == 1 ? " will try Gauss-Bareiss." : " will not use Gauss-Bareiss.");
      return nullptr;
    case 'm':
      v = AskInteger(in, " Enter command interrupt level:");
      SetCommandInterrupt(v, false);
      return IntegerValue(CommandInterrupt ? 1 : 0);
    case 'd':
      SetDisplaySize(0, true, in);
      return nullptr;
    case 'r':
      return SetRandomDenominator(EvalAnswer(in, " Enter new denominator for random:"));
    default:
      ReportNotImplemented();
  }
}

}  // namespace zandrel
