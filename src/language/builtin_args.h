// The argument conventions shared by the built-ins: parentheses and separators, expressions,
// variables passed by reference with "^", targets that receive values, and numeric parameters.
#pragma once

#include <cstdint>
#include <utility>

#include "language/token.h"
#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

// Consumes the one-character token `c`, or reports `error` on what stands there.
void ExpectToken(TextInput& in, char c, int error);

// expression-argument -> expression, where a '^' is error 313.
Value ExpressionArgument(TextInput& in);

// An argument that is an expression or '^' name. With '^' the built-in reads the variable's own
// value instead of a copy; the variable is looked up when the value is needed, so that nothing
// that happened while later arguments were read can leave a dangling reference.
class Argument {
 public:
  explicit Argument(Value own) : own_(std::move(own)) {}
  explicit Argument(const Token& name) : name_(name) {}
  const Quoly& Get();

 private:
  Value own_;   // nil while the argument refers to name_
  Token name_;
};
Argument ValueArgument(TextInput& in);
// The name after a '^' (CurrentToken is the token after the '^').
Argument ReferenceArgument(TextInput& in);

// '(' argument ')' after the built-in's name.
Argument SingleArgument(TextInput& in);
// '(' argument ',' argument ')' after the built-in's name.
std::pair<Argument, Argument> TwoArguments(TextInput& in);

// target -> lowercase-name: a variable that receives a value. Anything else is `error` (232 or
// 316). Targets are kept as names and resolved when the value
// is stored, so a variable cancelled at a nested level meanwhile is simply created again.
Token ReadTarget(TextInput& in, int error);

// A count, index or exponent: an expression evaluated with modular reduction off, which must be
// a number (error 227). False when it does not fit a machine integer; the value is then the
// machine integer nearest to it.
bool ReadCount(TextInput& in, int32_t& value);

}  // namespace zandrel
