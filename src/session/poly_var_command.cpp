/*
 * Implements "&J" and "&(J = name)": it reads a variable name, then adds or removes a polynomial
 * variable. The name can be written out, given as character codes in brackets, or, when
 * cancelling, picked by level with Var. Both changes rewrite every stored value through
 * VisitStoredValues in two passes. The first pass prepares everything that could fail: spare nodes
 * for creation, substituted copies for cancellation. Only then is the variable table changed and
 * each value rewritten. The file-level vectors spareWrappers and images carry data between the
 * passes and are emptied by the destructors of local guard objects.
 */
#include "session/poly_var_command.h"

#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "language/array_expr.h"
#include "language/eval.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_vars.h"
#include "value/quoly_poly.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

// A bracketed name holds at most 255 codes; the count is checked as each code is read, so the
// 256th fails.
constexpr int kMaxCodedName = 255;

bool Is(char c) { return CurrentToken.IsChar(c); }

struct VariableRequest {
  std::string name;
  bool cancel = false;
};

// A name given as "[" codes "]": one character per number, blanks (32) skipped.
std::string NameFromCodes(TextInput& in) {
  std::string name;
  int count = 0;
  do {
    NextToken(in);
    const Value code = EvalUnreduced(in, EvalExpression);
    int32_t c = 0;
    if (!code->isNumber || !NumToInt(*code->numerator.number, c) || c < 0 || c > 255) ReportError(124);
    if (++count > kMaxCodedName) ReportError(124);
    if (c != ' ') name.push_back(static_cast<char>(c));
  } while (Is(','));
  if (!Is(']')) ReportError(124);
  NextToken(in);
  return name;
}

// "Var" factor: the name of the variable at that level.
std::string NameAtLevel(TextInput& in) {
  NextToken(in);
  const Value level = EvalUnreduced(in, EvalFactor);
  int32_t k = 0;
  if (!level->isNumber || !NumToInt(*level->numerator.number, k) || k < 1 || k > PolyVarCount) ReportError(124);
  return std::string(PolyVarAt(k)->name.View());
}

