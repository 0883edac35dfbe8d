#include "session/startup.h"

#include "language/builtins.h"
#include "language/lexer.h"
#include "memory/pools.h"
#include "language/symbols.h"
#include "numbers/ground_ring_change.h"
#include "numbers/number.h"
#include "numbers/random.h"
#include "numbers/startup_data.h"
#include "numbers/startup_tables.h"
#include "session/command_loop.h"
#include "session/console.h"
#include "session/settings.h"

namespace zandrel {

namespace {

constexpr int kDigitPoolSeed = 5001;

void WriteBanner() {
  WriteLineEnd();
  WriteText("Zandrel 0.1");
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

void InitialiseSubsystems() {
  ReadStartupData();
  ReadBuiltinNames();
  SeedDigitPool(kDigitPoolSeed);
  SystemDataSize += 1800;  // the recent-token ring
  InitNumberConstants();
  BuildPrimeTables();
  ResetRandomDenominator();
  PreviousResult = NewIntegerValue(0);
  RegisterValueStore(VisitVariableValues);
}

void SetSessionDefaults() {
  CommandLevel = 1;
  TimingLevel = 1;
  PopRequested = false;
  CodeCursor = nullptr;
  PushAfterErrors = false;
  DisplayResults = true;
  LaurentPolys = false;
  UglyPrinting = false;
  PromptText.assign(1, '>');
  PromptOn = 1;
  ArrayInitialIndex = 1;
  detcutoff = -1;
  BlockChpoly = true;
  Timing = false;
  DisplayWidth = 86;
}

// After an error has unwound the loop: a fresh prompt on a fresh line of input.
void ResumeAfterUnwinding() {
  Lookahead = 0;
  ResetRecentTokens();
  WritePrompt();
  TextInput::Console().DiscardLine();
}

// The heap is exhausted: one last command loop so that the session can still be saved.
void LastCommandLoop() {
  StartupPending = false;
  ResumeAfterUnwinding();
  KeepRunning = true;
  try {
    CommandLoop();
  } catch (const SessionEnd&) {
  }
}

}  // namespace

void StartSession() {
  StatementStartTick[1] = TickCount();
  InstallLowHeapHandler();
  InstallInterruptHandler();
  CommentChar = '`';
  DisplayResults = false;
  WriteBanner();
  InitialiseSubsystems();
  SetSessionDefaults();
  CommandInterrupt = true;
  Lookahead = 0;
  ResetRecentTokens();
  ComputeMemoryCeilings();
  StartupPending = true;
}

void RunCommandLoops() {
  KeepRunning = true;
  CommandLevel = 1;
  TimingLevel = 1;
  try {
    while (KeepRunning) {
      if (!StartupPending) ResumeAfterUnwinding();
      CommandLoop();
    }
  } catch (const SessionEnd&) {
  } catch (const HeapExhausted&) {
    LastCommandLoop();
  }
  WriteLineEnd();
  WriteText(" bye");
  WriteLineEnd();
  FlushOutput();
}

int RunSession() {
  StartSession();
  RunCommandLoops();
  return 0;
}

}  // namespace zandrel
