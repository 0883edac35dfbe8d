#include "language/builtins.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "language/array_statements.h"
#include "language/builtin_args.h"
#include "language/builtin_arrays.h"
#include "language/builtin_elimination.h"
#include "language/builtin_numbers.h"
#include "language/builtin_polys.h"
#include "language/control.h"
#include "language/eval.h"
#include "language/functions.h"
#include "language/lexer.h"
#include "language/symbols.h"
#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/integer/random.h"
#include "core/data_files.h"
#include "poly/poly_vars.h"
#include "core/console.h"
#include "core/errors.h"

namespace zandrel {

BuiltinEntry BuiltinTable[kBuiltinTableSize];
int BuiltinCount = -1;

namespace {

constexpr int kTableBytesPerEntry = 24;
constexpr std::string_view kFillerName = "b";

// ---- Reading funcs.txt --------------------------------------------------------------------------

// The next line, cut to the length of a name; empty at the end of the file.
Token ReadNameLine(std::istream& file) {
  std::string line;
  std::getline(file, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  Token name;
  name.Set(std::string_view(line).substr(0, MaxNameLength));
  return name;
}

// The count line: the highest index in use. Anything but a number reads as 0, which is refused.
int ReadCountLine(std::istream& file) {
  std::string line;
  std::getline(file, line);
  try {
    return std::stoi(line);
  } catch (const std::exception&) {
    return 0;
  }
}

void FillUnusedEntries() {
  for (int i = BuiltinCount + 1; i < kBuiltinTableSize; ++i) {
    BuiltinTable[i].name.Set(kFillerName);
    BuiltinTable[i].internal = Token{};
  }
}

// ---- Built-ins on values and settings --------------------------------------------------------

// The built-ins without arguments: the token after the name is read, and the value is given.
Value AfterName(TextInput& in, int32_t value) {
  NextToken(in);
  return RingIntegerValue(value);
}

// The modulus itself, -1 over the rationals: in a modular ring a word beyond the residues, shown
// as it is.
Value ModulusValue(TextInput& in) {
  NextToken(in);
  return IntegerValue(Modulus);
}

Value RandomValue(bool mixClock) {
  Value random = IntegerValue(0);
  RandomScalar(*random->numerator.number, mixClock);
  return random;
}

Value ClockRandom(TextInput& in) {
  NextToken(in);
  return RandomValue(true);
}

// "*55" [ code 192 ]: the code mixes the random number with the clock.
Value RandomForm(TextInput& in) {
  NextToken(in);
  const bool mixClock = CurrentToken.IsChar(kTickMixCode);
  if (mixClock) NextToken(in);
  return RandomValue(mixClock);
}


// '(' target ',' target ')'
std::pair<Target, Target> TwoTargets(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Target first = ReadTarget(in, 316);
  ExpectToken(in, ',', 202);
  Target second = ReadTarget(in, 316);
  ExpectToken(in, ')', 1);
  return {first, second};
}

// The first target's value goes to the second without a copy; the first is left 0.
Value Move(TextInput& in) {
  const auto [from, to] = TwoTargets(in);
  to.Store(from.Take(0));
  return IntegerValue(0);
}

Value Swap(TextInput& in) {
  const auto [first, second] = TwoTargets(in);
  Value a = first.Take(0);
  Value b = second.Take(0);
  first.Store(std::move(b));
  second.Store(std::move(a));
  return IntegerValue(0);
}

// Inside a function this leaves the function; typed at the console it only gives its value.
Value Return(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Value value = ExpressionArgument(in);
  ExpectToken(in, ')', 1);
  if (RequestReturn()) return value;
  WriteText(" *** Warning. 'Return' ignored.");
  WriteLineEnd();
  return value;
}

// ---- Internal names -----------------------------------------------------------------------------

struct InternalForm {
  std::string_view name;
  Value (*evaluate)(TextInput& in);
};

Value SumForm(TextInput& in) { return EvalSigmaProd(in, false); }
Value ProductForm(TextInput& in) { return EvalSigmaProd(in, true); }

constexpr InternalForm kInternalForms[] = {
    {"*1", BinomialForm},
    {"*12", ArrayStatisticForm},
    {"*34", LeadingTermForm},
    {"*4", LowestExponentForm},
    {"*5", CoefficientForm},
    {"*51", ProductForm},
    {"*55", RandomForm},
    {"*62", SumForm},
    {"*66", IntegerSquareRoot},
    {"*7", ColumnCountForm},
    {"*75", VariableForm},
    {"*9", DegreeForm},
};

Value EvalEntry(int index, TextInput& in, bool mayLookUpAgain);

// CurrentToken holds an entry's internal name: one of the evaluator's own forms, another entry
// of the table (followed once, so that entries naming each other cannot loop), or a factor.
Value EvalInternalName(TextInput& in, bool mayLookUpAgain) {
  for (const InternalForm& form : kInternalForms) {
    if (CurrentToken.Is(form.name)) return form.evaluate(in);
  }
  if (CurrentToken.First() == '*') ReportNotImplemented();  // forms of missing subsystems
  if (!IsUppercaseName(CurrentToken)) return EvalFactor(in);
  const int index = mayLookUpAgain ? LookupBuiltin(CurrentToken) : -1;
  if (index < 0) return CallFunction(in);
  return EvalEntry(index, in, false);
}

Value EvalEntry(int index, TextInput& in, bool mayLookUpAgain) {
  const Token& internal = BuiltinTable[index].internal;
  if (internal.length == 0) return CallBuiltin(index, in);
  CurrentToken = internal;
  return EvalInternalName(in, mayLookUpAgain);
}

}  // namespace

void ReadBuiltinNames() {
  const std::string path = FindDataFile("funcs.txt");
  std::ifstream file(path);
  if (path.empty() || !file) {
    StartupFail("can't find funcs.txt.");
  } else {
    const int count = ReadCountLine(file);
    if (count < kFewestBuiltins || count > kMaxBuiltinIndex) StartupFail("number builtins is wrong.");
    // A count beyond the table (or below nothing) is refused: the file was not written for
    // this dispatcher, and the table is never overrun.
    BuiltinCount = count >= 0 && count <= kMaxBuiltinIndex ? count : -1;
    for (int i = 0; i <= BuiltinCount; ++i) {
      BuiltinTable[i].name = ReadNameLine(file);
      BuiltinTable[i].internal = ReadNameLine(file);
    }
    if (BuiltinCount > 0) SystemDataSize += int64_t{kTableBytesPerEntry} * BuiltinCount;
  }
  FillUnusedEntries();
}

int LookupBuiltin(const Token& name) {
  int low = 0;
  int high = BuiltinCount;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const std::string_view entry = BuiltinTable[mid].name.View();
    if (entry == name.View()) return mid;
    if (entry < name.View()) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return -1;
}

Value EvalUppercaseName(TextInput& in) {
  const int index = LookupBuiltin(CurrentToken);
  Value value = index < 0 ? CallFunction(in) : EvalEntry(index, in, true);
  // Built-ins whose value is 0, a definition among them, return nil; a factor needs the value.
  return value != nullptr ? std::move(value) : IntegerValue(0);
}

Value CallBuiltin(int index, TextInput& in) {
  switch (static_cast<Builtin>(index)) {
    case Builtin::Array:
      return DeclareArrays(in);
    case Builtin::Sparse:
      return BuiltinSparse(in);
    case Builtin::Chart:
    case Builtin::Plot:
      ReportError(302);  // built-ins this system does not offer
    case Builtin::Func:
    case Builtin::Function:
      return DefineFunction(in);
    case Builtin::Content:
      return BuiltinContent(in);
    case Builtin::Denom:
      return BuiltinDenominator(in);
    case Builtin::Deriv:
      return BuiltinDerivative(in);
    case Builtin::Detmin:
      return BuiltinSmallestPosition(in);
    case Builtin::Divides:
      return BuiltinDivides(in, DivisibilityForm::Plain);
    case Builtin::Pdivides:
      return BuiltinDivides(in, DivisibilityForm::PreTested);
    case Builtin::Sdivide:
      return BuiltinDivides(in, DivisibilityForm::MovedTarget);
    case Builtin::Egcd:
      return BuiltinExtendedGcd(in);
    case Builtin::Equal:
      return BuiltinEqual(in, false);
    case Builtin::Equalneg:
      return BuiltinEqual(in, true);
    case Builtin::FFLU:
      return BuiltinFractionFreeLU(in, false);
    case Builtin::FFLUC:
      return BuiltinFractionFreeLU(in, true);
    case Builtin::False:
      return AfterName(in, 0);
    case Builtin::Flcoef:
      return BuiltinFieldLeadingCoefficient(in);
    case Builtin::GCD:
      return BuiltinGcd(in);
    case Builtin::Height:
      return BuiltinSpannedLevels(in);
    case Builtin::Isprime:
      return BuiltinIsPrime(in);
    case Builtin::Iszero:
      return BuiltinIsZero(in);
    case Builtin::Killdenom:
      return BuiltinDropDenominator(in);
    case Builtin::Lcm:
      return BuiltinDenominatorLcm(in);
    case Builtin::Lcoef:
      return BuiltinLeadingCoefficient(in);
    case Builtin::Level:
      return BuiltinMainLevel(in);
    case Builtin::Lmono:
      return BuiltinLeadingMonomial(in);
    case Builtin::Logsize:
      return BuiltinBitSize(in);
    case Builtin::Lower:
      return BuiltinShiftLevels(in, true);
    case Builtin::Mcoef:
      return BuiltinMonomialCoefficient(in);
    case Builtin::Mdivide:
      return BuiltinDivisibleTerms(in);
    case Builtin::Modular:
      return AfterName(in, ModularRing ? 1 : 0);
    case Builtin::Modulus:
      return ModulusValue(in);
    case Builtin::Monoms:
      return BuiltinTermsToArray(in);
    case Builtin::Move:
      return Move(in);
    case Builtin::Nlcoef:
      return BuiltinLeadingNumber(in);
    case Builtin::Number:
      return BuiltinIsNumber(in);
    case Builtin::Numcont:
      return BuiltinNumericalContent(in);
    case Builtin::Numer:
      return BuiltinNumerator(in);
    case Builtin::Numvars:
      return AfterName(in, PolyVarCount);
    case Builtin::Prime:
      return BuiltinNthPrime(in);
    case Builtin::RRand:
      return ClockRandom(in);
    case Builtin::Raise:
      return BuiltinShiftLevels(in, false);
    case Builtin::Rational:
      return BuiltinIsRational(in);
    case Builtin::Recoef:
      return BuiltinSetCoefficient(in);
    case Builtin::Redrowech:
      return BuiltinRedrowech(in);
    case Builtin::Remainder:
      return BuiltinRemainder(in);
    case Builtin::Return:
      return Return(in);
    case Builtin::Rname:
      return BuiltinRenameArray(in);
    case Builtin::Sum:
      return BuiltinElementSum(in);
    case Builtin::Swap:
      return Swap(in);
    case Builtin::Swapcols:
      return BuiltinExchangeLines(in, false);
    case Builtin::Swaprows:
      return BuiltinExchangeLines(in, true);
    case Builtin::Terms:
      return BuiltinTermCount(in);
    case Builtin::Tpart:
      return BuiltinHomogeneousPart(in);
    case Builtin::Trace:
      return BuiltinTrace(in);
    case Builtin::True:
      return AfterName(in, 1);
    default:
      ReportNotImplemented();
  }
}

}  // namespace zandrel
