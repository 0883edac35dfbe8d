// The built-ins of powers modulo a number or a polynomial, of the irreducibility test and of the
// p-th root in the field levels.
#pragma once

#include "core/console.h"
#include "value/quoly.h"

namespace zandrel {

// Powermod: '(' p ',' n [ ',' m ] ')', p^n reduced modulo m.
Value BuiltinPowermod(TextInput& in);
// Irred: '(' p [ ',' k ] ')', the irreducibility test over the field of the k oldest variables.
Value BuiltinIrred(TextInput& in);
// Pfroot: '(' a ')', the p-th root of an element of the field levels.
Value BuiltinPfroot(TextInput& in);

}  // namespace zandrel
