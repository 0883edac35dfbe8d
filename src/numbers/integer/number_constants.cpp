// The constant Numbers, each set once at start-up.
#include <cstdint>

#include "numbers/kernels/kernels.h"
#include "numbers/integer/number.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

Number NumZero{}, NumOne{}, NumTwo{}, NumMinusOne{}, NumTen{}, Num16384{};
Number NumTenTo8{}, NumTenTo16{};

namespace {

// Sets the value in both forms, whatever the mode.
void SetBothForms(Number& n, int32_t value) {
  NumSetDigit(n, value);
  n.word = value;
}

}  // namespace

void InitNumberConstants() {
  SetBothForms(NumZero, 0);
  SetBothForms(NumOne, 1);
  SetBothForms(NumTwo, 2);
  SetBothForms(NumMinusOne, -1);
  SetBothForms(NumTen, 10);
  SetBothForms(Num16384, 16384);
  constexpr int32_t kTenTo8 = 100000000;
  NumSetDigit(NumTenTo8, kTenTo8);
  number_internal::SetShort(NumTenTo16, int64_t{kTenTo8} * kTenTo8);
}

}  // namespace zandrel
