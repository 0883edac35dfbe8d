#include "language/builtin_polys.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "core/console.h"
#include "core/settings.h"
#include "language/array_elements.h"
#include "language/builtin_args.h"
#include "language/builtin_arrays.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/poly_structure.h"
#include "language/symbols.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_monomial.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "value/quoly_gcd.h"
#include "value/quoly_poly.h"
#include "value/substitute.h"

namespace zandrel {

namespace {

constexpr int kDigitBits = 28;
constexpr int kEveryLevel = std::numeric_limits<int>::max();

bool Is(char c) { return CurrentToken.IsChar(c); }

// ---- Values as polynomials ----------------------------------------------------------------------

// The polynomials of a value, for reading: a number is held as a constant polynomial of its own.
class PolyParts {
 public:
  explicit PolyParts(const Quoly& q) {
    if (q.isNumber) {
      own_ = ConstantPoly(CopyNumberRecord(*q.numerator.number));
      numerator = own_.get();
    } else {
      numerator = q.numerator.poly;
      denominator = q.denominator;
    }
  }
  const PolyNode* numerator = nullptr;
  const PolyNode* denominator = nullptr;  // nil for none

 private:
  OwnedPoly own_;
};

// The polynomial of a value without denominator (`error` at `at` otherwise); nil for a number.
const PolyNode* PlainPolynomial(const Quoly& q, const Token& at, int error) {
  if (q.isNumber) return nullptr;
  if (q.denominator != nullptr) ReportErrorAt(at, error);
  return q.numerator.poly;
}

// A number denominator may stay with the polynomial read; a polynomial one may not.
void RefusePolynomialDenominator(const PolyParts& parts, const Token& at) {
  if (parts.denominator != nullptr && !IsConstant(parts.denominator)) ReportErrorAt(at, 186);
}

// numerator / denominator (nil for 1) as a value in normal form.
Value FractionValue(OwnedPoly numerator, const PolyNode* denominator = nullptr) {
  Fraction f;
  f.numerator = std::move(numerator);
  if (denominator != nullptr) f.denominator.reset(CopyPoly(denominator));
  Value value(TakeQuoly());
  SetFromFraction(*value, std::move(f));
  return value;
}

Value CopyOf(const Quoly& q) { return Value(CopyValue(q)); }

// ---- Arguments ----------------------------------------------------------------------------------

// A value argument, with its first token, where errors about it are reported.
struct Operand {
  Token at;
  Argument argument;
};

Operand ReadOperand(TextInput& in) {
  const Token at = CurrentToken;
  return {at, ValueArgument(in)};
}

// name '(' operand: the first of several arguments.
Operand OpenCall(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  return ReadOperand(in);
}

// name '(' operand ')'
Operand SingleOperand(TextInput& in) {
  Operand operand = OpenCall(in);
  ExpectToken(in, ')', 1);
  return operand;
}

enum class Part { Whole, Numerator, Denominator };

// [ '^' ] [ Numer '(' | Denom '(' ] argument [ ')' ]: a value, or one part of it.
struct PartArgument {
  Token at;
  Part part;
  Argument argument;
};

PartArgument ReadPartArgument(TextInput& in) {
  const Token at = CurrentToken;
  const bool reference = Is('^');
  if (reference) NextToken(in);
  const Part part = CurrentToken.Is("Numer") ? Part::Numerator
                    : CurrentToken.Is("Denom") ? Part::Denominator
                                               : Part::Whole;
  if (part != Part::Whole) {
    NextToken(in);
    ExpectToken(in, '(', 177);
  }
  Argument argument = reference ? ReferenceArgument(in) : ValueArgument(in);
  if (part != Part::Whole) ExpectToken(in, ')', 1);
  return {at, part, std::move(argument)};
}

// A polynomial variable written as itself (error 282 otherwise): its level.
int ReadVariable(TextInput& in) {
  const Token at = CurrentToken;
  Value v = ExpressionArgument(in);
  int level = 0;
  if (!ValueIsVariable(*v, level)) ReportErrorAt(at, 282);
  return level;
}

// A variable given as itself or by its level 1..PolyVarCount (error 273 otherwise): its level.
int ReadLevel(TextInput& in) {
  const Token at = CurrentToken;
  Value v = EvalUnreduced(in, ExpressionArgument);
  int level = 0;
  if (!v->isNumber) {
    if (!ValueIsVariable(*v, level)) ReportErrorAt(at, 273);
    return level;
  }
  int32_t k = 0;
  if (!NumToInt(*v->numerator.number, k) || k < 1 || k > PolyVarCount) ReportErrorAt(at, 273);
  return k;
}

// An exponent: a number (155 for anything else) that fits a machine integer (156).
int32_t ExponentOf(const Quoly& e, const Token& at) {
  if (!e.isNumber) ReportErrorAt(at, 155);
  int32_t value = 0;
  if (!NumToInt(*e.numerator.number, value)) ReportErrorAt(at, 156);
  return value;
}

Value ReadUnreduced(TextInput& in) { return EvalUnreduced(in, ExpressionArgument); }

// { ',' e }: the exponents of levels 1, 2, ...; or ',' x ',' k: the exponent k of the variable x.
void ReadCoefficientExponents(TextInput& in, MonomialExponents& m) {
  for (int level = 1; Is(','); ++level) {
    NextToken(in);
    const Token at = CurrentToken;
    Value e = ReadUnreduced(in);
    if (level == 1 && !e->isNumber && !e->isRational) {
      int variable = 0;
      if (!ValueIsVariable(*e, variable)) ReportErrorAt(at, 315);
      ExpectToken(in, ',', 202);
      const Token exponentAt = CurrentToken;
      m.Set(variable, ExponentOf(*ReadUnreduced(in), exponentAt));
      return;
    }
    m.Set(level, ExponentOf(*e, at));
  }
}

// A monomial: a number (the monomial 1) or a single term without denominator (error 307); its
// variables are named in m (with `onlyNew`, those not yet named, with exponent 0).
void ReadMonomial(TextInput& in, MonomialExponents& m, bool onlyNew) {
  const Token at = CurrentToken;
  Value v = ExpressionArgument(in);
  if (v->isNumber) return;
  if (v->denominator != nullptr || !IsMonomial(v->numerator.poly)) ReportErrorAt(at, 307);
  m.SetFromTerm(v->numerator.poly, onlyNew);
}

// ---- Comparison ---------------------------------------------------------------------------------

// A number, or a polynomial that is not a constant: a constant polynomial is seen as its number.
struct PartView {
  const Number* number = nullptr;
  const PolyNode* poly = nullptr;
};

PartView ViewOf(const PolyNode* p) {
  return IsConstant(p) ? PartView{p->coefficient.number, nullptr} : PartView{nullptr, p};
}
PartView NumberView(const Number& n) { return {&n, nullptr}; }

// What one side of a comparison holds: a value as numerator over denominator, or one part of it
// over 1. A missing denominator is 1.
struct ComparedSide {
  PartView top;
  PartView bottom = NumberView(NumOne);
  bool missingPart = false;  // the denominator of a value that has none
};

ComparedSide SideOf(const Quoly& q, Part part) {
  ComparedSide side;
  const PolyNode* denominator = q.isNumber ? nullptr : q.denominator;
  if (part == Part::Denominator) {
    side.missingPart = denominator == nullptr;
    side.top = side.missingPart ? NumberView(NumOne) : ViewOf(denominator);
    return side;
  }
  side.top = q.isNumber ? NumberView(*q.numerator.number) : ViewOf(q.numerator.poly);
  if (part == Part::Whole && denominator != nullptr) side.bottom = ViewOf(denominator);
  return side;
}

bool ViewsEqual(const PartView& a, const PartView& b, bool negated) {
  if (a.number != nullptr && b.number != nullptr) {
    return negated ? NumEqualNeg(*a.number, *b.number) : NumEqual(*a.number, *b.number);
  }
  if (a.poly != nullptr && b.poly != nullptr) return negated ? PolyEqualNeg(a.poly, b.poly) : PolyEqual(a.poly, b.poly);
  return false;
}

// ---- Sizes and levels ---------------------------------------------------------------------------

int32_t BitSize(const Number& n) {
  if (WordMode) {
    const uint32_t magnitude = n.word < 0 ? 0u - static_cast<uint32_t>(n.word) : static_cast<uint32_t>(n.word);
    return std::bit_width(magnitude);
  }
  const int32_t top = n.digits[n.count - 1];
  return kDigitBits * (n.count - 1) + std::bit_width(static_cast<uint32_t>(top < 0 ? -top : top));
}

// The newest main variable and the deepest level among a value's polynomials; 0 for constants.
struct LevelRange {
  int newest = 0;
  int deepest = 0;
};

LevelRange LevelsOf(const PolyParts& parts) {
  LevelRange range;
  for (const PolyNode* p : {parts.numerator, parts.denominator}) {
    if (p == nullptr || IsConstant(p)) continue;
    const int main = MainLevel(p);
    range.newest = range.newest == 0 ? main : std::min(range.newest, main);
    range.deepest = std::max(range.deepest, PolyDepth(p));
  }
  return range;
}

// ---- Changes of level ---------------------------------------------------------------------------

// Every polynomial part of q (not a constant) gets n wrappers: each variable becomes the one n
// levels older. The levels q spans plus n must exist (error 277).
void ShiftTowardsOlder(Quoly& q, int32_t n, bool fits) {
  const PolyParts parts(q);
  int spanned = PolyDepth(parts.numerator);
  if (parts.denominator != nullptr) spanned = std::max(spanned, PolyDepth(parts.denominator));
  if (!fits || int64_t{spanned} + n > PolyVarCount) ReportError(277);
  if (q.isNumber) return;
  for (PolyNode** part : {&q.numerator.poly, &q.denominator}) {
    if (!NeedsWrapper(*part)) continue;
    for (int32_t k = 0; k < n; ++k) WrapForNewVariable(*part, TakePolyNode());
  }
}

// The first n wrappers of every polynomial part of q are removed: each variable becomes the one n
// levels newer. Those levels must be unused (error 275).
void ShiftTowardsNewer(Quoly& q, int32_t n) {
  if (q.isNumber) return;
  for (const PolyNode* part : {q.numerator.poly, q.denominator}) {
    if (part != nullptr && !LeadingLevelsUnused(part, n)) ReportError(275);
  }
  for (PolyNode** part : {&q.numerator.poly, &q.denominator}) {
    if (!NeedsWrapper(*part)) continue;
    for (int32_t k = 0; k < n; ++k) RemoveLevel(1, *part);
  }
}

// |n|; in modular arithmetic every non-zero number is a unit, of content 1.
Value NumberContent(const Number& n) {
  if (NumEqual(n, NumZero)) return IntegerValue(0);
  if (WordMode) return IntegerValue(1);
  NumberRecord magnitude = NewNumberRecord();
  NumAbs(*magnitude, n);
  return NumberValue(std::move(magnitude));
}

// The polynomial a coefficient is taken from (a part of the value, or the value with its number
// denominator, which stays with the coefficient).
struct CoefficientSource {
  OwnedPoly one;  // a missing denominator
  const PolyNode* poly = nullptr;
  const PolyNode* denominator = nullptr;
};

void SelectSource(CoefficientSource& source, const PolyParts& parts, Part part, const Token& at) {
  source.poly = parts.numerator;
  if (part == Part::Whole) {
    RefusePolynomialDenominator(parts, at);
    source.denominator = parts.denominator;
  } else if (part == Part::Denominator) {
    if (parts.denominator == nullptr) source.one = ConstantPoly(1);
    source.poly = parts.denominator != nullptr ? parts.denominator : source.one.get();
  }
}

// p [ ',' variable-or-level ] ')': the degree-like query in the level-1 variable or the one given.
Value DegreeQuery(TextInput& in, int32_t (*degree)(const PolyNode*, int)) {
  Operand p = ReadOperand(in);
  int level = 1;
  if (Is(',')) {
    NextToken(in);
    level = ReadLevel(in);
  }
  ExpectToken(in, ')', 1);
  const PolyParts parts(p.argument.Get());
  RefusePolynomialDenominator(parts, p.at);
  return RingIntegerValue(degree(parts.numerator, level));
}

}  // namespace

void DropDenominator(Quoly& q) {
  if (q.isNumber || q.denominator == nullptr) return;
  Fraction numerator;
  numerator.numerator.reset(std::exchange(q.numerator.poly, nullptr));
  GivePoly(q.denominator);
  SetFromFraction(q, std::move(numerator));
}

// ---- Parts and comparison -----------------------------------------------------------------------

Value BuiltinNumerator(TextInput& in) {
  Operand p = SingleOperand(in);
  const Quoly& q = p.argument.Get();
  if (q.isNumber || q.denominator == nullptr) return CopyOf(q);
  return FractionValue(OwnedPoly(CopyPoly(q.numerator.poly)));
}

Value BuiltinDenominator(TextInput& in) {
  Operand p = SingleOperand(in);
  const Quoly& q = p.argument.Get();
  if (q.isNumber || q.denominator == nullptr) return IntegerValue(1);
  return FractionValue(OwnedPoly(CopyPoly(q.denominator)));
}

// '(' side ',' side ')'. Two missing denominators are not each other's negatives.
Value BuiltinEqual(TextInput& in, bool negated) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  PartArgument first = ReadPartArgument(in);
  ExpectToken(in, ',', 202);
  PartArgument second = ReadPartArgument(in);
  ExpectToken(in, ')', 1);
  const ComparedSide a = SideOf(first.argument.Get(), first.part);
  const ComparedSide b = SideOf(second.argument.Get(), second.part);
  if (negated && a.missingPart && b.missingPart) return IntegerValue(0);
  const bool equal = ViewsEqual(a.top, b.top, negated) && ViewsEqual(a.bottom, b.bottom, false);
  return IntegerValue(equal ? 1 : 0);
}

