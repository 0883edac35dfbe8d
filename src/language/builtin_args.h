// The argument conventions shared by the built-ins: parentheses and separators, expressions,
// variables passed by reference with "^", targets that receive values, and numeric parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "language/array_elements.h"
#include "language/token.h"
#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

// Consumes the one-character token `c`, or reports `error` on what stands there.
void ExpectToken(TextInput& in, char c, int error);

// expression-argument -> expression, where a '^' is error 313.
Value ExpressionArgument(TextInput& in);

// An argument that is an expression or '^' name. With '^' the built-in reads the own value of a
// variable or array element instead of a copy; it is looked up when the value is needed, so that
// nothing that happened while later arguments were read can leave a dangling reference.
class Argument {
 public:
  explicit Argument(Value own) : own_(std::move(own)) {}
  explicit Argument(const Token& name) : name_(name) {}
  explicit Argument(const ElementReference& element) : element_(element) {}
  const Quoly& Get();

 private:
  Value own_;   // nil while the argument refers to name_ or element_
  Token name_;
  std::optional<ElementReference> element_;
};
Argument ValueArgument(TextInput& in);
// The name after a '^' (CurrentToken is the token after the '^').
Argument ReferenceArgument(TextInput& in);

// '(' argument ')' after the built-in's name.
Argument SingleArgument(TextInput& in);
// '(' argument ',' argument ')' after the built-in's name.
std::pair<Argument, Argument> TwoArguments(TextInput& in);

// target -> lowercase-name [ '[' indices ']' ]: a variable or an array element that receives a
// value. Anything else is `error` (232 or 316). Targets are kept as names and element positions
// and resolved when the value is stored, so that nothing done meanwhile leaves a dangling
// reference: a variable cancelled at a nested level is simply created again, and an array
// cancelled or moved in the element store is looked up anew.
class Target {
 public:
  Target() = default;
  explicit Target(const Token& name) : name_(name) {}
  Target(const Token& name, const ElementReference& element) : name_(name), element_(element) {}

  const Token& Name() const { return name_; }
  bool IsElement() const { return element_.has_value(); }
  // The target := value; its old value goes back (a sparse entry of 0 goes too).
  void Store(Value value) const;
  // The target's value moved out, `left` put in its place; a missing variable is created.
  Value Take(int32_t left) const;

 private:
  Token name_;
  std::optional<ElementReference> element_;
};
Target ReadTarget(TextInput& in, int error);

// A count, index or exponent: an expression evaluated with modular reduction off, which must be
// a number (error 227). False when it does not fit a machine integer; the value is then the
// machine integer nearest to it.
bool ReadCount(TextInput& in, int32_t& value);

}  // namespace zandrel
