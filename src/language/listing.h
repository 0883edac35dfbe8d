// Listing stored code: forms and token lists turned back into text that reads back to the
// same stored code.
#pragma once

#include "language/control.h"

namespace zandrel {

// Writes a token list (up to its end-of-code marker, or up to and including `last`) with the
// listing's spacing; true when the text written ends with a blank.
bool ListTokens(const CodeNode* tokens, bool inHeader, const CodeNode* last = nullptr);
// The statement a function was executing when an error or interrupt stopped it: whole, with
// ";" for its end, then again up to the token last read, `last` (when it lies in the statement).
// Lines are ended once they pass 68 characters.
void ListInterruptedStatement(const CodeNode* tokens, const CodeNode* last);
// Writes a statement list at the current column; `console` adds continuation marks at line ends.
void ListForms(int indent, const FormNode* forms, bool console);

// The same from the start of a line, indented by `indent`.
void ListIndented(int indent, const FormNode* forms, bool console);

// After an error while a control statement or definition was being stored: the statement that
// began the run of console lines (error 132) or the last one stored (103, 38, 129), and the
// cancellation of the definition.
void WriteDefinitionContext(int n);

}  // namespace zandrel
