// The built-ins that work on the structure of polynomials: parts of values, comparisons, degrees,
// coefficients, leading terms, levels and sizes. Each is entered with CurrentToken holding the
// built-in's name, reads its arguments and leaves the token after the call in CurrentToken.
//
// A number is taken as a constant polynomial. Where a value with a denominator is not refused,
// a number denominator stays with the result (the coefficients of a polynomial over the
// rationals); a polynomial denominator is error 186. Counts, degrees and levels are integers of
// the current ring (plain words while modular reduction is off, as in numeric parameters).
#pragma once

#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

Value BuiltinNumerator(TextInput& in);              // Numer
Value BuiltinDenominator(TextInput& in);            // Denom
Value BuiltinEqual(TextInput& in, bool negated);    // a = b, or a = -b, of values or their parts
Value BuiltinBitSize(TextInput& in);                // bits of the largest number in the value
Value BuiltinDerivative(TextInput& in);             // n-th derivative in a given variable
Value BuiltinLeadingNumber(TextInput& in);          // first number along the first terms
Value BuiltinFieldLeadingCoefficient(TextInput& in);  // the leading coefficient down to the field levels
Value BuiltinSpannedLevels(TextInput& in);          // levels from the main variable down
Value BuiltinDropDenominator(TextInput& in);        // a variable's or an array's values lose their denominators
Value BuiltinLeadingCoefficient(TextInput& in);     // in the main variable
Value BuiltinMainLevel(TextInput& in);              // level of the main variable
Value BuiltinLeadingMonomial(TextInput& in);        // first term down to a variable's level
Value BuiltinShiftLevels(TextInput& in, bool towardsOlder);  // every variable moved n levels
Value BuiltinMonomialCoefficient(TextInput& in);    // coefficient of a monomial
Value BuiltinDivisibleTerms(TextInput& in);         // terms divisible by a monomial, divided
Value BuiltinNumericalContent(TextInput& in);       // gcd of all numbers
Value BuiltinContent(TextInput& in);                // gcd of the coefficients in a variable
Value BuiltinSetCoefficient(TextInput& in);         // one coefficient of a variable's value, in place
Value BuiltinTermCount(TextInput& in);              // number of numerical coefficients

// q keeps only its numerator; a constant numerator becomes a number.
void DropDenominator(Quoly& q);

// The internal forms of the evaluator: "*4" the lowest exponent, "*5" a coefficient, "*9" the
// degree (of a polynomial; of an array its number of elements), "*34" the leading term in the main variable.
Value LowestExponentForm(TextInput& in);
Value CoefficientForm(TextInput& in);
Value DegreeForm(TextInput& in);
Value LeadingTermForm(TextInput& in);
// "*75" factor: the polynomial of the level-k variable.
Value VariableForm(TextInput& in);

}  // namespace zandrel
