// The statement dispatcher.
#pragma once

#include "session/console.h"

namespace zandrel {

// Executes the statement whose first token is in CurrentToken and leaves the token that
// follows it (its terminator) in CurrentToken.
void ExecuteStatement(TextInput& in);

}  // namespace zandrel
