// A Number owned by a scope: its digits go back to the pool when the scope ends.
#pragma once

#include "numbers/integer/number.h"

namespace zandrel {

struct LocalNumber : Number {
  LocalNumber() : Number{} {}
  ~LocalNumber() { NumRelease(*this); }
  LocalNumber(const LocalNumber&) = delete;
  LocalNumber& operator=(const LocalNumber&) = delete;
};

}  // namespace zandrel
