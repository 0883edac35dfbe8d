// The built-ins that work on arrays: counts and shapes, renaming, exchanging rows and columns,
// denominators, terms of a polynomial spread over an array, homogeneous parts, sums, traces,
// tests for zero and the positions of extreme elements. Each is entered with CurrentToken holding
// the built-in's name (or its internal name), reads its arguments and leaves the token after the
// call in CurrentToken.
//
// Counts and positions are integers of the current ring, as the counts of the polynomial
// built-ins are; positions are written in the array initial index.
#pragma once

#include "core/console.h"
#include "value/quoly.h"

namespace zandrel {

// ---- Arrays named in brackets ------------------------------------------------------------------

// "*7" '[' name ']': the number of columns.
Value ColumnCountForm(TextInput& in);
// "*9" '[' name ']', CurrentToken on the '[': the number of elements.
Value ElementCountForm(TextInput& in);
// '[' new ']' ':' '=' "'" '[' old ']' "'": the array old is called new from now on. The value is 0.
Value BuiltinRenameArray(TextInput& in);
// '(' '[' name ']' ',' i ',' j ')': two rows (or columns) of the array exchanged. The value is 0.
Value BuiltinExchangeLines(TextInput& in, bool rows);
// '(' '[' name ']' ')': the least common multiple of the numeric denominators of the elements.
Value BuiltinDenominatorLcm(TextInput& in);
// '(' p ',' '[' name ']' [ ',' f ] ')': the terms of p, one per element of a new 1-row array (with
// f = 1 the monomials alone). The value is 0.
Value BuiltinTermsToArray(TextInput& in);
// '(' p ',' '[' name ']' ',' n ')': the terms of p of total degree n in the variables the array
// holds.
Value BuiltinHomogeneousPart(TextInput& in);
// Factor (complete) and Sqfree: the factors of a polynomial and their multiplicities, into a new
// array of two rows.
Value BuiltinFactorToArray(TextInput& in, bool complete);
// The array form of dropping denominators, CurrentToken on the '[' (after the '(' when
// `parenthesised`): every element of the array, or of the block its index ranges select, keeps
// only its numerator. The value is 0.
Value DropArrayDenominators(TextInput& in, bool parenthesised);

// ---- Array operands ------------------------------------------------------------------------------

// [ '+' ] operand: the position of the smallest element (with '+': of the smallest positive one).
Value BuiltinSmallestPosition(TextInput& in);
// "*12" '_' [ '+' ] operand, "*12" '^' operand: the positions of the smallest (positive) and of
// the largest element; "*12" '#' '(' operand relation v ')': how many elements are equal to,
// greater than or less than v; "*12" operand and "*12" '(' operand ',' factor ',' degree ','
// power ')' (every option may be left empty): the determinant.
Value ArrayStatisticForm(TextInput& in);
// array expression: 1 when every element is 0, else 0.
Value BuiltinIsZero(TextInput& in);
// operand: the sum of all elements.
Value BuiltinElementSum(TextInput& in);
// operand: the sum of the diagonal elements of a square array.
Value BuiltinTrace(TextInput& in);

}  // namespace zandrel
