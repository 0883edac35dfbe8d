// Shared by the tests of the start-up tables and the routines that use them: loading the
// tables once from the generated data files, ground-ring states, and expecting an error.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/number.h"
#include "numbers/tables/startup_data.h"
#include "numbers/tables/startup_tables.h"
#include "core/console.h"
#include "core/errors.h"

namespace zandrel::test {

// Runs both start-up stages on the data files in `directory`; returns what they printed.
inline std::string LoadStartupTablesFrom(const std::string& directory) {
  setenv("ZANDREL_DATA", directory.c_str(), 1);
  testing::internal::CaptureStdout();
  ReadStartupData();
  BuildPrimeTables();
  FlushOutput();
  return testing::internal::GetCapturedStdout();
}

// The tables of the generated data files, loaded by the first test that needs them.
inline void EnsureStartupTables() {
  static bool loaded = false;
  if (loaded) return;
  InitNumberConstants();
  EXPECT_EQ(LoadStartupTablesFrom(ZANDREL_TEST_DATA_DIR), "");
  loaded = true;
}

// The ground ring of one test; rational arithmetic again when the test ends.
struct RingState {
  bool wordMode = false;
  bool modularRing = false;
  int32_t modulus = -1;
  bool modulusIsPrime = false;
  bool gf256 = false;
  bool gf65536 = false;
};

inline RingState ModularRingOf(int32_t m, bool prime) { return {true, true, m, prime, false, false}; }
inline RingState PlainWords() { return {true, false, -1, false, false, false}; }
inline RingState FieldOf(int32_t size) { return {true, true, size, true, size == 256, size == 65536}; }

class ScopedRing {
 public:
  explicit ScopedRing(const RingState& state) { Set(state); }
  ~ScopedRing() { Set(RingState{}); }
  ScopedRing(const ScopedRing&) = delete;
  ScopedRing& operator=(const ScopedRing&) = delete;

 private:
  static void Set(const RingState& state) {
    WordMode = state.wordMode;
    ModularRing = state.modularRing;
    Modulus = state.modulus;
    ModulusIsPrime = state.modulusIsPrime;
    GF256 = state.gf256;
    GF65536 = state.gf65536;
    FiniteField = state.gf256 || state.gf65536;
  }
};

// `action` reports error `number`: the computation is abandoned and the error's text printed.
template <class Action>
void ExpectError(int number, Action action) {
  testing::internal::CaptureStdout();
  EXPECT_THROW(action(), CommandLoopExit) << "error " << number;
  FlushOutput();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find(std::string(ErrorMessage(number))), std::string::npos) << output;
}

}  // namespace zandrel::test
