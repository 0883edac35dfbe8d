// "&P" and "&(P = f [, field])": installing and removing the modding polynomial of a variable.
#pragma once

#include "language/lexer.h"

namespace zandrel {

// The command after its letter: interactive (the polynomial asked for on the console) or in-line
// (CurrentToken is the first token after "=").
void PolyModOutCommand(TextInput& in, bool interactive);

}  // namespace zandrel
