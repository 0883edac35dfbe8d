// The millisecond tick count: statement timing, "&T", and mixing the clock into random numbers.
#pragma once

#include <cstdint>

namespace zandrel {

uint32_t TickCount();

}  // namespace zandrel
