// Line editing and a history of typed lines, for a console that is a terminal.
#pragma once

namespace zandrel {

// When standard input and output are both a terminal (other than a dumb one), the console's
// lines are read through the line editor from now on: arrow keys, Ctrl-A/E, reverse search with
// Ctrl-R, Ctrl-C clearing the line being typed, Ctrl-D on an empty line ending the session, and
// the history kept in ~/.zandrel_history. Otherwise the console reads standard input as it is.
void InstallLineEditorOnTerminal();

}  // namespace zandrel