// ---- Sizes and levels ---------------------------------------------------------------------------

// A value with a denominator: the larger of the numerator's and the denominator's sizes.
Value BuiltinBitSize(TextInput& in) {
  Operand p = SingleOperand(in);
  const PolyParts parts(p.argument.Get());
  int32_t bits = LargestBitSize(parts.numerator, BitSize);
  if (parts.denominator != nullptr) bits = std::max(bits, LargestBitSize(parts.denominator, BitSize));
  return RingIntegerValue(bits);
}

Value BuiltinTermCount(TextInput& in) {
  Operand p = SingleOperand(in);
  const PolyParts parts(p.argument.Get());
  int64_t count = NumberCount(parts.numerator);
  if (parts.denominator != nullptr) count += NumberCount(parts.denominator);
  return RingIntegerValue(count);
}

Value BuiltinSpannedLevels(TextInput& in) {
  Operand p = SingleOperand(in);
  const LevelRange range = LevelsOf(PolyParts(p.argument.Get()));
  return RingIntegerValue(range.newest == 0 ? 0 : range.deepest - range.newest + 1);
}

Value BuiltinMainLevel(TextInput& in) {
  Operand p = SingleOperand(in);
  return RingIntegerValue(LevelsOf(PolyParts(p.argument.Get())).newest);
}

