/*
 * Parses the argument forms that built-ins share and resolves by-reference arguments and targets
 * when they are used. ValueArgument either evaluates an expression into an owned value or, after
 * '^', reads a reference through ReferenceArgument; SingleArgument and TwoArguments wrap these in
 * their parentheses and separators. Targets hold a name and an optional element position, and
 * Store or Take reach the variable or element only at that moment.
 */
#include "language/builtin_args.h"

#include <limits>

#include "language/eval.h"
#include "language/lexer.h"
#include "language/symbols.h"
#include "numbers/integer/local_number.h"
#include "numbers/ring/ground_ring.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }

bool IsPostfixOperator(const Token& token) {
  return token.IsChar('^') || token.IsChar('!') || token.IsChar('#') || token.IsChar('"');
}

}  // namespace

void ExpectToken(TextInput& in, char c, int error) {
  if (!Is(c)) ReportError(error);
  NextToken(in);
}

Value ExpressionArgument(TextInput& in) {
  if (Is('^')) ReportError(313);
  return EvalExpression(in);
}

// Checks the owned value first, then the element, then the variable; a variable gone by now
// reports 19 and caches 0 in own_, so later calls return that 0 without reporting again.
const Quoly& Argument::Get() {
  if (own_ != nullptr) return *own_;
  if (element_) return ElementValue(*element_);
  ScalarVariable* variable = LookupVariable(name_);
  if (variable != nullptr) return UsableValue(*variable);
  ReportErrorOrWarningAt(name_, 19);
  own_ = IntegerValue(0);
  return *own_;
}

// Elements of arrays and of numbered arrays are references too.
Argument ReferenceArgument(TextInput& in) {
  if (Is('<')) ReportError(243);
  if (Is('%')) return Argument(ReadNumberedElement(in));
  const Token name = CurrentToken;
  NextToken(in);
  if (Is('[')) return Argument(ReadElement(in, name));
  // A name that is not lowercase or has no variable yet reports 19 and passes an owned 0, so the
  // built-in still gets a value.
  if (!IsLowercaseName(name) || LookupVariable(name) == nullptr) {
    ReportErrorOrWarningAt(name, 19);
    return Argument(IntegerValue(0));
  }
  return Argument(name);
}

Argument ValueArgument(TextInput& in) {
  if (!Is('^')) return Argument(EvalExpression(in));
  NextToken(in);
  return ReferenceArgument(in);
}

Argument SingleArgument(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Argument argument = ValueArgument(in);
  ExpectToken(in, ')', 1);
  return argument;
}

std::pair<Argument, Argument> TwoArguments(TextInput& in) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  Argument a = ValueArgument(in);
  ExpectToken(in, ',', 202);
  Argument b = ValueArgument(in);
  ExpectToken(in, ')', 1);
  return {std::move(a), std::move(b)};
}

void Target::Store(Value value) const {
  if (element_) return StoreElement(*element_, std::move(value));
  StoreVariable(name_, std::move(value));
}

Value Target::Take(int32_t left) const {
  if (element_) return TakeElement(*element_, left);
  return Value(std::exchange(VariableNamed(name_).value, NewIntegerValue(left)));
}

Target ReadTarget(TextInput& in, int error) {
  if (!IsLowercaseName(CurrentToken) || IsControlKeyword(CurrentToken)) ReportError(error);
  const Token name = CurrentToken;
  NextToken(in);
  Target target = Is('[') ? Target(name, ReadElement(in, name)) : Target(name);
  // A postfix operator right after the name, as in "x^" or "x!", means the target was really an
  // expression, which is `error`.
  if (IsPostfixOperator(CurrentToken)) ReportError(error);
  return target;
}

bool ReadCount(TextInput& in, int32_t& value) {
  value = 0;
  const Token first = CurrentToken;
  Value count = EvalUnreduced(in, EvalExpression);
  if (!count->isNumber) ReportErrorAt(first, 227);
  const Number& n = *count->numerator.number;
  if (NumToInt(n, value)) return true;
  // A number outside int32_t is clamped by sign: 3000000000 gives INT32_MAX, -3000000000 gives
  // INT32_MIN, and the result is false.
  value = NumLess(n, NumZero) ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  return false;
}

}  // namespace zandrel
