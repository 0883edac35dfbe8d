#include "session/commands.h"

#include <string_view>

#include "language/lexer.h"
#include "session/command_loop.h"
#include "session/errors.h"
#include "session/settings.h"

namespace zandrel {

namespace {

// Letters of the one-character commands, and those that may follow "_".
constexpr std::string_view kCommandLetters = "atTeHUVZENnOBc|&IbWlmd~D#*!AXLKChGgjpPJSsRrFfv>}]xoMq(@";
constexpr char kLaurentCode = static_cast<char>(177);
constexpr char kShowScratchArrayCode = static_cast<char>(140);
constexpr std::string_view kExtendedLetters = "lmpPrdn";

bool IsCommandLetter(char c) {
  return kCommandLetters.find(c) != std::string_view::npos || c == kLaurentCode ||
         c == kShowScratchArrayCode;
}

void WriteMessage(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

// A command that displays nothing itself ends its statement silently.
void EndSilentCommand(TextInput& in) {
  NextToken(in);
  if (CurrentToken.IsChar(';')) CurrentToken.SetChar('@');
}

void ExecuteExtendedCommand(TextInput& in) {
  NextToken(in);
  const char letter = CurrentToken.First();
  if (CurrentToken.length != 1 || kExtendedLetters.find(letter) == std::string_view::npos) {
    ReportError(CurrentToken, letter == 'i' && CurrentToken.length == 1 ? 17 : 18);
  }
  switch (letter) {
    case 'p':
      PopRequested = true;
      EndSilentCommand(in);
      return;
    case 'P':
      ReportError(CurrentToken, -1);
      EndSilentCommand(in);
      return;
    default:
      ReportNotImplemented();
  }
}

}  // namespace

void ExecuteCommand(TextInput& in) {
  NextToken(in);
  if (CurrentToken.length != 1) ReportError(CurrentToken, 114);
  const char letter = CurrentToken.First();
  if (letter == '_') return ExecuteExtendedCommand(in);
  if (!IsCommandLetter(letter)) ReportError(CurrentToken, 17);
  switch (letter) {
    case 'q':
      KeepRunning = false;
      throw CommandLoopExit();
    case '@':
      ReportError(CurrentToken, 0);
      break;
    case 't':
      Timing = !Timing;
      WriteMessage(Timing ? " Timing enabled." : " Timing disabled.");
      break;
    default:
      ReportNotImplemented();
  }
  EndSilentCommand(in);
}

}  // namespace zandrel
