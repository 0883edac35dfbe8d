// The Number record: an arbitrary-precision signed integer in base 2^28.
#pragma once

#include <cstdint>

namespace zandrel {

struct Number {
  int32_t* digits;   // contiguous block of `capacity` digits
  int32_t count;     // number of digits; 0 = no value yet, owns no digits
  int32_t capacity;  // size of the block (a pool size class)
  int32_t word;      // the value in word mode
  Number* link;      // free-list link, or a private chain of Numbers
};

}  // namespace zandrel
