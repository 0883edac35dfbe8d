/*
 * Raises a Number to a word power by repeated squaring, from the top bit down.
 */
#include <bit>

#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/integer/local_number.h"
#include "numbers/integer/number.h"

namespace zandrel {

void NumPowerWord(int32_t e, Number& n) {
  if (e == 0) return NumSetInt(n, 1);
  LocalNumber base;
  NumCopy(base, n);
  // The top bit is base itself: e = 5 gives n^2, n^4, n^5.
  for (int bit = std::bit_width(static_cast<uint32_t>(e)) - 2; bit >= 0; --bit) {
    if (CommandInterrupt) CheckInterrupt();
    NumMul(n, n, n);
    if ((e >> bit) & 1) NumMul(n, n, base);
  }
}

}  // namespace zandrel
