// The expression evaluator: recursive descent that evaluates while it parses. Each level reads
// CurrentToken, consumes what it recognises and leaves the next token in CurrentToken.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "language/token.h"
#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

// expression -> term { ('+' | '-') term }
Value EvalExpression(TextInput& in);
// term -> power { ('*' | '/' | '//' | '\' | '|' | implicit) power }
Value EvalTerm(TextInput& in);
// power -> ['*'] factor
Value EvalPower(TextInput& in);
// factor -> primary { '^' power | '!' }
Value EvalFactor(TextInput& in);

// The same levels continued after a first operand that the caller has evaluated itself.
Value ContinueExpression(TextInput& in, Value left);
Value ContinueTerm(TextInput& in, Value left);
Value ApplyPostfix(TextInput& in, Value value);

// The pieces of a factor that array operands share: a primary form alone; one postfix "^", "!"
// or '"' (false when CurrentToken is none of them); the substitutions after a "#", read once and
// applied to any number of values.
Value EvalPrimary(TextInput& in);
bool ApplyScalarPostfix(TextInput& in, Value& value);
using Substitutions = std::vector<std::pair<int, Value>>;  // (level, value), left to right
Substitutions ReadSubstitutions(TextInput& in);
void ApplySubstitutions(const Substitutions& substitutions, Quoly& value);

// The floor of a rational number ("$"); other values are unchanged.
void FloorValue(Quoly& value);
// value := value "|" divisor, the remainder of the operator (divisor non-zero).
void RemainderValue(Value& value, const Value& divisor, const Token& at);

// The value of the variable whose name has just been read (CurrentToken is the token after it).
// An unknown name just before ":" starts an assignment and is created with the value 0; any
// other unknown name is error 19.
Value ValueOfVariable(const Token& name);
// The value of the polynomial variable of a level.
Value PolyVariableValue(int level);

// The answer to a setting's question, evaluated with modular reduction off. Statements typed at
// the console (stored code run from there included) print the prompt and take the next console
// line, and the statement that asked goes on where it was; statements read from a file take the
// next expression of the file, as the modulus of "&p" does.
Value EvalAnswer(TextInput& in, std::string_view prompt);

// An expression evaluated with modular reduction off, as exponents, widths and counts are.
Value EvalUnreduced(TextInput& in, Value (*level)(TextInput&));

bool IsLowercaseName(const Token& token);
bool IsUppercaseName(const Token& token);
// "if", "while", "for" and the other words that belong to control statements.
bool IsControlKeyword(const Token& token);

// Bounds the nesting of expressions and statements; error 9 beyond the limit.
class NestingGuard {
 public:
  NestingGuard();
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// Whether a statement is being evaluated as a factor of an expression (or of a Sigma or Prod
// body), whose pending operands are values of the current ground ring.
bool InsideExpression();
// A nested command level reads statements of its own, outside the expression it suspended: the
// depth is set aside (returned) while it runs and given back when it ends.
int SuspendExpressionDepth();
// The nesting of expressions counted against error 9, put aside while a function body runs.
int SuspendNestingDepth();
void ResumeNestingDepth(int depth);
void ResumeExpressionDepth(int depth);

// The statement executor marks where a statement's expression begins; the first primary read
// takes the mark. A function called as that primary runs while its caller holds no operand.
void MarkStatementStart();
// Whether the primary being evaluated took the mark (asked before its arguments are read).
bool PrimaryLeadsStatement();
// While it lives InsideExpression() holds: a function body whose caller holds operands of the
// current ground ring and variables.
class HeldOperandsScope {
 public:
  HeldOperandsScope();
  ~HeldOperandsScope();
  HeldOperandsScope(const HeldOperandsScope&) = delete;
  HeldOperandsScope& operator=(const HeldOperandsScope&) = delete;

 private:
  int saved_;
};

// No expression or "_" evaluation in progress.
void ResetEvaluator();

// How many "_" evaluations have switched modular reduction off.
extern int UnreducedNesting;

// Switches modular reduction off for a scope (the "_" prefix); restored however it is left.
class UnreducedScope {
 public:
  UnreducedScope();
  ~UnreducedScope();
  UnreducedScope(const UnreducedScope&) = delete;
  UnreducedScope& operator=(const UnreducedScope&) = delete;

 private:
  bool saved_;
};

}  // namespace zandrel
