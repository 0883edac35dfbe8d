// Integer mode: inside stored code, after the statement "Integer", statements, conditions and
// loop bounds are evaluated on machine integers instead of values. Every intermediate is
// formed in 64 bits; a result that leaves the 32-bit range is an error, never a wrapped value.
#pragma once

#include <cstdint>

#include "poly/quoly.h"
#include "session/console.h"

namespace zandrel {

// On while stored code runs after "Integer"; cleared when the control statement ends.
extern bool IntegerMode;

// expression -> term { ('+' | '-') term }, on machine integers.
int32_t EvalIntegerExpression(TextInput& in);
// statement -> term ( ':=' expression | ':+' [factor] | ':-' [factor] | { ('+'|'-') term } )
Value ExecuteIntegerStatement(TextInput& in);

}  // namespace zandrel
