// Helpers of the decimal tests: group lists in decimal text, Numbers from decimal text, and a
// text sink that writes into memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "numbers/kernels/decimal_kernels.h"
#include "core/text_sink.h"
#include "test_number_oracle.h"

namespace zandrel::test {

// The decimal text of groups g[0..n) (least significant first, signed-digit form).
inline std::string GroupsText(const int32_t* g, int32_t n) {
  std::string text = g[n - 1] < 0 ? "-" : "";
  text += std::to_string(std::abs(g[n - 1]));
  for (int32_t i = n - 2; i >= 0; --i) {
    const std::string group = std::to_string(std::abs(g[i]));
    text += std::string(kGroupDigits - group.size(), '0') + group;
  }
  return text;
}

// A group list in normal form: every group below 10^8 in magnitude and carrying the sign of the
// value, the top group non-zero unless the value is 0.
inline ::testing::AssertionResult IsGroupList(const Number& groups) {
  if (groups.count < 1) return ::testing::AssertionFailure() << "empty";
  const int32_t top = groups.digits[groups.count - 1];
  if (groups.count > 1 && top == 0) return ::testing::AssertionFailure() << "leading zero group";
  for (int32_t i = 0; i < groups.count; ++i) {
    const int32_t g = groups.digits[i];
    if (std::abs(g) >= kGroupBase || (top > 0 && g < 0) || (top < 0 && g > 0)) {
      return ::testing::AssertionFailure() << "group " << i << " = " << g;
    }
  }
  return ::testing::AssertionSuccess();
}

inline void SetDecimal(Number& n, const std::string& decimal) {
  Mpz value(decimal.c_str());
  SetFromMpz(n, value);
}

// A file sink over memory.
class MemorySink {
 public:
  MemorySink() : file_(open_memstream(&buffer_, &size_)), sink_(file_) {}
  MemorySink(const MemorySink&) = delete;
  MemorySink& operator=(const MemorySink&) = delete;
  ~MemorySink() {
    std::fclose(file_);
    std::free(buffer_);
  }
  TextSink& Sink() { return sink_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
  TextSink sink_;
};

}  // namespace zandrel::test
