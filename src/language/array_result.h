// ResultArray: the last array result of a statement, displayed after it and read back as "[<"
// and as the elements "<" '[' indices ']'. It has an element area of its own, outside the element
// store, and may also hold sparse rows.
#pragma once

#include <cstdint>

#include "linalg/array_operand.h"
#include "core/console.h"
#include "linalg/array_store.h"
#include "linalg/array_writer.h"
#include "value/quoly.h"

namespace zandrel {

// Set when ResultArray holds a result to display after the statement; the command loop clears it.
extern bool ArrayResultPending;

// The header of the last array result (rows, element count, sparse rows, one-dimensional flag).
// Its dense elements are ResultArrayElement(i, j).
extern ArrayRecord ResultArray;
bool ResultArrayExists();
// Element (i, j), counted from 0, of a dense result; nil when it was never set.
Quoly*& ResultArrayElement(int64_t i, int64_t j);

// The result of an array expression becomes the last array result: its values are moved when
// the operand owns them, copied otherwise. A scalar operand leaves ResultArray as it was.
void KeepArrayResult(ArrayOperand& result);
// A copy of the last array result as an operand (error 175 when there is none).
void CopyArrayResult(ArrayOperand& out);
// Shows the last array result in the display form (the command loop, after the statement).
void DisplayArrayResult();
// No array result: the session's start.
void ClearArrayResult();
// The last array result as the writers see it (error 175 when there is none).
ArrayView ArrayResultView();
// "<" '[' indices ']', CurrentToken on the '[': a copy of an element of the last array result.
Value ArrayResultElementValue(TextInput& in);
// The values of the last array result, for a change of ground ring or of polynomial variables.
void VisitArrayResultValues(void (*visit)(Quoly& value));

}  // namespace zandrel
