/*
 * Puts the global state of every layer back to that of a session that has just started.
 * InitialiseSession runs once: it reads the start-up data, seeds the digit and polynomial pools,
 * builds the number constants and prime tables, and registers the value stores, the store sweep
 * and the command executor. It then calls ResetSession and only afterwards computes the memory
 * ceilings. ResetSession gives back all values through ResetValues before settings, command
 * levels, control state, functions, evaluator, lexer, prompt and interrupt are reset.
 */
#include "session/session_state.h"

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "language/functions.h"
#include "language/builtins.h"
#include "language/array_result.h"
#include "language/control.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "language/statements.h"
#include "language/symbols.h"
#include "linalg/array_store.h"
#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/integer/number.h"
#include "numbers/integer/random.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/tables/startup_data.h"
#include "numbers/tables/startup_tables.h"
#include "poly/gcd_stash.h"
#include "poly/poly_node.h"
#include "poly/poly_vars.h"
#include "session/command_loop.h"
#include "session/commands.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

constexpr int kDigitPoolSeed = 5001;
constexpr int kPolyPoolSeed = 5001;
constexpr int64_t kRecentTokenBytes = 1800;

void ResetCommandLevels() {
  CommandLevel = 1;
  TimingLevel = 1;
  // The bound is inclusive, so entries 0 through kMaxCommandLevel are all cleared.
  for (int level = 0; level <= kMaxCommandLevel; ++level) ExcludedTicks[level] = 0;
  PopRequested = false;
  ArrayResultPending = false;
  ProgressDepth = 0;
  ProgressColumn = 0;
  ReleaseAllWorkArrays();
}

// Values first, while the ring they were made in is still set; then rational arithmetic.
void ResetValues() {
  DropAllFixRecords();
  CancelAllVariables();
  DeleteAllArrays();
  ClearArrayResult();
  while (PolyVarCount > 0) RemovePolyVar(1);
  WordMode = ModularRing = FiniteField = GF256 = GF65536 = false;
  Modulus = -1;
  ModulusIsPrime = false;
  // The new zero is made before the old result is given back; GiveQuoly leaves PreviousResult nil,
  // and the next assignment fills it.
  Quoly* zero = NewIntegerValue(0);
  GiveQuoly(PreviousResult);
  PreviousResult = zero;
  // The old random denominator is released before a new one is made.
  NumRelease(RandomDenominator);
  ResetRandomDenominator();
  ResetRandomGenerator();
}

}  // namespace

void InitialiseSession() {
  ReadStartupData();
  ReadBuiltinNames();
  SeedDigitPool(kDigitPoolSeed);
  SystemDataSize += kRecentTokenBytes;
  InitNumberConstants();
  BuildPrimeTables();
  SeedPolyPool(kPolyPoolSeed);
  RegisterValueStore(VisitVariableValues);
  RegisterValueStore(VisitArrayValues);
  RegisterValueStore(VisitArrayResultValues);
  RegisterStoreSweep(DropZeroSparseEntries);
  InstallCommandExecutor(ExecuteCommand);
  ResetSession();
  ComputeMemoryCeilings();
}

void ResetSession() {
  ResetValues();
  free_gcd_stash();
  SetSettingDefaults();
  // Applies the display size that the defaults just set.
  SetDisplaySize(DisplaySize, false);
  ResetCommandLevels();
  ResetControlState();
  CancelAllFunctions();
  ResetEvaluator();
  ResetLexer();
  PromptText.assign(1, '>');
  PromptOn = 1;
  ClearInterrupt();
}

}  // namespace zandrel