// The gcd of all numbers; a rational number gives its absolute value.
Value BuiltinNumericalContent(TextInput& in) {
  Operand p = SingleOperand(in);
  const Quoly& q = p.argument.Get();
  if (q.isNumber) return NumberContent(*q.numerator.number);
  if (q.isRational) {
    Value magnitude = CopyOf(q);
    Number& numerator = RationalNumerator(*magnitude);
    NumAbs(numerator, numerator);
    return magnitude;
  }
  const PolyNode* poly = PlainPolynomial(q, p.at, 196);
  if (WordMode) return IntegerValue(1);
  return NumberValue(NumContent(poly));
}

// A variable given as itself or by its level for the content: a quotient is error 196, a polynomial
// that is not a variable 282, a level outside 1..PolyVarCount 345.
int ReadContentLevel(TextInput& in) {
  const Token at = CurrentToken;
  Value v = ReadUnreduced(in);
  int level = 0;
  if (v->isRational || (!v->isNumber && v->denominator != nullptr)) ReportErrorAt(at, 196);
  if (!v->isNumber) {
    if (!ValueIsVariable(*v, level)) ReportErrorAt(at, 282);
    return level;
  }
  if (!NumToInt(*v->numerator.number, level) || level < 1 || level > PolyVarCount) ReportErrorAt(at, 345);
  return level;
}

