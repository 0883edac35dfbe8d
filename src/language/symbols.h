// The scalar symbol table: 151 hash chains of named values, newest first in each chain.
#pragma once

#include <vector>

#include "language/token.h"
#include "value/quoly.h"

namespace zandrel {

struct ScalarVariable {
  Token name;
  ScalarVariable* next;
  Quoly* value;  // never nil while the variable exists
  bool isParameter;  // pushed by a function call, removed by its return
};

// The variable named by the token, or nil.
ScalarVariable* LookupVariable(const Token& name);
// The value of a variable, to be read or changed in place. A value that a symbol list left in
// the other ground ring cannot be used there: error 115, at the variable's name.
Quoly& UsableValue(ScalarVariable& variable);
// A new variable holding `value`, pushed at the head of its chain.
ScalarVariable* CreateVariable(const Token& name, Value value);
// The variable named `name`, created with the value 0 when it does not exist.
ScalarVariable& VariableNamed(const Token& name);
// The variable := value, created when needed; its old value goes back, and the value stands for
// no array parameter.
void StoreVariable(const Token& name, Value value);
// The variable := the integer v, creating it when needed.
void SetVariableToInteger(const Token& name, int32_t v);
// Removes the variable and gives back its value; false when there is none.
bool CancelVariable(const Token& name);
// Removes the newest variable of that name and hands over its value; nil when there is none.
Value TakeVariable(const Token& name);
// Calls `visit` on the value of every variable (for a change of ground ring).
void VisitVariableValues(void (*visit)(Quoly& value));
// Cancels every variable.
void CancelAllVariables();
// Every variable, in hash-chain order.
std::vector<ScalarVariable*> AllVariables();

}  // namespace zandrel
