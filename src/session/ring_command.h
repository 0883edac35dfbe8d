// The "&p" command and the "&(p = ...)" form: changing the ground ring between the rationals and
// Z/m, with the prompt for the modulus and the symbol lists that choose what is converted.
#pragma once

#include "core/console.h"

namespace zandrel {

// "&p", optionally followed by a symbol list in parentheses; CurrentToken is the "p".
void ToggleGroundRing(TextInput& in);

// "&(p = m)" and "&(p = _i)", optionally with ":" and a symbol list; CurrentToken is the "p".
// Leaves the ")" (or what stands in its place) in CurrentToken.
void AssignGroundRing(TextInput& in);

}  // namespace zandrel
