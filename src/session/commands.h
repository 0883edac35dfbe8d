// The "&" commands.
#pragma once

#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

// Executes the command whose "&" is in CurrentToken; leaves the terminator in CurrentToken.
// Returns the command's value; nil for the commands whose value is 0.
Value ExecuteCommand(TextInput& in);
// The same, with CurrentToken the command's letter.
Value ExecuteCommandLetter(TextInput& in);

}  // namespace zandrel
