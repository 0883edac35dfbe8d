/*
 * Runs the commands written after "&": ExecuteCommand reads the letter, and ExecuteCommandLetter
 * sends it either to a branch that returns a value (clock, memory, array index base, stash level,
 * settings, asked parameters) or to ExecuteSilentCommand. ExecuteSilentCommand first looks the
 * letter up in the table of toggles, then falls back to its own actions, and ends the statement
 * silently. "_" and a second letter go to ExecuteExtendedCommand. A null Value means the command
 * has no value, and every branch leaves CurrentToken on the token after the command.
 */
#include "session/commands.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/settings.h"
#include "language/functions.h"
#include "language/control.h"
#include "language/integer_eval.h"
#include "language/lexer.h"
#include "language/poly_readin.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "linalg/array_writer.h"
#include "linalg/gauss_elimination.h"
#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "poly/gcd_stash.h"
#include "session/command_loop.h"
#include "session/parameters.h"
#include "session/modout_command.h"
#include "session/poly_var_command.h"
#include "session/ring_command.h"
#include "session/status.h"
#include "value/ring_conversion.h"
#include "value/quoly_poly.h"
#include "value/value_display.h"

namespace zandrel {

namespace {

// ExecuteCommandLetter rewrites this character to 'l' before dispatch, so it acts as the Laurent
// toggle.
constexpr char kLaurentCode = static_cast<char>(177);
// Not in kCommandLetters; IsCommandLetter accepts it separately.
constexpr char kShowScratchArrayCode = static_cast<char>(140);

// Letters of the one-character commands, and those that may follow "_".
constexpr std::string_view kCommandLetters = "atTeHUVZENnOBc|&IbWlmd~D#*!AXLKChGgjpPJSsRrFfv>}]xoMq(@";
// Any other token after "_" is error 18, or error 17 when it is the single letter "i".
constexpr std::string_view kExtendedLetters = "lmpPrdn";

// '_' is not in the list; ExecuteCommandLetter handles it before this test.
bool IsCommandLetter(char c) {
  return kCommandLetters.find(c) != std::string_view::npos || c == kShowScratchArrayCode;
}



// A switch that a command letter toggles, with the messages for its new state.
struct Toggle {
  std::string_view command;  // the letter, or "_" and the letter
  bool* setting;
  std::string_view whenOn;
  std::string_view whenOff;
  // When set, the message is suppressed while stored code is running; from the console it is
  // always written.
  bool quiet;
};

// FindToggle compares the whole token text with `command`, so the "_l" entry is reached only from
// ExecuteExtendedCommand, never by a one-letter lookup.
const Toggle kToggles[] = {
    {"t", &Timing, " Timing enabled.", " Timing disabled.", false},
    {"e", &PushAfterErrors, " Will push new level after errors.", " Pushing after errors is deactivated.", false},
    {"H", &SymmetricModular,
     " Will display modular values using -m, -m+1, ..., 0, 1, ..., n.\n"
     "    where m = (modulus - 1) div 2 and n = modulus div 2.",
     " Will display modular values using 0, 1, ..., modulus - 1.", false},
    {"U", &UglyPrinting, " Will do ugly printing.", " Will resume lovely Zandrel style.", false},
    {"_l", &MonomialDisplay, " Will display polynomials as list of monomials.",
     " Will display polynomials in nested form.", true},
    {"V", &InformativeComments, " Will display informative comments.", " Informative comments supressed.", false},
    {"Z", &InterruptAnytime, " O.K. to interrupt anytime. This is a bit dangerous.",
     " Can't interrupt at dangerous times.", false},
    {"E", &ExtraLine, " Will do extra line after display.", " No extra line after display.", false},
    {"N", &DisplayResults, " Will display results.", " Displaying results is deactivated.", false},
    {"n", &NoModOutReadin, " Will not mod out integers during poly-readin over modular ground ring.",
     " Will mod out integers during poly-readin over modular ground ring.", false},
    {"O", &HenselCRT, " Will use Hensel and CRT for multivariate GCD.  This is the default.",
     " Use no Hensel or CRT for GCD. This is recommended only over Z/p for small primes.", true},
    {"B", &BlockChpoly, " Chpoly will be slowed in modularmode.", " Will optimize Chpoly in modularmode.", false},
    {"c", &HenselDoubleCheck, " will double check hensel gcd answers.", " will single check hensel gcd answers.", true},
    {"|", &NonNegativeMod, " modding must return non-negatives.", " modding can return negatives.", true},
    {"&", &DiskVirtualMemory, " Will use disk space for virtual memory.", " No disk space for virtual memory.", false},
    {"I", &AdjointCRT, " Will try adjoint-CRT method to invert integer matrix.",
     " No adjoint-CRT method to invert integer matrices; will use G.E.", false},
    {"b", &CloseInputOnError, " Will close input file if error occurs while loading.",
     " Will not immediately close input file if error occurs while loading.", false},
    {"W", &ExtraVerbosity, " Extra verbosity turned on.", " Extra verbosity turned off.", false},
    {"l", &LaurentPolys, " Negative exponents enabled.", " Negative exponents disabled.", false},
};

// Linear search; nullptr when no entry matches.
const Toggle* FindToggle(std::string_view command) {
  for (const Toggle& toggle : kToggles) {
    if (toggle.command == command) return &toggle;
  }
  return nullptr;
}

void ApplyToggle(const Toggle& toggle) {
  // Negative exponents are switched through SetLaurentPolys with the new value rather than by
  // flipping the flag directly.
  if (toggle.setting == &LaurentPolys) {
    SetLaurentPolys(!LaurentPolys);
  } else {
    *toggle.setting = !*toggle.setting;
  }
  // Runs after the flip, so the comment character follows the new state: '\\' with ugly printing,
  // '`' without.
  if (toggle.setting == &UglyPrinting) CommentChar = UglyPrinting ? '\\' : '`';
  // The message is chosen by the state after the flip.
  if (!toggle.quiet || !FromStoredCode()) WriteLine(*toggle.setting ? toggle.whenOn : toggle.whenOff);
}

// The loop-control requests only mean something inside stored code.
void LoopControlCommand(char letter) {
  if (FromStoredCode()) {
    // '>' is break, ']' is continue, and any other letter (the caller passes only '}') is return;
    // the flag is cleared again by the command loop when the statement ends.
    bool& request = letter == '>' ? BreakRequested : letter == ']' ? ContinueRequested : ReturnRequested;
    request = true;
    return;
  }
  WriteText("Warning. &");
  WriteChar(letter);
  WriteLine(" ignored.");
}

// A command that displays nothing itself ends its statement silently.
void EndSilentCommand(TextInput& in) {
  // Moves past the command token before ending the statement.
  NextToken(in);
  EndSilently();
}

Value AskedValue(TextInput& in, char letter);

bool IsStatementEnd(const Token& token) {
  return token.IsChar(';') || token.IsChar(':') || token.IsChar('@') || token.IsChar(kEndOfCode);
}

// "&_m(c)": in integer mode the machine-integer expression c, otherwise the command c; the
// statement must end right after the parenthesis.
Value CommandInParentheses(TextInput& in) {
  NextToken(in);
  if (!CurrentToken.IsChar('(')) ReportError(131);
  NextToken(in);
  // The inner command is dispatched by ExecuteCommandLetter, so a nested "&_m(...)" or any other
  // letter may appear inside the parentheses.
  Value value = IntegerMode ? IntegerValue(EvalIntegerExpression(in)) : ExecuteCommandLetter(in);
  if (!CurrentToken.IsChar(')')) ReportError(1);
  NextToken(in);
  // Error 349 when anything but a statement terminator follows ')'.
  if (!IsStatementEnd(CurrentToken)) ReportError(349);
  if (value == nullptr) EndSilently();
  return value;
}

// The commands "&_" and a letter; returns the command's value, nil when it has none.
Value ExecuteExtendedCommand(TextInput& in) {
  NextToken(in);
  const char letter = CurrentToken.First();
  // The token after "_" must be exactly one character from kExtendedLetters.
  if (CurrentToken.length != 1 || kExtendedLetters.find(letter) == std::string_view::npos) {
    ReportError(letter == 'i' && CurrentToken.length == 1 ? 17 : 18);
  }
  switch (letter) {
    case 'l':
      ApplyToggle(*FindToggle("_l"));
      break;
    case 'p':
      // Read by ConsoleStatement: at a nested level it ends the level, and at the top level it is
      // cleared with a warning.
      PopRequested = true;
      break;
    case 'P':
      OpenCommandLevel();
      break;
    // "&_d" asks for the same parameter as "&~".
    case 'd':
      return AskedValue(in, '~');
    case 'r':
      return AskedValue(in, 'r');
    case 'm':
      return CommandInParentheses(in);
    case 'n':
      NextToken(in);
      return ReadPolyValue(in);
  }
  // Reached only by 'l', 'p' and 'P', which have no value.
  EndSilentCommand(in);
  return nullptr;
}

// The commands whose value is 0: they act, and their statement ends silently.
void ExecuteSilentCommand(TextInput& in, char letter) {
  if (const Toggle* toggle = FindToggle(CurrentToken.View())) {
    // Toggles for 'B' and 'l' are refused with error 235 in word mode, before anything changes.
    if ((letter == 'B' || letter == 'l') && WordMode) ReportError(235);
    ApplyToggle(*toggle);
    return EndSilentCommand(in);
  }
  switch (letter) {
    case 'q':
      // CommandLoop catches this exception and finishes the abandoned levels.
      KeepRunning = false;
      throw CommandLoopExit();
    case '@':
      ReportError(0);
    case 'o':
      ReportError(262);
    case 'M':
      WriteLine(" Cannot change prompt in this version.");
      break;
    case 'x':
      break;  // stops the reading of a loaded file; the console and the start-up file read on
    case 'G':
      ShowMemoryStatistics();
      break;
    case kShowScratchArrayCode:
      ShowScratchArray();
      break;
    case 'g':
      ShowStatus();
      break;
    case 'J':
      PolyVarCommand(in, true);
      break;
    case 'P':
      PolyModOutCommand(in, true);
      break;
    case 'p':
      // Returns without the shared EndSilentCommand step.
      return ToggleGroundRing(in);
    case 'f':
    case 'F':
      ListFunctions(in);
      // Ends the statement without advancing past the command token first.
      EndSilently();
      return;
    case '>':
    case '}':
    case ']':
      LoopControlCommand(letter);
      break;
    default:
      ReportNotImplemented();
  }
  EndSilentCommand(in);
}

// "&C+" and "&C-": one more or one less level of gcd stashing; the value is the new level.
Value ChangeStashLevel(TextInput& in) {
  NextToken(in);
  const bool push = CurrentToken.IsChar('+');
  // Error 285 unless '+' or '-' follows the letter.
  if (!push && !CurrentToken.IsChar('-')) ReportError(285);
  if (push) {
    StashPush();
  } else {
    StashPop();
  }
  if (!FromStoredCode()) {
    if (push) {
      // The level may be negative: a push from -1 gives 0 ("stashing off"), and a push from -2
      // gives -1 ("pushed, but stashing still off").
      WriteLine(StashLevel > 0 ? " stashing on." : StashLevel == 0 ? " stashing off." : " pushed, but stashing still off.");
    } else {
      WriteLine(StashLevel > 0 ? " popped, but stashing remains in effect." : " stashing off.");
    }
  }
  NextToken(in);
  // The value is the stash level after the change.
  return RingIntegerValue(StashLevel);
}

// Up to this many variables are sorted by name; a longer list is written in the order AllVariables
// returns it.
constexpr std::size_t kSortedListingLimit = 500;

// "&v;" lists the variables with their values, "&v:" only their names.
void ListVariables(TextInput& in) {
  NextToken(in);
  const bool withValues = CurrentToken.IsChar(';');
  // Error 303 unless ';' or ':' follows.
  if (!withValues && !CurrentToken.IsChar(':')) ReportError(303);
  std::vector<ScalarVariable*> variables = AllVariables();
  if (variables.size() <= kSortedListingLimit) {
    std::sort(variables.begin(), variables.end(),
              [](const ScalarVariable* a, const ScalarVariable* b) { return a->name.View() < b->name.View(); });
  }
  for (const ScalarVariable* v : variables) {
    WriteChar(' ');
    WriteText(v->name.View());
    if (withValues) {
      // An array parameter is named without a value.
      if (v->value->isArrayParameter) {
        WriteText(" array parameter.");
      } else {
        WriteText(" := ");
        DisplayValue(*v->value, false);
      }
    }
    WriteLineEnd();
  }
  WriteLineEnd();
  WriteText("arrays:");
  WriteLineEnd();
  WriteLineEnd();
  for (const ArrayRecord* array : ArraysForListing()) WriteArrayHeader(TextSink::Console(), *array);
  // Makes the statement end as if with '@', which DisplayStatementResult treats as: display
  // neither the value nor a pending array result.
  CurrentToken.SetChar('@');
}

Value ToggleArrayInitialIndex(TextInput& in) {
  // Switches between 0 and 1: from 0 it becomes 1, and from 1 it becomes 0.
  ArrayInitialIndex = 1 - ArrayInitialIndex;
  if (!FromStoredCode()) WriteLine(" Array initial index now " + std::to_string(ArrayInitialIndex) + ".");
  NextToken(in);
  return RingIntegerValue(ArrayInitialIndex);
}

// A command that asks for its value; a statement of a command without value ends silently.
Value AskedValue(TextInput& in, char letter) {
  NextToken(in);
  Value value = AskParameter(in, letter);
  // A parameter without a value ends the statement silently instead of displaying.
  if (value == nullptr) EndSilently();
  return value;
}

}  // namespace

Value ExecuteCommand(TextInput& in) {
  NextToken(in);
  return ExecuteCommandLetter(in);
}

Value ExecuteCommandLetter(TextInput& in) {
  // Error 114 when the command token is longer than one character.
  if (CurrentToken.length != 1) ReportError(114);
  if (CurrentToken.IsChar(kLaurentCode)) CurrentToken.SetChar('l');
  const char letter = CurrentToken.First();
  if (letter == '_') {
    return ExecuteExtendedCommand(in);
  }
  // Error 17 for a character that is neither a command letter nor the scratch-array code.
  if (!IsCommandLetter(letter)) ReportError(17);
  switch (letter) {
    case 'T':
      NextToken(in);
      // Clearing the top bit keeps the value non-negative: a tick count of 0x80000005 gives 5.
      return RingIntegerValue(TickCount() & 0x7fffffff);
    case 'h':
      NextToken(in);
      return RingIntegerValue(2 * AvailableMemory());
    case 'a':
      return ToggleArrayInitialIndex(in);
    case 'C':
      return ChangeStashLevel(in);
    case '(': {
      Value value = AssignSetting(in);
      if (value == nullptr) EndSilently();
      return value;
    }
    case 'v':
      // The listing ends the statement with '@', so the null value is never displayed.
      ListVariables(in);
      return nullptr;
    case '~':
    case 'D':
    case 'A':
    case '#':
    case '*':
    case '!':
    case 'X':
    case 'L':
    case 'K':
    case 'm':
    case 'd':
      return AskedValue(in, letter);
    default:
      // Toggles and the action commands; they either return nothing or leave by an error or exit.
      ExecuteSilentCommand(in, letter);
      return nullptr;
  }
}

}  // namespace zandrel
