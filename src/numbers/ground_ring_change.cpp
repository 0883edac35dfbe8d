#include "numbers/ground_ring_change.h"

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "language/eval.h"
#include "language/lexer.h"
#include "language/symbols.h"
#include "memory/pools.h"
#include "numbers/decimal_io.h"
#include "numbers/ground_ring.h"
#include "numbers/modular_word.h"
#include "numbers/random.h"
#include "session/command_loop.h"
#include "session/errors.h"
#include "session/settings.h"

namespace zandrel {

namespace {

constexpr int32_t kDigitBase = int32_t{1} << 28;
constexpr int32_t kRationalDisplaySize = 4;
constexpr int32_t kModularDisplaySize = 16;
constexpr int32_t kRationalPolyCutoff = 8;
constexpr int32_t kModularPolyCutoff = 12;

std::vector<ValueStore>& Stores() {
  static std::vector<ValueStore> stores;
  return stores;
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

// The residue of a machine integer, in 0..m-1.
int32_t Residue(int64_t v, int32_t m) {
  const int64_t r = v % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

void ReleaseDigits(Number& n) {
  if (n.count != 0) GiveDigits(n.digits, n.capacity);
  n.digits = nullptr;
  n.count = 0;
  n.capacity = 0;
}

// A field element from one digit: values outside 0..m-1 are reported and reduced.
int32_t DigitToFieldElement(int32_t d) {
  if (d < 0 || d >= Modulus) {
    WriteLine(" *** Warning. in going to finite field, outsized value encountered: " + std::to_string(d));
  }
  return std::abs(d) % Modulus;
}

// Several digits, most significant first: r := r * 2^28 + digit, reduced at every step. A field
// has no such reduction; the result is garbage, as the warning says.
int32_t DigitsToResidue(const Number& n) {
  if (FiniteField) {
    WriteLine(" *** Warning. outsized value encountered. Expect garbage.");
    return std::abs(n.digits[0]) % Modulus;
  }
  const int32_t base = Residue(kDigitBase, Modulus);
  int32_t r = Residue(n.digits[n.count - 1], Modulus);
  for (int32_t i = n.count - 2; i >= 0; --i) {
    r = Residue(int64_t{ModMul(base, r)} + Residue(n.digits[i], Modulus), Modulus);
  }
  return r;
}

// A residue as the integer the rational ring shows for it.
int32_t ResidueToInteger(int32_t r) {
  return SymmetricModular && r > Modulus / 2 ? r - Modulus : r;
}

void WarnAndZero(Quoly& value, std::string_view warning) {
  WriteLine(warning);
  SetValueToInteger(value, 0);
}

// A rational a/b in Z/m becomes a * b^-1; a denominator that vanishes or has no inverse
// makes the value 0, with a warning.
void ConvertRationalToModular(Quoly& value) {
  const int32_t a = NumberToResidue(RationalNumerator(value));
  const int32_t b = NumberToResidue(RationalDenominator(value));
  if (b == 0) return WarnAndZero(value, "Warning. A zero quoly denominator was found. That quoly was set to 0.");
  if (std::gcd(b, Modulus) != 1 && !FiniteField) {
    return WarnAndZero(value, "Warning. A quoly denominator has no inverse modulo " + std::to_string(Modulus) +
                                  ". That quoly was set to 0.");
  }
  SetValueToInteger(value, 0);
  value.numerator.number->word = ModMul(a, ModInverse(b));
}

void ConvertToModular(Quoly& value) {
  if (value.isNumber) {
    Number& n = *value.numerator.number;
    n.word = NumberToResidue(n);
  } else if (value.isRational) {
    ConvertRationalToModular(value);
  }
}

void ConvertToRational(Quoly& value) {
  if (!value.isNumber) return;
  Number& n = *value.numerator.number;
  NumSetInt(n, ResidueToInteger(n.word));
}

// A number that has only its word (it was made in modular arithmetic) has no other form to be
// read in, so it is converted back whether a symbol list names it or not.
void ConvertWordOnlyToRational(Quoly& value) {
  if (value.isNumber && value.numerator.number->count == 0) ConvertToRational(value);
}

void ConvertStores(ValueVisitor convert, const SymbolList* list) {
  if (list == nullptr) {
    for (ValueStore store : Stores()) store(convert);
    return;
  }
  for (Quoly* value : list->values) convert(*value);
}

// A faulty item of a symbol list: the change goes on without it.
void ReportListItem(const Token& item, int error) {
  WriteText(" *** Inappropriate symbol: ");
  WriteLine(item.View());
  WriteLine(ErrorMessage(error));
  WriteLine(" Change of ground ring will continue. Some data may not be changed.");
}

bool Is(char c) { return CurrentToken.IsChar(c); }

// item -> ['*'] name | ['*'] '[' name ']' | '**'
void ReadSymbolListItem(TextInput& in, SymbolList& list) {
  if (Is('*')) {
    NextToken(in);
    if (Is('*')) {
      if (!ModularRing) ReportListItem(CurrentToken, 236);
      NextToken(in);
      return;
    }
  }
  if (Is('[')) {
    NextToken(in);
    ReportListItem(CurrentToken, 28);  // arrays
    NextToken(in);
    if (Is(']')) {
      NextToken(in);
    } else {
      ReportListItem(CurrentToken, 24);
    }
    return;
  }
  ScalarVariable* variable = LookupVariable(CurrentToken);
  if (variable == nullptr) {
    ReportListItem(CurrentToken, 19);
  } else {
    list.values.push_back(variable->value);
  }
  NextToken(in);
}

// Asks for the modulus until a proper one is given (the console), or reads the next
// expression of a file.
int32_t AskModulus(TextInput& in) {
  for (;;) {
    Value answer = ConsoleInput ? EvalAnswer(in, " Enter modulus:") : EvalUnreduced(in, EvalExpression);
    int32_t m = 0;
    if (!answer->isNumber) {
      ReportError(CurrentToken, 148);
      return -1;
    }
    const bool fits = NumToInt(*answer->numerator.number, m);
    if (!ConsoleInput || (fits && m > 1 && m <= kLargestModulus)) return fits ? m : -1;
    WriteLine(" *** Improper modulus. upper limit is 92000099. Reenter.");
  }
}

void SetModularState(int32_t m) {
  Modulus = m;
  GF256 = m == 256;
  GF65536 = m == 65536;
  FiniteField = GF256 || GF65536;
  ModularRing = true;
  WordMode = true;
  ModulusIsPrime = FiniteField || IsPrimeModulus(m);
  SetValueToInteger(*PreviousResult, 0);
  DisplaySize = kModularDisplaySize;
  poly_cutoff = kModularPolyCutoff;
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

void GoModular(bool verbose, int32_t m, TextInput& in, const SymbolList* list) {
  if (WordMode) return ReportError(CurrentToken, 62);
  if (verbose) {
    WriteLine(" Changing to modular arithmetic.");
    FlushOutput();
  }
  if (m == -1) m = AskModulus(in);
  // A refused modulus leaves the ring and every stored value as they were.
  if (m < 2 || m > kLargestModulus) return ReportError(CurrentToken, 84);
  NumRelease(RandomDenominator);
  SetModularState(m);
  ResetRandomDenominator();
  ConvertStores(ConvertToModular, list);
  if (FiniteField) SymmetricModular = false;
  if (verbose) ReportModularArrival();
}

void GoRational(bool verbose, const SymbolList* list) {
  if (verbose) {
    WriteLine(" Changing to rational arithmetic.");
    FlushOutput();
  }
  ModularRing = false;
  WordMode = false;
  GF256 = false;
  GF65536 = false;
  FiniteField = false;
  poly_cutoff = kRationalPolyCutoff;
  ConvertStores(ConvertToRational, list);
  if (list != nullptr) ConvertStores(ConvertWordOnlyToRational, nullptr);
  SetValueToInteger(*PreviousResult, 0);
  Modulus = -1;
  ModulusIsPrime = false;
  SetDisplaySize(kRationalDisplaySize, false);
  ResetRandomDenominator();
}

}  // namespace

bool IsPrimeModulus(int32_t n) {
  if (n == 2 || n == 3) return true;
  if (n < 2 || n % 2 == 0 || n % 3 == 0) return false;
  const int32_t s = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
  for (int32_t d = 5; d <= s + 2; d += 6) {
    if (n % d == 0 || n % (d + 2) == 0) return false;
  }
  return true;
}

void ChangeGroundRing(bool verbose, int32_t m, TextInput& in, const SymbolList* list) {
  // A nested level returns to a suspended computation whose values are in the ring it began
  // with, and leaving the level restores that ring's flags: the ring stays as it is.
  if (CommandLevel > 1) return ReportError(CurrentToken, 41);
  // The prompt for the modulus evaluates an expression, which could ask for a change itself.
  static bool changing = false;
  if (changing) return ReportError(CurrentToken, 42);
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

void RegisterValueStore(ValueStore store) { Stores().push_back(store); }

int32_t NumberToResidue(Number& n) {
  const int32_t r = n.count > 1 ? DigitsToResidue(n)
                    : FiniteField ? DigitToFieldElement(n.digits[0])
                                  : Residue(n.digits[0], Modulus);
  ReleaseDigits(n);
  return r;
}

int32_t CheckedInverse(int32_t a) {
  if (a == 0 || (!FiniteField && std::gcd(a, Modulus) != 1)) {
    Token value;
    value.Set(std::to_string(a));
    ReportError(value, a == 0 ? 22 : 85);
    return 0;
  }
  return ModInverse(a);
}

}  // namespace zandrel
