#include "language/statements.h"

#include "language/lexer.h"
#include "session/commands.h"
#include "session/errors.h"

namespace zandrel {

void ExecuteStatement(TextInput& in) {
  const char first = CurrentToken.First();
  if (CurrentToken.length == 1 && first == ';') {
    CurrentToken.SetChar('@');
  } else if (CurrentToken.length == 1 && first == '&') {
    ExecuteCommand(in);
  } else {
    ReportNotImplemented();  // expressions and array statements
  }
}

}  // namespace zandrel
