/*
 * Evaluates expressions by recursive descent: EvalExpression folds "+" and "-" over terms,
 * ContinueTerm folds "*", "/", "\", "|" and implicit products over powers, EvalPower handles the
 * "*" move prefix, and EvalFactor reads one primary and then its postfix operators. Primary
 * dispatches on the first character of CurrentToken, and each reader leaves CurrentToken on the
 * token after what it read. File-level counters bound the nesting of factors (NestingGuard) and
 * count statements evaluated as factors (InsideExpression); the Suspend and Resume functions zero
 * them and later restore them around a nested command level. UnreducedScope turns ModularRing off
 * for one sub-evaluation and counts in UnreducedNesting how many such scopes actually turned it
 * off.
 */
#include "language/eval.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "language/array_elements.h"
#include "language/array_expr.h"
#include "language/array_result.h"
#include "language/builtin_args.h"
#include "language/builtins.h"
#include "language/control.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "numbers/integer/local_number.h"
#include "numbers/integer/truncated_division.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/tables/factorial.h"
#include "poly/poly_divide.h"
#include "poly/poly_vars.h"
#include "value/powers.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"
#include "value/rational.h"
#include "value/substitute.h"

namespace zandrel {

namespace {

// Once more than this many factors are being read at the same time, NestingGuard reports error 9.
constexpr int kMaxNesting = 10000;
int nestingDepth = 0;
int statementFactorDepth = 0;  // statements being evaluated as factors of an expression
bool statementStart = false;   // no primary of the statement's expression has been read yet
bool primaryLeads = false;     // the primary being read is the first of its statement

bool Is(char c) { return CurrentToken.IsChar(c); }

// Consumes the expected one-character token, or reports `error` on what stands there.
void Expect(TextInput& in, char c, int error) {
  if (!Is(c)) ReportError(error);
  NextToken(in);
}

Value Zero() { return IntegerValue(0); }

// Only values flagged isNumber count, so a rational or a polynomial is not whole.
bool IsWholeNumber(const Quoly& q) { return q.isNumber; }

// ---------------------------------------------------------------------------------------------
// Numbers in the text.

// d / 10^k for the k digits after a decimal point.
Value DecimalFraction(TextInput& in) {
  // Decimal fractions are refused with error 235 while ModularRing or WordMode is set, and error
  // 342 is reported unless a digit follows the point.
  if (ModularRing || WordMode) ReportError(235);
  if (!IsDigit(CurrentToken.First())) ReportError(342);
  LocalNumber digits, scale;
  // For ".25": count is 2, digits is 25 and scale becomes 10^2 = 100, so the value is 25 divided
  // by 100.
  const int count = ReadConstant(in, digits);  // the number of digits read
  NumSetInt(scale, 10);
  NumPowerWord(count, scale);
  Value fraction(TakeQuoly());
  IntDivInt(*fraction, digits, scale);
  return fraction;
}

// constant -> digits [ '.' digits ] | '.' digits
Value Constant(TextInput& in) {
  // Starting from 0 lets ".5" stand alone; for "3.5" the whole part 3 is read first and 5/10 is
  // added to it.
  Value value = IntegerValue(0);
  if (IsDigit(CurrentToken.First())) ReadConstant(in, *value->numerator.number);
  if (Is('.')) {
    NextToken(in);
    Value fraction = DecimalFraction(in);
    QuolyAdd(*value, *fraction);
  }
  return value;
}

// character -> "'" c "'"
Value CharacterCode(TextInput& in) {
  bool endOfLine = false;
  Token character;
  // Raw reads take the quoted character as it stands, without ordinary tokenising; the second raw
  // read must be the closing quote, or error 109 is reported.
  ReadRawToken(endOfLine, CodeCursor, character, in);
  ReadRawToken(endOfLine, CodeCursor, CurrentToken, in);
  if (!Is('\'')) ReportError(109);
  NextToken(in);
  // The cast keeps the code in 0..255 even for characters with the high bit set.
  return IntegerValue(static_cast<unsigned char>(character.First()));
}

// ---------------------------------------------------------------------------------------------
// Names.

Value VariableValue(TextInput& in) {
  // "if", "while" and "for" begin a control statement, whose value becomes the factor.
  if (IsControlKeyword(CurrentToken)) return RunControlStatement(in);
  const Token name = CurrentToken;
  NextToken(in);
  // A "[" after the name selects an array element, and a copy of that element is returned.
  if (Is('[')) return CopyOfElement(ReadElement(in, name));
  if (IsPolyVarName(name.View())) return PolyVariableValue(FindPolyVar(name.View()));
  return ValueOfVariable(name);
}

// A statement used as a factor: its value.
Value StatementValue(TextInput& in) {
  // Restores the depth it found, also when a nested level below reset it and an error unwinds.
  struct FactorScope {
    // While the statement runs, InsideExpression reports true because this depth is above zero.
    const int saved = statementFactorDepth++;
    ~FactorScope() { statementFactorDepth = saved; }
  } factor;
  Value result = ExecuteStatement(in);
  // A statement that yields no value counts as 0 in the expression.
  return result != nullptr ? std::move(result) : Zero();
}

Value Negated(TextInput& in) {
  NextToken(in);
  Value value = EvalFactor(in);
  QuolyNegate(*value);
  return value;
}

// '_' factor: the factor with modular reduction off.
Value Unreduced(TextInput& in) {
  NextToken(in);
  return EvalUnreduced(in, EvalFactor);
}

// '|' factor '|'
Value Absolute(TextInput& in) {
  NextToken(in);
  Value value = EvalFactor(in);
  Expect(in, '|', 63);
  AbsoluteValue(*value);
  return value;
}

// '$' factor: the floor of a rational number.
Value Floor(TextInput& in) {
  NextToken(in);
  Value value = EvalFactor(in);
  FloorValue(*value);
  return value;
}

// '(' expression ')'
Value Parenthesised(TextInput& in) {
  NextToken(in);
  Value value = EvalExpression(in);
  Expect(in, ')', 1);
  return value;
}

Value PreviousValue(TextInput& in) {
  NextToken(in);
  if (CurrentToken.Is("F")) return RerunControlStatement(in);
  if (Is('[')) return ArrayResultElementValue(in);
  return Value(CopyValue(*PreviousResult));
}

Value Primary(TextInput& in) {
  // Records whether this is the statement's first primary, then clears the flag so that later
  // primaries are not taken as leading.
  primaryLeads = std::exchange(statementStart, false);
  const char c = CurrentToken.First();
  if (IsDigit(c) || Is('.')) return Constant(in);
  if (IsLowercaseName(CurrentToken)) return VariableValue(in);
  if (IsUppercaseName(CurrentToken)) return EvalUppercaseName(in);
  if (CurrentToken.length != 1) ReportError(2);  // " to" and " by" of a loop header
  switch (c) {
    case '\'':
      return CharacterCode(in);
    case '(':
      return Parenthesised(in);
    case '-':
      return Negated(in);
    case '_':
      return Unreduced(in);
    case '|':
      return Absolute(in);
    case '$':
      return Floor(in);
    case '<':
      return PreviousValue(in);
    case '!':
    case '&':
    case '?':
    case '@':
      return StatementValue(in);
    // Runs the control statement last typed again, as "<F" does.
    case kRerunCode:
      return RerunControlStatement(in);
    case '%':
      return CopyOfElement(ReadNumberedElement(in));
    default:
      ReportError(2);
  }
}

// ---------------------------------------------------------------------------------------------
// Operators.

// The substitutions after "#(" when its first token is a polynomial variable v: "v = expression"
// { "," name "=" expression } ")" (":=" also), or else a parenthesised expression that begins
// with v, whose value then replaces the level-1 variable. Values are all evaluated before any
// substitution.
void ReadSubstitutionList(TextInput& in, Substitutions& substitutions) {
  for (;;) {
    const Token name = CurrentToken;
    const int level = FindPolyVar(name.View());
    NextToken(in);
    // Without "=" or ":" after the first name, the parenthesis held an expression that begins with
    // that variable; it is read in full, postfix, term and sum levels included, and substituted
    // for level 1.
    if (!Is('=') && !Is(':') && substitutions.empty()) {
      Value v = ApplyPostfix(in, PolyVariableValue(level));
      v = ContinueExpression(in, ContinueTerm(in, std::move(v)));
      ExpectToken(in, ')', 150);
      substitutions.emplace_back(1, ApplyPostfix(in, std::move(v)));
      return;
    }
    // A later name that FindPolyVar gives level 0 is reported with error 160.
    if (level == 0) ReportErrorAt(name, 160);
    if (Is(':')) NextToken(in);
    ExpectToken(in, '=', 4);
    substitutions.emplace_back(level, EvalExpression(in));
    if (!Is(',')) break;
    NextToken(in);
  }
  ExpectToken(in, ')', 150);
}

// "#" and "[": the value at a matrix, kept as the statement's array result; the other postfix
// operators do not apply to that value any more.
bool HashOperator(TextInput& in, Quoly& value) {
  NextToken(in);
  if (Is('[')) {
    EvalPolynomialAtMatrix(in, value);
    // Returning false stops ApplyPostfix, so no further postfix operator acts on the matrix
    // result.
    return false;
  }
  ApplySubstitutions(ReadSubstitutions(in), value);
  return true;
}

void Power(TextInput& in, Value& value) {
  const Token caret = CurrentToken;
  NextToken(in);
  // Because the exponent is read at power level, "a^b^c" groups as a^(b^c); reading it unreduced
  // keeps it from being taken modulo the modulus.
  Value exponent = EvalUnreduced(in, EvalPower);
  // The error is reported at the caret rather than at the exponent.
  if (!IsWholeNumber(*exponent)) ReportErrorAt(caret, 116);
  PowerOperator(*exponent, *value);
}

void FactorialOperator(TextInput& in, Value& value) {
  if (!IsWholeNumber(*value)) ReportError(130);
  Number& n = *value->numerator.number;
  // In word mode the sign is tested on the word field itself.
  if (WordMode ? n.word < 0 : NumLess(n, NumZero)) ReportError(108);  // words made with "_" too
  Factorial(n);
  NextToken(in);
}

// Division of two values; a zero divisor leaves 0 when a nested level goes on.
void Divide(Value& left, const Value& right, const Token& divisor) {
  // Error or warning 22 at the divisor; when reporting returns, the quotient becomes 0.
  if (QuolyIsZero(*right)) {
    ReportErrorOrWarningAt(divisor, 22);
    left = Zero();
    return;
  }
  QuolyDiv(*left, *left, *right);
}

// The truncating quotient ('\') or the remainder ('|') of two whole numbers.
// The quotient ('\\') or remainder ('|') of two polynomials, or of a polynomial and a number, by
// the division with remainder in the polynomial variables.
void PolynomialDivision(char op, Value& left, const Value& right, const Token& divisor) {
  // Both operands must have no denominator, otherwise error 210 is reported.
  if (left->denominator != nullptr || right->denominator != nullptr) ReportErrorAt(divisor, 210);
  if (QuolyIsZero(*right)) {
    ReportErrorOrWarningAt(divisor, 22);
    left = Zero();
    return;
  }
  const FractionView n(*left), m(*right);
  PolyNode* out = nullptr;
  // PolyQuoRem takes the divisor's numerator before the dividend's, and writes the quotient or
  // remainder, as op selects, into out.
  PolyQuoRem(op, PolyVarList, out, m.numerator, n.numerator);
  Fraction result;
  result.numerator.reset(out);
  SetFromFraction(*left, std::move(result));
}

void IntegerDivision(char op, Value& left, const Value& right, const Token& divisor) {
  // When either side is not a whole number, the division is done on polynomials instead.
  if (!IsWholeNumber(*left) || !IsWholeNumber(*right)) return PolynomialDivision(op, left, right, divisor);
  // Words are divided as words: a multiple of the modulus made with "_" is a proper divisor.
  const Number& v = *right->numerator.number;
  if (NumEqual(v, NumZero)) {
    ReportErrorOrWarningAt(divisor, 22);
    left = Zero();
    return;
  }
  NumberRecord quotient = NewNumberRecord();
  NumberRecord remainder = NewNumberRecord();
  // TruncatedDivMod takes remainder, quotient, divisor and dividend in that order; -7 by 2 gives a
  // quotient of -3 and a remainder of -1.
  TruncatedDivMod(*remainder, *quotient, v, *left->numerator.number);
  if (op == '\\') {
    left = NumberValue(std::move(quotient));
    return;
  }
  // With NonNegativeMod set, a negative remainder is passed to LiftRemainder together with the
  // quotient and divisor; only the remainder is returned.
  if (NonNegativeMod && NumLess(*remainder, NumZero)) LiftRemainder(*remainder, *quotient, v);
  left = NumberValue(std::move(remainder));
}

}  // namespace

NestingGuard::NestingGuard() {
  // The depth is reset before the error is reported, and the destructor decrements only while it
  // is above zero, so the guards that unwind afterwards cannot drive it negative.
  if (++nestingDepth > kMaxNesting) {
    nestingDepth = 0;
    ReportError(9);
  }
}

NestingGuard::~NestingGuard() {
  if (nestingDepth > 0) --nestingDepth;
}

bool InsideExpression() { return statementFactorDepth > 0; }

Value PolyVariableValue(int level) {
  Value value(TakeQuoly());
  MakeVariableValue(level, *value);
  return value;
}

Substitutions ReadSubstitutions(TextInput& in) {
  Substitutions substitutions;
  if (!Is('(')) {
    substitutions.emplace_back(1, EvalFactor(in));
    return substitutions;
  }
  NextToken(in);
  if (IsPolyVarName(CurrentToken.View())) {
    ReadSubstitutionList(in, substitutions);
    return substitutions;
  }
  Value v = EvalExpression(in);
  ExpectToken(in, ')', 150);
  substitutions.emplace_back(1, ApplyPostfix(in, std::move(v)));
  return substitutions;
}

void ApplySubstitutions(const Substitutions& substitutions, Quoly& value) {
  for (const auto& [level, v] : substitutions) Substitute(level, *v, value);
}

void FloorValue(Quoly& value) {
  // Floor is refused with error 62 in word mode without a modular ring; values that are not
  // rational are left as they are.
  if (WordMode && !ModularRing) ReportError(62);
  if (!value.isRational) return;
  LocalNumber remainder;
  NumberRecord quotient = NewNumberRecord();
  NumDivMod(remainder, *quotient, RationalDenominator(value), RationalNumerator(value));
  // A negative remainder lowers the quotient by one: -7/2, giving a quotient of -3 and a remainder
  // of -1, becomes -4.
  if (NumLess(remainder, NumZero)) NumAddTo(NumMinusOne, *quotient);
  SetValueToNumber(value, std::move(quotient));
}

// Returns the current depth and sets it to 0, so a nested level starts counting afresh until
// ResumeNestingDepth restores it.
int SuspendNestingDepth() { return std::exchange(nestingDepth, 0); }

void ResumeNestingDepth(int depth) { nestingDepth = depth; }

int SuspendExpressionDepth() { return std::exchange(statementFactorDepth, 0); }

void ResumeExpressionDepth(int depth) { statementFactorDepth = depth; }

void ResetEvaluator() {
  nestingDepth = 0;
  statementFactorDepth = 0;
  UnreducedNesting = 0;
}

int UnreducedNesting = 0;

UnreducedScope::UnreducedScope() : saved_(ModularRing) {
  // Only a scope that actually found ModularRing on is counted, so UnreducedNesting tells how many
  // active scopes have turned reduction off.
  if (saved_) ++UnreducedNesting;
  ModularRing = false;
}

UnreducedScope::~UnreducedScope() {
  if (saved_) --UnreducedNesting;
  ModularRing = saved_;
}

bool IsLowercaseName(const Token& token) {
  const char c = token.First();
  return c >= 'a' && c <= 'z';
}

bool IsUppercaseName(const Token& token) {
  const char c = token.First();
  return c >= 'A' && c <= 'Z';
}

bool IsControlKeyword(const Token& token) {
  return token.Is("if") || token.Is("while") || token.Is("for");
}

Value ValueOfVariable(const Token& name) {
  ScalarVariable* variable = LookupVariable(name);
  if (variable == nullptr) {
    // An unknown name followed by ":" is created with the value 0; any other unknown name gets
    // error or warning 19. Both cases yield 0.
    if (Is(':')) {
      CreateVariable(name, IntegerValue(0));
    } else {
      ReportErrorOrWarningAt(name, 19);
    }
    return Zero();
  }
  // An array parameter read as a scalar prints a two-line warning and yields 0.
  if (variable->value->isArrayParameter) {
    WriteText("Warning. ");
    WriteText(name.View());
    WriteText(" is an array parameter used as a scalar.");
    WriteLineEnd();
    WriteText("  Value 0 used for ");
    WriteText(name.View());
    WriteText(".");
    WriteLineEnd();
    return Zero();
  }
  return Value(CopyValue(UsableValue(*variable)));
}

Value EvalAnswer(TextInput& in, std::string_view prompt) {
  // Without console input, the answer is read from the current input, with no prompt.
  if (!ConsoleInput) return EvalUnreduced(in, EvalExpression);
  WriteText(prompt);
  FlushOutput();
  // The answer is read from the console for the lifetime of this scope, and it is evaluated with
  // modular reduction off.
  ConsoleAnswerScope answer;
  TextInput& console = TextInput::Console();
  NextToken(console);
  return EvalUnreduced(console, EvalExpression);
}

Value EvalUnreduced(TextInput& in, Value (*level)(TextInput&)) {
  UnreducedScope unreduced;
  return level(in);
}

Value EvalExpression(TextInput& in) { return ContinueExpression(in, EvalTerm(in)); }

Value ContinueExpression(TextInput& in, Value left) {
  // The loop folds from the left, so "5-2-1" gives (5-2)-1 = 2.
  while (Is('+') || Is('-')) {
    const bool subtract = Is('-');
    NextToken(in);
    Value right = EvalTerm(in);
    if (subtract) {
      QuolySub(*left, *right);
    } else {
      QuolyAdd(*left, *right);
    }
  }
  return left;
}

Value EvalTerm(TextInput& in) { return ContinueTerm(in, EvalPower(in)); }

Value ContinueTerm(TextInput& in, Value left) {
  for (;;) {
    const char op = CurrentToken.First();
    // A "(" or a name that is neither "and" nor "or" multiplies implicitly, as in "2x" or
    // "3(a+b)".
    const bool implicit = Is('(') || ((IsLowercaseName(CurrentToken) || IsUppercaseName(CurrentToken)) &&
                                      !CurrentToken.Is("and") && !CurrentToken.Is("or"));
    if (!implicit && !Is('*') && !Is('/') && !Is('\\') && !Is('|')) return left;
    if (!implicit) {
      NextToken(in);
      if (Is('/')) {
        if (op != '/') ReportError(340);
        NextToken(in);  // "//": the exact quotient, the same for numbers
      }
    }
    const Token rightToken = CurrentToken;
    Value right = EvalPower(in);
    if (implicit || op == '*') {
      QuolyMult(*left, *left, *right);
    } else if (op == '/') {
      Divide(left, right, rightToken);
    } else {
      IntegerDivision(op, left, right, rightToken);
    }
  }
}

// The "*" prefix moves the value of a variable or array element out, leaving 1 in its place.
Value EvalPower(TextInput& in) {
  if (!Is('*')) return EvalFactor(in);
  NextToken(in);
  // After "*" only a lowercase name may follow, otherwise error 337 is reported.
  if (!IsLowercaseName(CurrentToken)) ReportError(337);
  // Control keywords and polynomial variables cannot be moved and are evaluated as ordinary
  // factors.
  if (IsControlKeyword(CurrentToken) || IsPolyVarName(CurrentToken.View())) return EvalFactor(in);
  const Token name = CurrentToken;
  NextToken(in);
  if (Is('[')) return ApplyPostfix(in, TakeElement(ReadElement(in, name), 1));
  ScalarVariable* variable = LookupVariable(name);
  // An unknown name goes to ValueOfVariable, which creates it or reports it as usual.
  if (variable == nullptr) return ApplyPostfix(in, ValueOfVariable(name));
  UsableValue(*variable);
  // The variable's own value is taken without copying, and a new 1 is left in its place.
  Value moved(std::exchange(variable->value, NewIntegerValue(1)));
  return ApplyPostfix(in, std::move(moved));
}

Value EvalFactor(TextInput& in) {
  NestingGuard nesting;
  return ApplyPostfix(in, Primary(in));
}

bool ApplyScalarPostfix(TextInput& in, Value& value) {
  if (Is('^')) {
    Power(in, value);
  } else if (Is('!')) {
    FactorialOperator(in, value);
  } else if (Is('"')) {
    QuolyDerivative(*value);
    NextToken(in);
  } else {
    return false;
  }
  return true;
}

Value ApplyPostfix(TextInput& in, Value value) {
  // Postfix operators chain from left to right, as in "n!^2"; the loop ends at the first token
  // that is not one of them.
  for (;;) {
    if (Is('#')) {
      if (!HashOperator(in, *value)) return value;
    } else if (!ApplyScalarPostfix(in, value)) {
      return value;
    }
  }
}

// Unlike EvalFactor, no postfix operators are applied.
Value EvalPrimary(TextInput& in) {
  NestingGuard nesting;
  return Primary(in);
}

void MarkStatementStart() { statementStart = true; }

// Reports whether the last primary read led its statement, and clears that answer so it can be
// read once only.
bool PrimaryLeadsStatement() { return std::exchange(primaryLeads, false); }

// Counts as a statement being evaluated as a factor until the scope ends, when the depth found on
// entry is restored.
HeldOperandsScope::HeldOperandsScope() : saved_(statementFactorDepth++) {}
HeldOperandsScope::~HeldOperandsScope() { statementFactorDepth = saved_; }

// Takes the same path as the "|" operator, polynomial division and NonNegativeMod included.
void RemainderValue(Value& value, const Value& divisor, const Token& at) { IntegerDivision('|', value, divisor, at); }

}  // namespace zandrel
