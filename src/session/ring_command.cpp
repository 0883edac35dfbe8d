#include "session/ring_command.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/errors.h"
#include "core/settings.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "linalg/array_store.h"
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



// ---- Symbol lists -----------------------------------------------------------------------------------

// A faulty item of a symbol list: reported when the change begins, which goes on without it.
struct ListFault {
  std::string symbol;
  int error;
};

// An array named by a symbol list: all its elements are converted.
struct ListedArrayItem {
  Token first;                   // its name, or "%" for a numbered-array entry
  std::optional<int32_t> entry;  // the entry
  bool record;
};

struct ListReading {
  SymbolList list;
  std::vector<ListedArrayItem> arrays;
  std::vector<ListFault> faults;

  void Fault(int error) { faults.push_back({std::string(CurrentToken.View()), error}); }
};

void ReportListFaults(std::vector<ListFault>& faults) {
  for (const ListFault& fault : faults) {
    WriteText(" *** Inappropriate symbol: ");
    WriteLine(fault.symbol);
    WriteLine(ErrorMessage(fault.error));
    WriteLine(" Change of ground ring will continue. Some data may not be changed.");
  }
  faults.clear();
}

// A variable named twice is converted once.
void AddListItem(SymbolList& list, const ScalarVariable& variable, bool record) {
  const std::string_view name = variable.name.View();
  const auto same = [&](const SymbolList::Item& item) { return item.name == name; };
  const auto found = std::find_if(list.items.begin(), list.items.end(), same);
  if (found == list.items.end()) {
    list.items.push_back({nullptr, std::string(name), record});  // the value is looked up later
  } else {
    found->record = found->record || record;
  }
}

bool AtListEnd(char closing) { return Is(closing) || Is(';') || Is(kEndOfCode); }

// The array item at the token after its '[': a name, or "%" "[" i "]" with i a number written
// out (an entry counted from ArrayInitialIndex); nil when it names no array.
ArrayRecord* ListedArray(const Token& first, std::optional<int32_t> entry) {
  if (!first.IsChar('%')) return FindArray(first.View());
  return entry && *entry >= 0 && *entry < kNumberedArrays ? NumberedArray(*entry) : nullptr;
}

// '[' array ']', with CurrentToken after the '[': a named array, or "%" and a numbered-array entry
// in brackets. The array is looked up again just before the conversion.
void ReadArrayItem(TextInput& in, ListReading& reading, char closing, bool record) {
  const Token first = CurrentToken;
  std::optional<int32_t> entry;
  int depth = 1;
  while (!AtListEnd(closing) || (depth > 1 && Is(closing))) {
    if (Is('[')) ++depth;
    if (Is(']') && --depth == 0) break;
    int32_t i = 0;
    if (depth == 2 && IsDigit(CurrentToken.First()) && std::from_chars(CurrentToken.text, CurrentToken.text + CurrentToken.length, i).ec == std::errc()) {
      entry = i - ArrayInitialIndex;
    }
    NextToken(in);
  }
  if (!Is(']')) return reading.Fault(24);
  NextToken(in);
  if (ListedArray(first, entry) == nullptr) {
    reading.faults.push_back({std::string(first.View()), first.IsChar('%') ? 220 : 28});
    return;
  }
  reading.arrays.push_back({first, entry, record});
}

// item -> ['*'] name | ['*'] '[' array ']' | '**'
void ReadSymbolListItem(TextInput& in, ListReading& reading, char closing) {
  bool record = false;
  if (Is('*')) {
    NextToken(in);
    if (Is('*')) {
      if (ModularRing) {
        reading.list.replay = true;
      } else {
        reading.Fault(236);
      }
      NextToken(in);
      return;
    }
    record = true;
  }
  if (Is('[')) {
    NextToken(in);
    return ReadArrayItem(in, reading, closing, record);
  }
  const ScalarVariable* variable = IsLowercaseName(CurrentToken) ? LookupVariable(CurrentToken) : nullptr;
  if (variable == nullptr) {
    reading.Fault(19);
  } else {
    AddListItem(reading.list, *variable, record);
  }
  NextToken(in);
}

// The items up to `closing`, CurrentToken being the first one; the closing token is left. "()"
// is the empty list.
ListReading ReadSymbolList(TextInput& in, char closing) {
  ListReading reading;
  if (Is('(')) {
    NextToken(in);
    if (!Is(')')) reading.Fault(1);
    NextToken(in);
  }
  while (!AtListEnd(closing)) {
    ReadSymbolListItem(in, reading, closing);
    if (Is(',')) {
      NextToken(in);
    } else if (!Is(closing)) {
      reading.Fault(339);
      NextToken(in);
    }
  }
  return reading;
}

// ---- The change ---------------------------------------------------------------------------------------

