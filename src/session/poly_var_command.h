// "&J" and "&(J = name)": creating and cancelling polynomial variables.
#pragma once

#include "language/lexer.h"

namespace zandrel {

// The command after its letter: interactive (the name asked for on the console) or in-line
// (CurrentToken is the first token after "=").
void PolyVarCommand(TextInput& in, bool interactive);

}  // namespace zandrel
