#include "session/modout_command.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "core/text_sink.h"
#include "language/eval.h"
#include "numbers/ring/ground_ring.h"
#include "poly/aux_primes.h"
#include "poly/gcd_helpers.h"
#include "poly/gcd_stash.h"
#include "poly/poly_display.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "poly/poly_coef.h"
#include "value/quoly_arith.h"
#include "value/value_display.h"
#include "value/quoly_poly.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

constexpr int32_t kBinomialCutoff = 60;
constexpr int32_t kMaxDisplayedTerms = 200;
constexpr int kFewSecondaryPrimes = 5;

bool Is(char c) { return CurrentToken.IsChar(c); }

// What the command asks for, read and checked before anything changes.
struct ModOutRequest {
  bool stop = false;
  bool field = false;
  // The variable, by name: the expressions still to be read may create or cancel variables, so
  // its record is looked up only once the whole command has been read.
  std::string name;
  PolyVar* var = nullptr;
  OwnedPoly f;  // the modding polynomial as a list at the variable's own level
  // Auxiliary primes given after ":", in their order: the first list, and (prime, root) pairs.
  bool listsGiven = false;
  std::vector<int32_t> firstAux;
  std::vector<std::pair<int32_t, int32_t>> secondaryAux;
};

// The polynomial of a single variable: its level, and its list at that level (nil otherwise).
const PolyNode* SingleVariableList(const Quoly& value, int& level) {
  if (value.isNumber || value.denominator != nullptr) return nullptr;
  const PolyNode* p = value.numerator.poly;
  level = MainLevel(p);
  for (int k = 1; k < level; ++k) p = p->coefficient.poly;
  return AllCoefficientsNumbers(p) ? p : nullptr;
}

bool IsVariableItself(const PolyNode* p) { return !p->isNumber && p->next == nullptr && p->exponent == 1 && PolyIsOne(p->coefficient.poly); }

bool HasNegativeExponent(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->exponent < 0) return true;
  }
  return false;
}

// ---- Auxiliary primes given by the user ----------------------------------------------------------

bool AtListEnd() { return Is(')') || Is(';') || Is(':'); }

// A number of the lists: a one-digit integer within the bounds, else nil. A value that is no
// number at all is error 201 in the first list.
std::optional<int32_t> ReadListNumber(TextInput& in, int32_t low, int32_t high, bool first) {
  const Value v = EvalExpression(in);
  if (first && !v->isNumber && !v->isRational) ReportError(201);
  int32_t n = 0;
  if (!v->isNumber || v->numerator.number->count != 1 || !NumToInt(*v->numerator.number, n)) return std::nullopt;
  if (n < low || n > high) return std::nullopt;
  return n;
}

[[noreturn]] void FirstListSpoilt() {
  WriteLine(" *** You've messed up the first auxiliary prime list.");
  ReportError(201);
}

[[noreturn]] void SecondListSpoilt(bool commaMissing) {
  WriteLine(commaMissing ? " *** Comma expected. You've messed up the second auxiliary prime list."
                         : " *** You've messed up the second auxiliary prime list.");
  WriteLine(" *** Quit Zandrel immediately.");
  ReportError(201);
}

// ":" p1, p2, ... [ ":" q1, r1, q2, r2, ... ]. Every prime is checked to be one, and every root to
// be a root of f modulo its prime, so that the lists are installed whole or not at all.
void ReadAuxLists(TextInput& in, ModOutRequest& request) {
  request.listsGiven = true;
  NextToken(in);
  while (!AtListEnd()) {
    const std::optional<int32_t> p = ReadListNumber(in, 2, kLargestAuxPrime, true);
    if (!p || !IsPrimeModulus(*p)) FirstListSpoilt();
    if (static_cast<int>(request.firstAux.size()) == kMaxFirstAuxPrimes) ReportError(268);
    request.firstAux.push_back(*p);
    if (!Is(',')) break;
    NextToken(in);
    if (AtListEnd()) FirstListSpoilt();
  }
  if (!Is(':')) return;
  NextToken(in);
  while (!AtListEnd()) {
    const std::optional<int32_t> q = ReadListNumber(in, 2, kLargestAuxPrime, false);
    if (!q || !IsPrimeModulus(*q)) SecondListSpoilt(false);
    if (!Is(',')) SecondListSpoilt(true);
    NextToken(in);
    const std::optional<int32_t> r = ReadListNumber(in, 0, *q - 1, false);
    if (!r || !IsRootModulo(request.f.get(), *r, *q)) SecondListSpoilt(false);
    request.secondaryAux.emplace_back(*q, *r);
    if (!Is(',')) break;
    NextToken(in);
    if (AtListEnd()) SecondListSpoilt(false);
  }
}

