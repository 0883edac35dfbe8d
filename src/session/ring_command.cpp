#include "session/ring_command.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/settings.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/integer/random.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/table_readiness.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

constexpr int32_t kRationalDisplaySize = 4;
constexpr int32_t kModularDisplaySize = 16;

bool Is(char c) { return CurrentToken.IsChar(c); }

// Messages are not printed when the command runs from stored code.
bool FromStoredCode() { return CodeCursor != nullptr; }

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

// ---- Symbol lists -----------------------------------------------------------------------------------

// A faulty item of a symbol list: the change goes on without it.
void ReportListItem(const Token& item, int error) {
  WriteText(" *** Inappropriate symbol: ");
  WriteLine(item.View());
  WriteLine(ErrorMessage(error));
  WriteLine(" Change of ground ring will continue. Some data may not be changed.");
}

// A variable named twice is converted once.
void AddListItem(SymbolList& list, const ScalarVariable& variable, bool record) {
  const auto same = [&](const SymbolList::Item& item) { return item.value == variable.value; };
  const auto found = std::find_if(list.items.begin(), list.items.end(), same);
  if (found == list.items.end()) {
    list.items.push_back({variable.value, std::string(variable.name.View()), record});
  } else {
    found->record = found->record || record;
  }
}

// item -> ['*'] name | ['*'] '[' name ']' | '**'
void ReadSymbolListItem(TextInput& in, SymbolList& list) {
  bool record = false;
  if (Is('*')) {
    NextToken(in);
    if (Is('*')) {
      if (ModularRing) {
        list.replay = true;
      } else {
        ReportListItem(CurrentToken, 236);
      }
      NextToken(in);
      return;
    }
    record = true;
  }
  if (Is('[')) {
    NextToken(in);
    ReportListItem(CurrentToken, 28);  // no arrays exist yet
    NextToken(in);
    if (Is(']')) {
      NextToken(in);
    } else {
      ReportListItem(CurrentToken, 24);
    }
    return;
  }
  const ScalarVariable* variable = IsLowercaseName(CurrentToken) ? LookupVariable(CurrentToken) : nullptr;
  if (variable == nullptr) {
    ReportListItem(CurrentToken, 19);
  } else {
    AddListItem(list, *variable, record);
  }
  NextToken(in);
}

// The items up to `closing`, CurrentToken being the first one; the closing token is left.
SymbolList ReadSymbolList(TextInput& in, char closing) {
  SymbolList list;
  while (!Is(closing) && !Is(';') && !Is(kEndOfCode)) {
    ReadSymbolListItem(in, list);
    if (Is(',')) {
      NextToken(in);
    } else if (!Is(closing)) {
      ReportListItem(CurrentToken, 339);
      NextToken(in);
    }
  }
  return list;
}

// ---- The change ---------------------------------------------------------------------------------------

// Asks for the modulus until a proper one is given (the console), or reads the next expression of
// a file. -1 when the answer does not fit a machine integer.
int32_t AskModulus(TextInput& in) {
  for (;;) {
    Value answer = ConsoleInput ? EvalAnswer(in, " Enter modulus:") : EvalUnreduced(in, EvalExpression);
    if (!answer->isNumber) ReportError(148);
    int32_t m = 0;
    const bool fits = NumToInt(*answer->numerator.number, m);
    if (!ConsoleInput || (fits && m > 1 && m <= kLargestModulus)) return fits ? m : -1;
    WriteLine(" *** Improper modulus. upper limit is 92000099. Reenter.");
  }
}

void ReportModularArrival() {
  std::string text = " Now in modular mode. Modulus is " + std::to_string(FiniteField ? 2 : Modulus) + ",";
  text += ModulusIsPrime ? " a prime" : " not a prime";
  if (GF256) {
    text += "; working over the prime field of 2^8 = 256 elements.";
  } else if (GF65536) {
    text += "; working over the prime field of 2^16 = 65536 elements.";
  } else {
    text += ".";
  }
  WriteLine(text);
  FlushOutput();
}