// Asks for the modulus until a proper one is given (the console), or reads the next expression of
// a file. -1 when the answer does not fit a machine integer.
int32_t AskModulus(TextInput& in) {
  for (;;) {
    Value answer = EvalAnswer(in, " Enter modulus:");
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

// The change's first message, then the faults of its symbol list.
void AnnounceChange(bool verbose, std::string_view message, ListReading* reading) {
  if (verbose) {
    WriteLine(message);
    FlushOutput();
  }
  if (reading != nullptr) ReportListFaults(reading->faults);
}

// Every element of the arrays listed, each value once (an array parameter shares its target's).
void AddListedElements(ListReading& reading) {
  std::unordered_set<const Quoly*> added;
  for (const ListedArrayItem& item : reading.arrays) {
    const ArrayRecord* array = ListedArray(item.first, item.entry);
    if (array == nullptr) continue;
    for (Quoly* value : ElementValues(*array)) {
      if (added.insert(value).second) reading.list.items.push_back({value, std::string(array->Name()), item.record});
    }
  }
}

// The list with the value of each item looked up now, just before the conversion: the answer to
// the modulus prompt is an expression, which may assign or ask for the listed variables. A name
// that no longer has a variable drops out.
const SymbolList* ListedValues(ListReading* reading) {
  if (reading == nullptr) return nullptr;
  std::erase_if(reading->list.items, [](SymbolList::Item& item) {
    Token name;
    name.Set(item.name);
    const ScalarVariable* variable = LookupVariable(name);
    item.value = variable != nullptr ? variable->value : nullptr;
    return item.value == nullptr;
  });
  AddListedElements(*reading);
  return &reading->list;
}

void GoModular(bool verbose, int32_t m, TextInput& in, ListReading* reading) {
  AnnounceChange(verbose, " Changing to modular arithmetic.", reading);
  if (m == -1) m = AskModulus(in);
  if (m < 2 || m > kLargestModulus) ReportError(84);
  RequireRingTables(m);
  ConvertToModularRing(m, ListedValues(reading));
  ResetSessionValues();
  DisplaySize = kModularDisplaySize;
  if (FiniteField) SymmetricModular = false;
  if (verbose) ReportModularArrival();
}

void GoRational(bool verbose, ListReading* reading) {
  AnnounceChange(verbose, " Changing to rational arithmetic.", reading);
  ConvertToRationalRing(ListedValues(reading));
  ResetSessionValues();
  SetDisplaySize(kRationalDisplaySize, false);
}

// Where the ground ring cannot change: at a nested level, which returns to a suspended
// computation whose values are in the ring it began with; while it is changing (the prompt for the
// modulus evaluates an expression, which could ask for a change itself); inside an expression or
// a Sigma or Prod body, whose operands are in the ring they began in; and in the temporary word
// mode of a modular algorithm.
void RequireRingChangeAllowed(bool changing) {
  if (CommandLevel > 1) ReportError(41);
  if (changing) ReportError(42);
  if (InsideExpression()) ReportError(117);
  if (WordMode && !ModularRing) ReportError(62);
}

bool changing = false;

// Switches to rational arithmetic when ModularRing is on, else to Z/m; m = -1 asks for the
// modulus. With a symbol list only the listed values are converted.
void ChangeGroundRing(bool verbose, int32_t m, TextInput& in, ListReading* reading) {
  RequireRingChangeAllowed(changing);
  struct ChangeMark {
    ChangeMark() { changing = true; }
    ~ChangeMark() { changing = false; }
  } mark;
  if (ModularRing) {
    GoRational(verbose, reading);
  } else {
    GoModular(verbose, m, in, reading);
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

// "(" list ")" after "&p", or ":" list after the target of "&(p = ...)"; none from stored code.
std::optional<ListReading> ReadListAfter(TextInput& in, char opening) {
  if (!Is(opening)) return std::nullopt;
  if (FromStoredCode()) ReportError(264);
  NextToken(in);
  return ReadSymbolList(in, ')');
}

}  // namespace

void ToggleGroundRing(TextInput& in) {
  RequireRingChangeAllowed(changing);
  NextToken(in);
  std::optional<ListReading> reading = ReadListAfter(in, '(');
  if (reading) NextToken(in);
  ChangeGroundRing(!FromStoredCode(), -1, in, reading ? &*reading : nullptr);
  EndSilently();
}

void AssignGroundRing(TextInput& in) {
  RequireRingChangeAllowed(changing);
  NextToken(in);
  if (!Is('=')) ReportError(4);
  NextToken(in);
  const int32_t target = GroundRingTarget(in);
  std::optional<ListReading> reading = ReadListAfter(in, ':');
  ListReading* selected = reading ? &*reading : nullptr;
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