Value BuiltinContent(TextInput& in) {
  Operand p = OpenCall(in);
  int level = 0;
  if (Is(',')) {
    NextToken(in);
    level = ReadContentLevel(in);
  }
  ExpectToken(in, ')', 1);
  const Quoly& q = p.argument.Get();
  if (q.isNumber) return NumEqual(*q.numerator.number, NumZero) ? IntegerValue(1) : NumberContent(*q.numerator.number);
  if (q.isRational) {
    Value magnitude = CopyOf(q);
    Number& numerator = RationalNumerator(*magnitude);
    NumAbs(numerator, numerator);
    return magnitude;
  }
  PlainPolynomial(q, p.at, 196);
  return PolynomialContent(q, level);
}

// ---- Leading parts ------------------------------------------------------------------------------

Value BuiltinLeadingNumber(TextInput& in) {
  Operand p = SingleOperand(in);
  const Quoly& q = p.argument.Get();
  const PolyNode* poly = PlainPolynomial(q, p.at, 186);
  if (poly == nullptr) return CopyOf(q);
  return NumberValue(CopyNumberRecord(LeadingNumber(poly)));
}

// The leading coefficient followed down to the field levels: a field element, or the leading
// number when no field level is reached.
Value BuiltinFieldLeadingCoefficient(TextInput& in) {
  Operand p = SingleOperand(in);
  const Quoly& q = p.argument.Get();
  const PolyNode* poly = PlainPolynomial(q, p.at, 186);
  if (poly == nullptr) return CopyOf(q);
  for (int level = 1; !poly->isNumber; poly = poly->coefficient.poly, ++level) {
    if (!IsFieldLevel(level)) continue;
    PolyNode* element = CopyPoly(poly);
    for (int k = 1; k < level; ++k) element = WrapOnce(element);
    return FractionValue(OwnedPoly(element));
  }
  return NumberValue(CopyNumberRecord(*poly->coefficient.number));
}

