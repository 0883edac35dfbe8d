// The commands that set parameters: asking for a value ("&~", "&D", ...) and the assignment
// form "&(x = v)".
#pragma once

#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

// The command whose letter is CurrentToken asks for its value on the next line of `in`.
// Returns the command's value, nil when it has none.
Value AskParameter(TextInput& in, char letter);

// "&(x = v)" with CurrentToken the "("; leaves the token after ")" in CurrentToken.
Value AssignSetting(TextInput& in);

}  // namespace zandrel
