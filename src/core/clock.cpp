/*
 * Milliseconds of the monotonic steady clock, truncated to 32 bits, so the count wraps.
 */
#include "core/clock.h"

#include <chrono>

namespace zandrel {

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace zandrel
