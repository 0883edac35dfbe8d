// Non-negative integers for the data generators, in a base chosen per value (2^28 for the
// program's Numbers, 10^8 for decimal groups). Only what the tables need: products by a
// word-size factor, sums, and the digit list. Build-time code: clarity before speed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace datagen {

constexpr uint32_t kBinaryBase = uint32_t{1} << 28;
constexpr uint32_t kDecimalBase = 100000000;

class Natural {
 public:
  Natural(uint32_t base, uint32_t value) : base_(base) {
    do {
      digits_.push_back(value % base_);
      value /= base_;
    } while (value != 0);
  }

  uint32_t Base() const { return base_; }
  int Length() const { return static_cast<int>(digits_.size()); }
  bool IsOne() const { return digits_.size() == 1 && digits_[0] == 1; }

  // Digits from the most significant, the order the data files use.
  std::vector<uint32_t> DigitsHighFirst() const { return {digits_.rbegin(), digits_.rend()}; }

  // *this := *this * factor. A digit times a factor plus the carry stays below 2^64.
  void MultiplyBy(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& digit : digits_) {
      const uint64_t product = uint64_t{digit} * factor + carry;
      digit = static_cast<uint32_t>(product % base_);
      carry = product / base_;
    }
    for (; carry != 0; carry /= base_) digits_.push_back(static_cast<uint32_t>(carry % base_));
    Trim();
  }

  // *this := *this + other, both in the same base.
  void Add(const Natural& other) {
    digits_.resize(std::max(digits_.size(), other.digits_.size()) + 1, 0);
    uint32_t carry = 0;
    for (std::size_t i = 0; i < digits_.size(); ++i) {
      const uint64_t sum = uint64_t{digits_[i]} + (i < other.digits_.size() ? other.digits_[i] : 0) + carry;
      digits_[i] = static_cast<uint32_t>(sum % base_);
      carry = static_cast<uint32_t>(sum / base_);
    }
    Trim();
  }

 private:
  void Trim() {
    while (digits_.size() > 1 && digits_.back() == 0) digits_.pop_back();
  }

  uint32_t base_;
  std::vector<uint32_t> digits_;  // least significant first; zero is the single digit 0
};

}  // namespace datagen
