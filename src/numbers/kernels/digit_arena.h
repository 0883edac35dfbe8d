// Scratch digits for one big-integer operation: small requests are carved from a buffer inside
// the arena (on the caller's stack), larger ones are blocks taken from the digit pool; all are
// given back together when the arena goes out of scope.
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
    for (int i = 0; i < blocksUsed_; ++i) GiveDigits(blocks_[i], capacities_[i]);
  }

  // Room for at least `digits` digits, aligned for 64-bit use.
  int32_t* Take(int64_t digits) {
    assert(digits >= 0 && digits <= INT32_MAX);
    const int64_t rounded = (digits + 1) & ~int64_t{1};  // keeps the next piece 8-byte aligned
    if (localUsed_ + rounded <= kLocalDigits) {
      int32_t* piece = local_ + localUsed_;
      localUsed_ += rounded;
      return piece;
    }
    assert(blocksUsed_ < kMaxBlocks);
    blocks_[blocksUsed_] = TakeDigits(static_cast<int32_t>(digits), capacities_[blocksUsed_]);
    return blocks_[blocksUsed_++];
  }

 private:
  static constexpr int64_t kLocalDigits = 512;
  static constexpr int kMaxBlocks = 4;
  alignas(8) int32_t local_[kLocalDigits];
  int64_t localUsed_ = 0;
  int32_t* blocks_[kMaxBlocks] = {};
  int32_t capacities_[kMaxBlocks] = {};
  int blocksUsed_ = 0;
};

}  // namespace zandrel
