// Integer mode: inside stored code, after the statement "Integer", statements, conditions and
// loop bounds are evaluated on machine integers instead of values. Every intermediate is
// formed in 64 bits; a result that leaves the 32-bit range is an error, never a wrapped value.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "core/settings.h"  // IntegerMode: on while stored code runs after "Integer"
#include "value/quoly.h"

namespace zandrel {

// Sum and product of machine integers in the ground ring: reduced in a modular ring,
// exclusive or in a field, checked against overflow otherwise.
int32_t IntegerAdd(int32_t a, int32_t b);
int32_t IntegerMultiply(int32_t a, int32_t b);
// The machine integer a value holds: a number (error 227 otherwise) that fits 32 bits (error 25).
int32_t IntegerOfValue(const Quoly& q);

// expression -> term { ('+' | '-') term }, on machine integers.
int32_t EvalIntegerExpression(TextInput& in);
// statement -> term ( ':=' expression | ':+' [factor] | ':-' [factor] | { ('+'|'-') term } )
Value ExecuteIntegerStatement(TextInput& in);

}  // namespace zandrel
