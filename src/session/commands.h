// The "&" commands.
#pragma once

#include "session/console.h"

namespace zandrel {

// Executes the command whose "&" is in CurrentToken; leaves the terminator in CurrentToken.
void ExecuteCommand(TextInput& in);

}  // namespace zandrel