ModOutRequest ReadRequest(TextInput& in) {
  ModOutRequest request;
  request.stop = Is('-');
  if (request.stop) NextToken(in);
  Value f;
  {
    // The variable's old modding polynomial would reduce the new one as it is read.
    ModOutPause paused;
    f = EvalExpression(in);
  }
  int level = 0;
  const PolyNode* list = SingleVariableList(*f, level);
  if (list == nullptr) ReportError(195);
  request.name = std::string(PolyVarAt(level)->name.View());
  if (request.stop) {
    if (Is(',')) ReportError(269);
    if (!IsVariableItself(list)) ReportError(200);
    return request;
  }
  if (list->exponent < 2) ReportError(171);
  if (Is(',')) {
    NextToken(in);
    const Value declaration = EvalExpression(in);
    request.field = !QuolyIsZero(*declaration);
  }
  request.f.reset(CopyPoly(list));
  if (Is(':')) {
    if (!request.field) ReportError(270);
    ReadAuxLists(in, request);
  }
  return request;
}

// The leading coefficient must be 1: making f monic by dropping it would change the ring.
void CheckModdingPolynomial(const ModOutRequest& request) {
  const PolyNode* f = request.f.get();
  if (!PolyIsOne(f->coefficient.poly)) ReportError(197);
  if (LaurentPolys && HasNegativeExponent(f->next)) ReportError(168);
  if (!request.field && LaurentPolys) ReportError(271);
  if (!request.field) return;
  const PolyVar* older = request.var->next;
  if (older != nullptr && !older->isField) ReportError(266);
  if (FieldDepth != 0 && request.var->level > FieldDepth) ReportError(98);
}

// The tail of f as the single number c of f = t^n + c (0 for no tail); nil for a general tail.
const PolyNode* NumberTail(const PolyNode* f) {
  const PolyNode* tail = f->next;
  if (tail == nullptr) return nullptr;
  return tail->isNumber && tail->next == nullptr ? tail : nullptr;
}

bool IsBinomial(const PolyNode* f) { return f->next == nullptr || NumberTail(f) != nullptr; }

void WriteModdingPolynomial(const PolyVar* var, const PolyNode* f) {
  WriteText("     ");
  if (IsBinomial(f)) {
    WriteText(std::string(var->name.View()) + "^" + std::to_string(f->exponent));
    if (const PolyNode* c = NumberTail(f)) {
      const Number& number = *c->coefficient.number;
      if (NumLess(NumZero, number)) WriteText(" + ");
      DisplayValue(*NumberValue(CopyNumberRecord(number)), false);
    }
  } else if (TermCount(f) < kMaxDisplayedTerms) {
    DisplayNested(TextSink::Console(), var, f, false);
  } else {
    WriteText(" a poly of " + std::to_string(TermCount(f)) + " total terms.");
  }
  WriteLineEnd();
}

// The record's modding data and its secondary primes, taken out so that a failed installation
// can put them back as they were.
struct ModdingData {
  int32_t degree = 0;
  int32_t cutoff = 0;
  PolyNode* poly = nullptr;
  PolyNode* display = nullptr;
  bool field = false;
  Number* secondary = nullptr;
  int16_t secondaryCount = 0;
};

ModdingData TakeModdingData(PolyVar* var) {
  ModdingData data{var->modDegree,
                   var->cutoff,
                   std::exchange(var->modPoly, nullptr),
                   std::exchange(var->modDisplay, nullptr),
                   var->isField,
                   std::exchange(var->secondaryPrimes, nullptr),
                   std::exchange(var->secondaryCount, int16_t{0})};
  var->modDegree = 0;
  var->isField = false;
  return data;
}

void PutModdingData(PolyVar* var, ModdingData& data) {
  var->modDegree = data.degree;
  var->cutoff = data.cutoff;
  var->modPoly = std::exchange(data.poly, nullptr);
  var->modDisplay = std::exchange(data.display, nullptr);
  var->isField = data.field;
  var->secondaryPrimes = std::exchange(data.secondary, nullptr);
  var->secondaryCount = std::exchange(data.secondaryCount, int16_t{0});
}

void GiveModdingData(ModdingData& data) {
  GivePoly(data.poly);
  GivePoly(data.display);
  while (data.secondary != nullptr) {
    Number* pair = data.secondary;
    data.secondary = pair->link;
    GiveNumber(pair);
  }
}

void ReleaseModdingData(PolyVar* var) {
  ModdingData data = TakeModdingData(var);
  GiveModdingData(data);
  for (PolyNode** p : {&var->modAux, &var->modExtra}) GivePoly(*p);
}