// The values that belong to no store: the previous result is 0 in the new ring, and random
// rationals have the denominator 1 again.
void ResetSessionValues() {
  SetValueToInteger(*PreviousResult, 0);
  NumRelease(RandomDenominator);
  ResetRandomDenominator();
}

// Every table the new ring needs is checked before anything is converted, so that a change is
// made whole or not at all.
void RequireRingTables(int32_t m) {
  if (m == 256) RequireTable(DataTable::Gf256);
  if (m == 65536) RequireTable(DataTable::Gf65536);
}

void GoModular(bool verbose, int32_t m, TextInput& in, const SymbolList* list) {
  if (verbose) {
    WriteLine(" Changing to modular arithmetic.");
    FlushOutput();
  }
  if (m == -1) m = AskModulus(in);
  if (m < 2 || m > kLargestModulus) ReportError(84);
  RequireRingTables(m);
  ConvertToModularRing(m, list);
  ResetSessionValues();
  DisplaySize = kModularDisplaySize;
  if (FiniteField) SymmetricModular = false;
  if (verbose) ReportModularArrival();
}

void GoRational(bool verbose, const SymbolList* list) {
  if (verbose) {
    WriteLine(" Changing to rational arithmetic.");
    FlushOutput();
  }
  ConvertToRationalRing(list);
  ResetSessionValues();
  SetDisplaySize(kRationalDisplaySize, false);
}

// Switches to rational arithmetic when ModularRing is on, else to Z/m; m = -1 asks for the
// modulus. With a symbol list only the listed values are converted.
void ChangeGroundRing(bool verbose, int32_t m, TextInput& in, const SymbolList* list) {
  // A nested level returns to a suspended computation whose values are in the ring it began
  // with: the ring stays as it is.
  if (CommandLevel > 1) ReportError(41);
  // The prompt for the modulus evaluates an expression, which could ask for a change itself.
  static bool changing = false;
  if (changing) ReportError(42);
  // The operands an expression holds, and a Sigma or Prod total, are in the ring they began in.
  if (InsideExpression()) ReportError(117);
  if (WordMode && !ModularRing) ReportError(62);
  struct ChangeMark {
    ChangeMark() { changing = true; }
    ~ChangeMark() { changing = false; }
  } mark;
  if (ModularRing) {
    GoRational(verbose, list);
  } else {
    GoModular(verbose, m, in, list);
  }
}

// The target of "&(p = ...)": a modulus, or kRationalTarget for "_i".
constexpr int32_t kRationalTarget = -1;

int32_t GroundRingTarget(TextInput& in) {
  if (Is('_')) {
    NextToken(in);
    if (!CurrentToken.Is("i")) ReportError(2);
    NextToken(in);
    return kRationalTarget;
  }
  Value value = EvalUnreduced(in, EvalExpression);
  if (!value->isNumber) ReportError(148);
  int32_t m = 0;
  if (!NumToInt(*value->numerator.number, m) || m < 2 || m > kLargestModulus) ReportError(84);
  return m;
}

}  // namespace

void ToggleGroundRing(TextInput& in) {
  NextToken(in);
  std::optional<SymbolList> list;
  if (Is('(')) {
    if (FromStoredCode()) ReportError(264);
    NextToken(in);
    list = ReadSymbolList(in, ')');
    NextToken(in);
  }
  ChangeGroundRing(!FromStoredCode(), -1, in, list ? &*list : nullptr);
  if (Is(';')) CurrentToken.SetChar('@');
}

void AssignGroundRing(TextInput& in) {
  NextToken(in);
  if (!Is('=')) ReportError(4);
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
      WriteLine(" Already in rational mode.");
    }
    return;
  }
  if (ModularRing && target == Modulus) {
    if (verbose) WriteLine(" Already in that arithmetic mode");
    return;
  }
  if (ModularRing) ChangeGroundRing(verbose, -1, in, selected);
  ChangeGroundRing(verbose, target, in, selected);
}

}  // namespace zandrel
