// The statements and built-ins that declare, cancel, convert and number whole arrays.
#pragma once

#include <string>

#include "core/console.h"
#include "language/token.h"
#include "linalg/array_store.h"
#include "value/quoly.h"

namespace zandrel {

// Array name "[" rows [ "," columns ] "]" [ "Sparse" ] { "," ... }, CurrentToken being "Array".
// The value is 0.
Value DeclareArrays(TextInput& in);

// Sparse "[" name "]", or Sparse "(" "[" name "]" ")": the array made sparse. The value is 0.
Value BuiltinSparse(TextInput& in);

// The cancel items for arrays, CurrentToken being the "[": "[" name "]" (the newest array of
// that name), "[" "*" name "]" (all of them), "[" "*" "*" "]" (every array); and after "<",
// "[" name "]" ">" (all but the newest).
void CancelArrays(TextInput& in);
void CancelOlderArrays(TextInput& in);

// "%" "[" i "]" followed by ":=" "[" name "]" (the entry refers to that array), or by an element
// "[" indices "]" that is assigned (":=") or starts an expression.
Value NumberedArrayStatement(TextInput& in);

// "[" name "]" or "[" "%" "[" i "]" "]", CurrentToken being the token after the "[": the array
// (errors 28, 220); the closing "]" is left to the caller. Index ranges after the name are not
// read here.
ArrayRecord& ReadArrayName(TextInput& in);

// The input statement's array forms, CurrentToken being the "[" after the name (one element) or
// the "[" after the "?" (a whole dense array, row by row, or as characters with ":" "char"): each
// element is asked for at the console; an answer "@" ends the reading.
void InputElement(TextInput& in, const Token& name);
void InputArray(TextInput& in);

// "[" name "]", CurrentToken being the "[": the characters whose codes the array holds, at most
// 255, blanks and unset elements skipped (errors 28, 258, 259, 260, 24).
std::string ReadCharacterArray(TextInput& in);
// The same for an array found already.
std::string CharacterArrayText(const ArrayRecord& array);

}  // namespace zandrel