// The new data for f: the reduction form -c with f kept for display when f = t^n + c, else f.
ModdingData NewModdingData(const PolyVar* var, OwnedPoly f, bool field) {
  ModdingData data;
  data.degree = f->exponent;
  data.cutoff = var->cutoff;
  data.field = field;
  if (IsBinomial(f.get())) {
    const PolyNode* c = NumberTail(f.get());
    OwnedPoly minusC = c != nullptr ? OwnedPoly(CopyPoly(c)) : ConstantPoly(0);
    CoefNegate(*minusC->coefficient.number);
    data.poly = minusC.release();
    data.display = f.release();
    data.cutoff = kBinomialCutoff;
  } else {
    data.poly = f.release();
  }
  return data;
}

// ---- Converting the stored values -----------------------------------------------------------------

// Every stored value's image under the new modding, made before any value changes.
struct Converted {
  Quoly* value;
  Value image;
};
std::vector<Converted> converted;

void StageConverted(Quoly& value) {
  if (value.isNumber || value.isRational) return;
  Fraction f;
  f.numerator = ReducedCopy(value.numerator.poly);
  if (value.denominator != nullptr) f.denominator = ReducedCopy(value.denominator);
  Value image(TakeQuoly());
  if (f.denominator != nullptr && PolyIsZero(f.denominator.get())) {
    WriteLine(" Warning.  In converting to poly-mod-out, a denominator became 0.");
    WriteLine("   That quoly has been set to 0.");
    SetValueToInteger(*image, 0);
  } else {
    SetFromFraction(*image, std::move(f));
  }
  converted.push_back({&value, std::move(image)});
}

void CommitConverted() {
  for (Converted& c : converted) SwapValueParts(*c.value, *c.image);
  converted.clear();
  SweepStores();
}

// Gcds stashed under the old modding polynomials may not hold under the new ones.
void ForgetStashedGcds() {
  if (!StashEmpty()) free_gcd_stash();
}

// Installs the new data and converts every value, or, when anything fails, puts the old data
// back and leaves every value as it was.
void InstallAndConvert(PolyVar* var, ModdingData fresh, std::vector<int32_t> firstAux) {
  struct Transaction {
    PolyVar* var;
    ModdingData old;
    std::vector<int32_t> oldFirst;
    bool oldKnownEmpty;
    bool done = false;
    ~Transaction() {
      converted.clear();
      if (done) {
        GiveModdingData(old);
        return;
      }
      ModdingData failed = TakeModdingData(var);
      GiveModdingData(failed);
      PutModdingData(var, old);
      RecomputeFieldState();
      FirstAuxPrimes = std::move(oldFirst);
      FirstAuxKnownEmpty = oldKnownEmpty;
    }
  } transaction{var, TakeModdingData(var), FirstAuxPrimes, FirstAuxKnownEmpty};
  PutModdingData(var, fresh);
  RecomputeFieldState();
  ForgetStashedGcds();
  if (var->isField) {
    FirstAuxPrimes = std::move(firstAux);
    FirstAuxKnownEmpty = FirstAuxPrimes.empty();
    FewSecondaryPrimes = var->secondaryCount < kFewSecondaryPrimes;
  }
  WriteLine(" Converting variables...");
  FlushOutput();
  VisitStoredValues(StageConverted);
  CommitConverted();
  transaction.done = true;
}

// ---- The two forms ------------------------------------------------------------------------------

void StopModdingOut(PolyVar* var) {
  const std::string name(var->name.View());
  if (var->modPoly == nullptr) {
    WriteLine(" *** Warning. Wasn't modding out on " + name + ".");
  } else {
    ReleaseModdingData(var);
    ForgetStashedGcds();
    WriteLine(" No longer modding out polynomial variable " + name + ".");
  }
  RecomputeFieldState();
  if (FieldDepth == 0) WriteLine(" There are no fields.");
}

constexpr size_t kAuxPrimesPerLine = 10;

void WriteFirstAuxPrimes(const std::vector<int32_t>& primes) {
  if (primes.empty()) {
    WriteLine(" *** no auxiliary primes.  OK, but polygcd might run slowly.");
    return;
  }
  WriteLine("     auxiliary primes (" + std::to_string(primes.size()) + "):");
  std::string line;
  for (size_t k = 0; k < primes.size(); ++k) {
    line += "  " + std::to_string(primes[k]);
    if ((k + 1) % kAuxPrimesPerLine == 0 || k + 1 == primes.size()) {
      WriteLine(line);
      line.clear();
    }
  }
}