bool IsValidName(const std::string& name) {
  // A name starts with a lowercase letter, is at most kMaxPolyVarName long and holds only
  // IsNameChar characters; coded names are checked here too.
  if (name.empty() || name.size() > kMaxPolyVarName || name[0] < 'a' || name[0] > 'z') return false;
  for (char c : name) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

VariableRequest ReadRequest(TextInput& in, bool interactive) {
  VariableRequest request;
  // A leading '-' asks for cancellation.
  if (Is('-')) {
    request.cancel = true;
    NextToken(in);
  }
  if (Is('[')) {
    request.name = NameFromCodes(in);
    // In-line, ")" must follow the bracket form directly.
    if (!interactive && !Is(')')) ReportError(135);
  } else if (request.cancel && CurrentToken.Is("Var")) {
    request.name = NameAtLevel(in);
  } else {
    request.name = std::string(CurrentToken.View());
    NextToken(in);
  }
  if (!IsValidName(request.name)) ReportError(124);
  return request;
}

// ---- Creation -----------------------------------------------------------------------------------

// Wrapper nodes for every stored polynomial, taken before any value changes.
std::vector<PolyNode*> spareWrappers;

// First pass: one null slot for each polynomial part that will need a wrapper. The nodes are taken
// only after every value has been counted.
void CountWrappers(Quoly& value) {
  if (value.isNumber) return;
  if (NeedsWrapper(value.numerator.poly)) spareWrappers.push_back(nullptr);
  if (NeedsWrapper(value.denominator)) spareWrappers.push_back(nullptr);
}

// Second pass, after AddPolyVar: consumes one prepared node, from the back of spareWrappers, for
// each part that needs a wrapper.
void WrapValue(Quoly& value) {
  if (value.isNumber) return;
  for (PolyNode** p : {&value.numerator.poly, &value.denominator}) {
    if (!NeedsWrapper(*p)) continue;
    WrapForNewVariable(*p, spareWrappers.back());
    spareWrappers.pop_back();
  }
}

void CreateVariable(const std::string& name) {
  // A name already in use is refused, as is a table already holding kMaxPolyVars variables.
  if (FindPolyVar(name) != 0) ReportError(126);
  if (PolyVarCount >= kMaxPolyVars) ReportError(228);
  // When CreateVariable leaves, gives back the nodes not consumed by WrapValue (the consumed ones
  // were popped) and empties the vector.
  struct Spares {
    ~Spares() {
      for (PolyNode* node : spareWrappers) {
        if (node != nullptr) GivePolyNode(node);
      }
      spareWrappers.clear();
    }
  } spares;
  VisitStoredValues(CountWrappers);
  for (PolyNode*& node : spareWrappers) node = TakePolyNode();
  AddPolyVar(name, -1);
  VisitStoredValues(WrapValue);
}

// ---- Cancellation -------------------------------------------------------------------------------

// Every stored value's image with the cancelled variable replaced by 1, made before any value
// changes, so that a cancellation is all or nothing.
struct Image {
  Quoly* value;
  Fraction fraction;
};
std::vector<Image> images;
// Passed to ImageOf through this variable, because the VisitStoredValues callbacks receive only
// the value.
int cancelledLevel = 0;

// Works on a copy, so the stored polynomial is untouched until StoreImage.
OwnedPoly ImageOf(const PolyNode* p) {
  PolyNode* image = CopyPoly(p);
  SubstituteOne(cancelledLevel, image);
  RemoveLevel(cancelledLevel, image);
  return OwnedPoly(image);
}

void MakeImage(Quoly& value) {
  // Numbers and rationals hold no polynomial and are skipped.
  if (value.isNumber || value.isRational) return;
  Image image{&value, {}};
  image.fraction.numerator = ImageOf(value.numerator.poly);
  if (value.denominator != nullptr) image.fraction.denominator = ImageOf(value.denominator);
  images.push_back(std::move(image));
}

// A denominator that became 0 makes the value 0, with a warning, so that the cancellation
// still completes.
void StoreImage(Image& image) {
  // For example, with y cancelled, a denominator y - 1 becomes 0 once y is replaced by 1.
  if (image.fraction.denominator != nullptr && PolyIsZero(image.fraction.denominator.get())) {
    WriteLine(" *** Warning. " + std::string(ErrorMessage(22)) + " The value is set to 0.");
    return SetValueToInteger(*image.value, 0);
  }
  SetFromFraction(*image.value, std::move(image.fraction));
}

void CancelVariable(const std::string& name) {
  const int level = FindPolyVar(name);
  // An unknown name is refused before anything is built.
  if (level == 0) ReportError(169);
  struct Images {
    ~Images() { images.clear(); }
  } clear;
  cancelledLevel = level;
  images.reserve(64);
  // All images are made before RemovePolyVar, and values are replaced only after it; SweepStores
  // runs last.
  VisitStoredValues(MakeImage);
  RemovePolyVar(level);
  for (Image& image : images) StoreImage(image);
  SweepStores();
}

// Announced when the statement is not from stored code, when the name is asked for interactively,
// or with ExtraVerbosity.
bool Announced(bool interactive) { return !FromStoredCode() || interactive || ExtraVerbosity; }

}  // namespace

void PolyVarCommand(TextInput& in, bool interactive) {
  if (WordMode) ReportError(235);
  const bool announce = Announced(interactive);
  if (announce) WriteText(" Change of polynomial variable");
  VariableRequest request;
  if (interactive) {
    WriteLine(".");
    WriteText(" Enter variable name:");
    FlushOutput();
    // The name is read from the console's own TextInput, not from `in`, while the
    // ConsoleAnswerScope is alive.
    ConsoleAnswerScope answer;
    TextInput& console = TextInput::Console();
    NextToken(console);
    request = ReadRequest(console, true);
  } else {
    request = ReadRequest(in, false);
  }
  const bool echo = !FromStoredCode() || ExtraVerbosity;
  // Unlike the announcement, the echo is not forced by the interactive form.
  if (echo) WriteLine(": " + std::string(request.cancel ? "cancel " : "") + request.name + ".");
  if (request.cancel) {
    CancelVariable(request.name);
    if (announce) WriteLine(request.name + " now cancelled.");
  } else {
    CreateVariable(request.name);
  }
  // The operands an expression holds were made for the old variables: the statement ends here.
  if (InsideExpression() || ArrayExpressionInProgress()) EndStatement();
}

}  // namespace zandrel
