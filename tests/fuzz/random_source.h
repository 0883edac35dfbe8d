// A small deterministic random source (splitmix64). The standard distributions are not
// specified bit for bit, so a seed would not give the same session on another library; this
// source gives the same numbers everywhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zandrel_fuzz {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // 0 .. n-1; n must be positive.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

  // low .. high, both included.
  int Between(int low, int high) { return low + Below(high - low + 1); }

  bool Percent(int percent) { return Below(100) < percent; }

  template <typename T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[static_cast<size_t>(Below(static_cast<int>(choices.size())))];
  }

  std::string Pick(std::initializer_list<std::string> choices) {
    return *(choices.begin() + Below(static_cast<int>(choices.size())));
  }

  // An index into `weights`, each chosen in proportion to its weight.
  int Weighted(std::initializer_list<int> weights) {
    int total = 0;
    for (int weight : weights) total += weight;
    int ticket = Below(total);
    int index = 0;
    for (int weight : weights) {
      if (ticket < weight) return index;
      ticket -= weight;
      ++index;
    }
    return index - 1;
  }

 private:
  uint64_t state_;
};

}  // namespace zandrel_fuzz