Value BuiltinLeadingCoefficient(TextInput& in) {
  Operand p = SingleOperand(in);
  const Quoly& q = p.argument.Get();
  const PolyNode* poly = PlainPolynomial(q, p.at, 186);
  if (poly == nullptr) return CopyOf(q);
  return FractionValue(OwnedPoly(MainLeadingCoefficient(poly)));
}

// '(' p [ ',' variable ] ')': the first term at every level down to the variable's.
Value BuiltinLeadingMonomial(TextInput& in) {
  Operand p = OpenCall(in);
  int levels = kEveryLevel;
  if (Is(',')) {
    NextToken(in);
    levels = ReadVariable(in);
  }
  ExpectToken(in, ')', 1);
  const Quoly& q = p.argument.Get();
  const PolyNode* poly = PlainPolynomial(q, p.at, 196);
  if (poly == nullptr) return CopyOf(q);
  return FractionValue(OwnedPoly(LeadingTermDownTo(poly, levels)));
}

// "*34" factor
Value LeadingTermForm(TextInput& in) {
  NextToken(in);
  const Token at = CurrentToken;
  Value v = EvalFactor(in);
  if (v->isNumber) return v;
  const PolyParts parts(*v);
  RefusePolynomialDenominator(parts, at);
  return FractionValue(OwnedPoly(LeadingTermDownTo(parts.numerator, MainLevel(parts.numerator))), parts.denominator);
}

