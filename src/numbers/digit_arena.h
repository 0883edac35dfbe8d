// Scratch digits for one big-integer operation: blocks taken from the digit pool and given back
// together when the arena goes out of scope.
#pragma once

#include <cassert>
#include <cstdint>

#include "memory/pools.h"

namespace zandrel {

class DigitArena {
 public:
  DigitArena() = default;
  DigitArena(const DigitArena&) = delete;
  DigitArena& operator=(const DigitArena&) = delete;
  ~DigitArena() {
    for (int i = 0; i < used_; ++i) GiveDigits(blocks_[i], capacities_[i]);
  }

  // A block of at least `digits` digits, aligned for 64-bit use.
  int32_t* Take(int64_t digits) {
    assert(used_ < kMaxBlocks && digits <= INT32_MAX);
    blocks_[used_] = TakeDigits(static_cast<int32_t>(digits), capacities_[used_]);
    return blocks_[used_++];
  }

 private:
  static constexpr int kMaxBlocks = 4;
  int32_t* blocks_[kMaxBlocks] = {};
  int32_t capacities_[kMaxBlocks] = {};
  int used_ = 0;
};

}  // namespace zandrel
