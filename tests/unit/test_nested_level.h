// Computations run under the error routine's nested command levels: an interrupt or an internal
// error opens a level that reads what the test typed, and the node pools are counted to show
// that an abandoned computation gave every node back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "memory/pools.h"
#include "numbers/integer/number.h"
#include "poly/poly_node.h"
#include "session/session_state.h"

namespace zandrel::test {

// A fresh session, its messages swallowed.
inline void ResetSessionQuietly() {
  testing::internal::CaptureStdout();
  ResetSession();
  testing::internal::GetCapturedStdout();
}

constexpr const char* kResume = "\n&_p\n";
constexpr const char* kPanicStop = "\n&@\n";

// Runs `action` with a nested command level reading `typed` (its first line is discarded as the
// level opens); `interrupt` presses Ctrl-C first. Returns what was written; `abandoned` tells
// whether the computation was abandoned.
inline std::string AtNestedLevel(std::string typed, bool interrupt, const std::function<void()>& action,
                                 bool& abandoned) {
  TextInput::SetConsoleSource(fmemopen(typed.data(), typed.size(), "rb"));
  testing::internal::CaptureStdout();
  if (interrupt) InterruptRequested.store(true);
  abandoned = false;
  try {
    action();
  } catch (const CommandLoopExit&) {
    abandoned = true;
  }
  FlushOutput();
  TextInput::SetConsoleSource(stdin);
  return testing::internal::GetCapturedStdout();
}

// Nodes of the polynomial and number pools held free, so that a computation takes every node it
// needs from the free lists and a count of them shows whether all came back.
inline void PrimePools(int count) {
  std::vector<PolyNode*> nodes(count);
  std::vector<Number*> numbers(count);
  for (int i = 0; i < count; ++i) {
    nodes[i] = TakePolyNode();
    numbers[i] = NewNumber();
  }
  for (int i = 0; i < count; ++i) {
    GivePolyNode(nodes[i]);
    GiveNumber(numbers[i]);
  }
}

struct PoolCounts {
  int64_t polys = FreeNodeCount[static_cast<int>(PoolKind::Poly)];
  int64_t numbers = FreeNodeCount[static_cast<int>(PoolKind::Im)];
  bool operator==(const PoolCounts&) const = default;
};

}  // namespace zandrel::test