// ---- Coefficients and monomials -----------------------------------------------------------------

// '(' p ',' m [ ',' n ] ')'
Value BuiltinMonomialCoefficient(TextInput& in) {
  Operand p = OpenCall(in);
  ExpectToken(in, ',', 192);
  MonomialExponents m;
  ReadMonomial(in, m, false);
  if (Is(',')) {
    NextToken(in);
    ReadMonomial(in, m, true);
  }
  ExpectToken(in, ')', 1);
  const PolyParts parts(p.argument.Get());
  RefusePolynomialDenominator(parts, p.at);
  return FractionValue(OwnedPoly(MonomialCoefficient(parts.numerator, m)), parts.denominator);
}

// '(' p ',' m ')'
Value BuiltinDivisibleTerms(TextInput& in) {
  Operand p = OpenCall(in);
  ExpectToken(in, ',', 202);
  const Token monomialAt = CurrentToken;
  MonomialExponents m;
  ReadMonomial(in, m, false);
  if (Is(',')) ReportError(320);
  ExpectToken(in, ')', 1);
  if (m.HasNegative()) ReportErrorAt(monomialAt, 321);
  const PolyParts parts(p.argument.Get());
  RefusePolynomialDenominator(parts, p.at);
  return FractionValue(OwnedPoly(DivisibleTermsQuotient(parts.numerator, m)), parts.denominator);
}

// "*5" '(' [ '^' ] [ Numer '(' | Denom '(' ] p [ ')' ] { ',' e } ')'. Without exponents: the
// coefficient of the highest power of the level-1 variable.
Value CoefficientForm(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 154);
  PartArgument p = ReadPartArgument(in);
  MonomialExponents m;
  const bool exponentsGiven = Is(',');
  ReadCoefficientExponents(in, m);
  ExpectToken(in, ')', 1);
  const PolyParts parts(p.argument.Get());
  CoefficientSource source;
  SelectSource(source, parts, p.part, p.at);
  if (!exponentsGiven) m.Set(1, DegreeAtLevel(source.poly, 1));
  return FractionValue(OwnedPoly(MonomialCoefficient(source.poly, m)), source.denominator);
}

// "*4" '(' p [ ',' v ] ')'; an array is error 276.
Value LowestExponentForm(TextInput& in) {
  NextToken(in);
  if (Is('[')) ReportError(276);
  ExpectToken(in, '(', 177);
  if (Is('[')) ReportError(276);
  return DegreeQuery(in, LowestExponentAtLevel);
}

// "*9" '(' p [ ',' v ] ')'; '[' name ']' is the number of elements of an array.
Value DegreeForm(TextInput& in) {
  NextToken(in);
  if (Is('[')) return ElementCountForm(in);
  ExpectToken(in, '(', 177);
  return DegreeQuery(in, DegreeAtLevel);
}

// ---- Calculus and levels ------------------------------------------------------------------------

// '(' p ',' variable ',' n ')'
Value BuiltinDerivative(TextInput& in) {
  Operand p = OpenCall(in);
  ExpectToken(in, ',', 202);
  const int level = ReadVariable(in);
  ExpectToken(in, ',', 202);
  const Token orderAt = CurrentToken;
  int32_t n = 0;
  const bool fits = ReadCount(in, n);
  ExpectToken(in, ')', 1);
  if (n < 0) ReportErrorAt(orderAt, 283);
  if (!fits) ReportErrorAt(orderAt, 156);
  const Quoly& q = p.argument.Get();
  if (n == 0) return CopyOf(q);
  const PolyParts parts(q);
  if (parts.denominator == nullptr || !UsesLevel(parts.denominator, level)) {
    return FractionValue(OwnedPoly(DerivativeAtLevel(parts.numerator, level, n)), parts.denominator);
  }
  Value derivative = CopyOf(q);
  auto once = [](const PolyNode* x, int at) { return DerivativeAtLevel(x, at, 1); };
  for (int32_t k = 0; k < n; ++k) QuolyDerivative(*derivative, once, level);
  return derivative;
}

