// The bucket of a name in the symbol tables: h := (h * 123 + character code) mod M over the
// name's characters, with 151 chains for lowercase names (scalars, arrays) and 71 for uppercase
// ones (built-ins, functions).
#pragma once

#include <string_view>

namespace zandrel {

constexpr int kLowercaseBuckets = 151;
constexpr int kUppercaseBuckets = 71;

inline int NameHash(int modulus, std::string_view name) {
  int h = 0;
  for (char c : name) h = (h * 123 + static_cast<unsigned char>(c)) % modulus;
  return h;
}

}  // namespace zandrel