int CountOf(const Number* chain) {
  int count = 0;
  for (; chain != nullptr; chain = chain->link) ++count;
  return count;
}

// The secondary list of the new field: the pairs given, or those computed from f. It is built on
// the record and taken off again, so that the record keeps its old list until the installation.
Number* SecondaryList(PolyVar* var, const ModOutRequest& request) {
  Number* oldList = std::exchange(var->secondaryPrimes, nullptr);
  const int16_t oldCount = std::exchange(var->secondaryCount, int16_t{0});
  struct Restore {
    PolyVar* var;
    Number* list;
    int16_t count;
    ~Restore() {
      Number* built = std::exchange(var->secondaryPrimes, list);
      var->secondaryCount = count;
      while (built != nullptr) {
        Number* pair = built;
        built = pair->link;
        GiveNumber(pair);
      }
    }
  } restore{var, oldList, oldCount};
  if (request.listsGiven) {
    for (const auto& [q, r] : request.secondaryAux) AppendSecondaryPrime(r, q, var);
  } else {
    WriteLine(" Computing secondary auxiliary primes for poly mod out...");
    FlushOutput();
    ComputeSecondaryList(var, request.f.get());
  }
  return std::exchange(var->secondaryPrimes, nullptr);
}

void ReportSecondaryCount(int count) {
  WriteLine(" Number of secondary auxiliary primes for gcd: " + std::to_string(count));
  if (count >= kFewSecondaryPrimes) return;
  WriteLine(" *** Warning:  This is a small number.  Try restarting Zandrel,");
  WriteLine("         then use &A to increase the search factor.  Current");
  WriteLine("         search factor is " + std::to_string(AuxFactor2) + ".");
}

void StartModdingOut(ModOutRequest& request, bool interactive) {
  PolyVar* var = request.var;
  const std::string name(var->name.View());
  if (var->modPoly != nullptr && !interactive) ReportError(199);
  CheckModdingPolynomial(request);
  if (var->modPoly != nullptr) {
    WriteLine(" *** Warning. Was already modding out on " + name + ".");
    WriteLine("     Will discard former modding polynomial.");
  }
  std::vector<int32_t> firstAux = FirstAuxPrimes;
  const bool searched = request.field && !request.listsGiven && !FirstAuxKnownEmpty;
  if (request.field) {
    firstAux = request.listsGiven ? request.firstAux : ComputeFirstAuxList(var, request.f.get(), !FromStoredCode());
  }
  WriteLine(" Now modding out polynomial variable " + name + ", using");
  WriteModdingPolynomial(var, request.f.get());
  if (request.field) {
    WriteLine("     This creates a field.");
    if (searched) WriteFirstAuxPrimes(firstAux);
  } else {
    WriteLine(" *** Not a field. Be careful dividing! Some things will not work right.");
  }
  ModdingData fresh = NewModdingData(var, OwnedPoly(CopyPoly(request.f.get())), request.field);
  if (request.field) {
    fresh.secondary = SecondaryList(var, request);
    fresh.secondaryCount = static_cast<int16_t>(CountOf(fresh.secondary));
    ReportSecondaryCount(fresh.secondaryCount);
  }
  InstallAndConvert(var, std::move(fresh), std::move(firstAux));
}

// Where the command's text must end: the ")" of the in-line form, the end of the answer line
// at the console, or nowhere in particular when the answer comes from a file.
enum class CommandEnd { InLine, ConsoleLine, Free };

// The whole command is read and its end checked before anything changes.
void RunCommand(TextInput& in, CommandEnd end) {
  ModOutRequest request = ReadRequest(in);
  if (end == CommandEnd::InLine && !Is(')')) ReportError(request.stop ? 1 : 135);
  if (end == CommandEnd::ConsoleLine && !Is(';')) ReportError(129);
  request.var = PolyVarAt(FindPolyVar(request.name));
  if (request.var == nullptr) ReportError(195);
  if (request.stop) {
    StopModdingOut(request.var);
  } else {
    StartModdingOut(request, end != CommandEnd::InLine);
  }
}

}  // namespace

void PolyModOutCommand(TextInput& in, bool interactive) {
  if (WordMode) ReportError(235);
  if (!interactive) return RunCommand(in, CommandEnd::InLine);
  WriteLine("Changing polynomial mod out.");
  WriteLine(" Enter polynomial:");
  FlushOutput();
  if (!ConsoleInput) return RunCommand(in, CommandEnd::Free);
  ConsoleAnswerScope answer;
  TextInput& console = TextInput::Console();
  NextToken(console);
  RunCommand(console, CommandEnd::ConsoleLine);
}

}  // namespace zandrel