// '(' p [ ',' n ] ')', n >= 0 (error 273), 1 when not given.
Value BuiltinShiftLevels(TextInput& in, bool towardsOlder) {
  Operand p = OpenCall(in);
  int32_t n = 1;
  bool fits = true;
  if (Is(',')) {
    NextToken(in);
    const Token countAt = CurrentToken;
    fits = ReadCount(in, n);
    if (n < 0) ReportErrorAt(countAt, 273);
  }
  ExpectToken(in, ')', 1);
  Value shifted = CopyOf(p.argument.Get());
  if (towardsOlder) {
    ShiftTowardsOlder(*shifted, n, fits);
  } else {
    ShiftTowardsNewer(*shifted, n);
  }
  return shifted;
}

// '(' name ')': the variable's value loses its denominator in place; the value is 0. An array,
// '[' name ']', has it done to every element.
Value BuiltinDropDenominator(TextInput& in) {
  NextToken(in);
  if (Is('[')) return DropArrayDenominators(in, false);
  ExpectToken(in, '(', 177);
  if (Is('[')) return DropArrayDenominators(in, true);
  const Target target = ReadTarget(in, 316);
  ExpectToken(in, ')', 1);
  if (target.IsElement()) {
    Value value = target.Take(0);
    DropDenominator(*value);
    target.Store(std::move(value));
    return IntegerValue(0);
  }
  const Token& name = target.Name();
  ScalarVariable* variable = LookupVariable(name);
  if (variable == nullptr) {
    ReportErrorOrWarningAt(name, 19);
  } else {
    DropDenominator(UsableValue(*variable));
  }
  return IntegerValue(0);
}

Value VariableForm(TextInput& in) {
  NextToken(in);
  const Token argument = CurrentToken;
  const Value k = EvalUnreduced(in, EvalFactor);
  if (!k->isNumber) ReportErrorAt(argument, 227);
  int32_t level = 0;
  if (!NumToInt(*k->numerator.number, level) || level < 1 || level > PolyVarCount) ReportErrorAt(argument, 278);
  return PolyVariableValue(level);
}

// ---- Setting a coefficient -------------------------------------------------------------------------

namespace {

// { ',' e }: the exponents of levels 1, 2, ... of the term to set; negative ones only with Laurent
// polynomials (error 166).
ExponentVector ReadTermExponents(TextInput& in, int& count) {
  ExponentVector exponents(PolyVarCount + 1, 0);
  for (count = 0; Is(','); ) {
    NextToken(in);
    const Token at = CurrentToken;
    Value e = ReadUnreduced(in);
    const int32_t exponent = ExponentOf(*e, at);
    if (exponent < 0 && !LaurentPolys) ReportErrorAt(at, 166);
    if (++count <= PolyVarCount) exponents[count] = exponent;
  }
  return exponents;
}

// p with the coefficient of the monomial x^exponents (levels 1..count) replaced by c.
OwnedPoly WithCoefficient(const PolyNode* p, const ExponentVector& exponents, int count, const PolyNode* c) {
  MonomialExponents m;
  for (int level = 1; level <= count && level <= PolyVarCount; ++level) m.Set(level, static_cast<int32_t>(exponents[level]));
  OwnedPoly old(MonomialCoefficient(p, m));
  PolyNode* change = nullptr;
  PolySub(change, old.get(), c);
  OwnedPoly delta(change);
  OwnedPoly term(ShiftByMonomial(delta.get(), exponents));
  PolyNode* sum = nullptr;
  PolyAdd(sum, p, term.get());
  return OwnedPoly(sum);
}

void WarnVanishedDenominator(const Token& name, bool isElement) {
  WriteLine(" Warning. A quoly denominator has become 0 due to Coef.");
  WriteLine(std::string(isElement ? "   An array named " : "   A variable named ") + std::string(name.View()) +
            " was involved, and set to 0.");
}

// The variable or array element whose coefficient is set, looked up again whenever it is used:
// the expressions read after it may have cancelled or moved it.
class CoefficientTarget {
 public:
  // target -> name [ '[' indices ']' ], CurrentToken on the name (a lowercase name, error 157).
  explicit CoefficientTarget(TextInput& in) : name_(CurrentToken) {
    if (!IsLowercaseName(name_)) ReportError(157);
    if (LookupVariable(name_) == nullptr && FindArray(name_.View()) == nullptr) ReportError(19);
    NextToken(in);
    if (Is('[')) {
      element_ = ReadElement(in, name_);
    } else {
      Variable();
    }
  }

