/*
 * Runs a whole session. RunSession parses the options, then calls StartSession and RunCommandLoops
 * in that order. StartSession installs the heap, stash, interrupt and line-editor handlers, may
 * write the banner, initialises the session and queues the start-up files. RunCommandLoops
 * re-enters CommandLoop until KeepRunning is cleared or a SessionEnd is thrown, then frees the gcd
 * stash and says goodbye.
 */
#include "session/startup.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "language/lexer.h"
#include "memory/pools.h"
#include "poly/gcd_stash.h"
#include "session/command_loop.h"
#include "session/line_editor.h"
#include "session/session_state.h"

namespace zandrel {

namespace {

void WriteBanner() {
  WriteLineEnd();
  WriteText(kProductAndVersion);
  WriteLineEnd();
  WriteText("Exact algebra at the console: numbers, polynomials, matrices.");
  WriteLineEnd();
  WriteLineEnd();
  WriteText("Copyright (c) 2026 the Zandrel developers.");
  WriteLineEnd();
  WriteLineEnd();
  WriteText("Type &q to quit, &g to see the settings.");
  WriteLineEnd();
  WriteLineEnd();
  WriteText(" initializing...");
  WriteLineEnd();
  FlushOutput();
}

// After an error has unwound the loop: a fresh prompt on a fresh line of input.
void ResumeAfterUnwinding() {
  Lookahead = 0;
  ResetRecentTokens();
  WritePrompt();
  TextInput::Console().DiscardLine();
}

}  // namespace

void StartSession(const SessionOptions& options) {
  // The starting tick of command level 1 is taken before any set-up, so the set-up time counts in
  // it.
  StatementStartTick[1] = TickCount();
  InstallLowHeapHandler();
  InstallStashHeapRelief();
  InstallInterruptHandler();
  InstallLineEditorOnTerminal();
  if (options.banner) WriteBanner();
  InitialiseSession();
  QueueStartupFiles(options.files);
}

void RunCommandLoops() {
  KeepRunning = true;
  try {
    while (KeepRunning) {
      // While start-up files are still pending, the fresh prompt and the discarding of the console
      // line are skipped.
      if (!StartupPending) ResumeAfterUnwinding();
      CommandLoop();
    }
  } catch (const SessionEnd&) {
  }
  free_gcd_stash();
  WriteLineEnd();
  WriteText(" bye");
  WriteLineEnd();
  FlushOutput();
}

int RunSession(const std::vector<std::string>& arguments) {
  SessionOptions options;
  // A status from ParseOptions ends the process with that status, and no session is started.
  if (std::optional<int> status = ParseOptions(arguments, options)) return *status;
  StartSession(options);
  RunCommandLoops();
  return 0;
}

}  // namespace zandrel
