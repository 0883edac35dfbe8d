// The statement dispatcher.
#pragma once

#include "poly/quoly.h"
#include "session/console.h"

namespace zandrel {

// Executes the statement whose first token is in CurrentToken and leaves the token that
// follows it (its terminator) in CurrentToken. Returns the statement's value; nil means 0.
Value ExecuteStatement(TextInput& in);

}  // namespace zandrel
