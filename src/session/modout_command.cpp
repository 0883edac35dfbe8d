#include "session/modout_command.h"

#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "core/text_sink.h"
#include "language/eval.h"
#include "numbers/ring/ground_ring.h"
#include "poly/gcd_helpers.h"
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

bool Is(char c) { return CurrentToken.IsChar(c); }

// What the command asks for, read and checked before anything changes.
struct ModOutRequest {
  bool stop = false;
  bool field = false;
  PolyVar* var = nullptr;
  OwnedPoly f;  // the modding polynomial as a list at the variable's own level
};

// The polynomial is read with the reductions paused: the variable's own old modding polynomial
// would reduce the new one as it is read.
struct ReductionPause {
  ReductionPause() : saved_(ModOutPaused) { ModOutPaused = true; }
  ~ReductionPause() { ModOutPaused = saved_; }
  ReductionPause(const ReductionPause&) = delete;
  ReductionPause& operator=(const ReductionPause&) = delete;

 private:
  bool saved_;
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

ModOutRequest ReadRequest(TextInput& in) {
  ModOutRequest request;
  request.stop = Is('-');
  if (request.stop) NextToken(in);
  Value f;
  {
    ReductionPause paused;
    f = EvalExpression(in);
  }
  int level = 0;
  const PolyNode* list = SingleVariableList(*f, level);
  if (list == nullptr) ReportError(195);
  request.var = PolyVarAt(level);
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

void ReleaseModdingData(PolyVar* var) {
  for (PolyNode** p : {&var->modPoly, &var->modDisplay, &var->modAux, &var->modExtra}) GivePoly(*p);
  var->modDegree = 0;
  var->isField = false;
}

// The record's modding data, saved so that a failed installation leaves it as it was.
struct ModdingData {
  int32_t degree = 0;
  int32_t cutoff = 0;
  PolyNode* poly = nullptr;
  PolyNode* display = nullptr;
  bool field = false;
};

ModdingData TakeModdingData(PolyVar* var) {
  ModdingData data{var->modDegree, var->cutoff, std::exchange(var->modPoly, nullptr), std::exchange(var->modDisplay, nullptr),
                   var->isField};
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
}

void GiveModdingData(ModdingData& data) {
  GivePoly(data.poly);
  GivePoly(data.display);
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

OwnedPoly Reduced(const PolyNode* p) {
  OwnedPoly copy(CopyPoly(p));
  UpdateOwned(copy, [](PolyNode*& x) { ReduceAllLevels(PolyVarList, x); });
  return copy;
}

void StageConverted(Quoly& value) {
  if (value.isNumber || value.isRational) return;
  Fraction f;
  f.numerator = Reduced(value.numerator.poly);
  if (value.denominator != nullptr) f.denominator = Reduced(value.denominator);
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
  for (Converted& c : converted) {
    std::swap(c.value->isNumber, c.image->isNumber);
    std::swap(c.value->isRational, c.image->isRational);
    std::swap(c.value->numerator, c.image->numerator);
    std::swap(c.value->denominator, c.image->denominator);
  }
  converted.clear();
  SweepStores();
}

// Installs the new data and converts every value, or, when anything fails, puts the old data
// back and leaves every value as it was.
void InstallAndConvert(PolyVar* var, ModdingData fresh) {
  struct Transaction {
    PolyVar* var;
    ModdingData old;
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
    }
  } transaction{var, TakeModdingData(var)};
  PutModdingData(var, fresh);
  RecomputeFieldState();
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
    WriteLine(" No longer modding out polynomial variable " + name + ".");
  }
  RecomputeFieldState();
  if (FieldDepth == 0) WriteLine(" There are no fields.");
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
  WriteLine(" Now modding out polynomial variable " + name + ", using");
  WriteModdingPolynomial(var, request.f.get());
  if (request.field) {
    WriteLine("     This creates a field.");
  } else {
    WriteLine(" *** Not a field. Be careful dividing! Some things will not work right.");
  }
  InstallAndConvert(var, NewModdingData(var, std::move(request.f), request.field));
}

void RunCommand(TextInput& in, bool interactive) {
  ModOutRequest request = ReadRequest(in);
  if (request.stop) {
    StopModdingOut(request.var);
  } else {
    StartModdingOut(request, interactive);
  }
}

}  // namespace

void PolyModOutCommand(TextInput& in, bool interactive) {
  if (WordMode) ReportError(235);
  if (!interactive) return RunCommand(in, false);
  WriteLine("Changing polynomial mod out.");
  WriteLine(" Enter polynomial:");
  FlushOutput();
  if (!ConsoleInput) return RunCommand(in, true);
  ConsoleAnswerScope answer;
  TextInput& console = TextInput::Console();
  NextToken(console);
  RunCommand(console, true);
  if (!Is(';')) ReportError(129);
}

}  // namespace zandrel
