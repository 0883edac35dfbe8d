// User functions: their definitions, the function table, calls with value, "^" and array
// parameters, the trace of active calls, and the listing.
#pragma once

#include <string_view>

#include "core/console.h"
#include "language/token.h"
#include "value/quoly.h"

namespace zandrel {

// Calls nested deeper than this are refused with error 9 (so is a call when the calls below it
// have used most of the machine stack) instead of overflowing the stack.
constexpr int kMaxFunctionDepth = 20000;
// The error routine names at most this many of the most recent calls.
constexpr int kEvalTraceSize = 500;

// The number of user-function calls being evaluated.
extern int FunctionDepth;
// Set when a definition was stored (the file reader tests it).
extern bool FunctionDefined;

// "Func" or "Function" in CurrentToken: stores the definition that follows; nothing is shown.
Value DefineFunction(TextInput& in);
// The uppercase name of a defined function in CurrentToken: binds the arguments, runs the body
// and leaves the token after the call in CurrentToken. Error 16 when no such function exists.
Value CallFunction(TextInput& in);
// "Compile" inside a function (error 234 elsewhere), CurrentToken on it: checks the names to
// bind, then runs the function's body again from its start as its compiled form and ends the
// call with its value. Inside that run the statement only checks its list.
Value CompileStatement(TextInput& in);
// "Return" inside a function: the function ends with `value`. False at the console.
bool RequestReturn();

// "@" with an uppercase name: removes the newest definition of that name (false when none);
// refused (error 353) while a call of it is running.
bool CancelFunction(const Token& name);
// "@<" name ">": removes every definition of that name but the newest (false when none exists);
// refused (error 353) while a call of one of them is running.
bool CancelOlderFunctions(const Token& name);
// Every definition removed: the session's end.
void CancelAllFunctions();

// The names of the most recent calls (at most kEvalTraceSize), most recent first.
void WriteFunctionTrace();

// After an error or an interrupt inside a function: the statement it was executing, whole and
// then up to the token last read; the reference is cleared.
void WriteInterruptedStatement();

// "&f" and "&F": the argument follows in the input.
void ListFunctions(TextInput& in);

}  // namespace zandrel
