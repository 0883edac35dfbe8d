// The built-ins on numbers and rational numbers. Each is entered with CurrentToken holding the
// built-in's name, reads its arguments and leaves the token after the call in CurrentToken.
// Polynomial operands of the gcd and division built-ins report "not implemented" until the
// polynomial gcd and division exist.
#pragma once

#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

Value BuiltinGcd(TextInput& in);           // GCD
Value BuiltinExtendedGcd(TextInput& in);   // g = s a + t b
// Divides(d, n [, q]), Pdivides(d, n) (a positive pre-test verdict is final) and
// Sdivide(d, ^v) (v's value moved out; v receives the quotient, or 1).
enum class DivisibilityForm { Plain, PreTested, MovedTarget };
Value BuiltinDivides(TextInput& in, DivisibilityForm form);
Value BuiltinRemainder(TextInput& in);     // remainder, with the quotient in a target
Value BuiltinIsPrime(TextInput& in);       // trial division
Value BuiltinIsNumber(TextInput& in);      // an integer or a residue
Value BuiltinIsRational(TextInput& in);    // a fraction that is not an integer
Value BuiltinNthPrime(TextInput& in);      // from the table of small primes

// The internal forms of the evaluator: "*66" factor, the integer square root (the square root
// in GF(2^8) and GF(2^16)), and "*1" '(' n ',' k ')', the binomial coefficient.
Value IntegerSquareRoot(TextInput& in);
Value BinomialForm(TextInput& in);

}  // namespace zandrel