  const Token& Name() const { return name_; }
  bool IsElement() const { return element_.has_value(); }
  // An element that was never set holds no value at all.
  bool IsEmpty() const {
    if (!IsElement()) return false;
    const ArrayRecord& array = ArrayOf(*element_);
    return !array.IsSparse() && DenseElement(array, element_->row - 1, element_->column - 1) == nullptr;
  }
  const Quoly& Current() const { return IsElement() ? ElementValue(*element_) : UsableValue(Variable()); }
  // The value to change in place; an absent sparse entry is created for it.
  Quoly& InPlace() const { return IsElement() ? ElementInPlace(*element_) : UsableValue(Variable()); }
  // After the change: a sparse entry that became 0 leaves its row.
  void Settle() const {
    if (IsElement()) DropZeroEntry(*element_);
  }

 private:
  ScalarVariable& Variable() const {
    ScalarVariable* variable = LookupVariable(name_);
    if (variable == nullptr) ReportErrorAt(name_, 19);
    return *variable;
  }

  Token name_;
  std::optional<ElementReference> element_;
};

}  // namespace

// '(' [ Numer '(' | Denom '(' ] target [ ')' ] { ',' e } ')' ':' '=' c, the target a variable or
// an array element, looked up again once c is known.
Value BuiltinSetCoefficient(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 154);
  const Part part = CurrentToken.Is("Numer") ? Part::Numerator : CurrentToken.Is("Denom") ? Part::Denominator : Part::Whole;
  if (part != Part::Whole) {
    NextToken(in);
    ExpectToken(in, '(', 177);
  }
  const CoefficientTarget target(in);
  if (part != Part::Whole) ExpectToken(in, ')', 1);
  int count = 0;
  const ExponentVector exponents = ReadTermExponents(in, count);
  ExpectToken(in, ')', 1);
  if (!Is(':')) ReportError(152);
  NextToken(in);
  if (!Is('=')) ReportError(4);
  NextToken(in);
  const Token valueAt = CurrentToken;
  Value c = ExpressionArgument(in);
  const PolyParts coefficient(*c);
  if (coefficient.denominator != nullptr || !LeadingLevelsUnused(coefficient.numerator, count)) ReportErrorAt(valueAt, 158);

  if (part != Part::Whole && target.IsEmpty()) ReportErrorAt(target.Name(), 167);
  const Quoly& current = target.Current();
  if (part != Part::Whole && current.isNumber) ReportErrorAt(target.Name(), 67);
  if (part == Part::Whole && !current.isNumber && current.denominator != nullptr) ReportErrorAt(target.Name(), 185);
  Fraction f = ToFraction(current);
  OwnedPoly& changed = part == Part::Denominator ? f.denominator : f.numerator;
  if (changed == nullptr) changed = ConstantPoly(1);
  changed = WithCoefficient(changed.get(), exponents, count, coefficient.numerator);
  Quoly& value = target.InPlace();
  if (part == Part::Denominator && PolyIsZero(f.denominator.get())) {
    WarnVanishedDenominator(target.Name(), target.IsElement());
    SetValueToInteger(value, 0);
  } else {
    SetFromFraction(value, std::move(f));
  }
  Value result = CopyOf(value);
  target.Settle();
  return result;
}

}  // namespace zandrel
