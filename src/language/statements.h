// The statement dispatcher.
#pragma once

#include "core/console.h"
#include "value/quoly.h"

namespace zandrel {

// The value of the previous statement, read by the factor "<".
extern Quoly* PreviousResult;

// The "&" commands belong to the session, which installs their executor at start-up: it is
// entered with the "&" in CurrentToken and returns the command's value (nil for 0).
using CommandExecutor = Value (*)(TextInput& in);
void InstallCommandExecutor(CommandExecutor execute);

// A statement that shows nothing of its own ends with "@" in place of ";", so that nothing is
// displayed; not when it is a factor of an expression, whose statement shows its value.
void EndSilently();

// Executes the statement whose first token is in CurrentToken and leaves the token that
// follows it (its terminator) in CurrentToken. Returns the statement's value; nil means 0.
Value ExecuteStatement(TextInput& in);

}  // namespace zandrel
