// The ground ring of the univariate benchmarks: Z/modulus with one polynomial variable x, set up
// once per benchmark program.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "numbers/integer/number.h"
#include "poly/poly_vars.h"
#include "value/ring_conversion.h"

namespace zandrel::bench {

inline void EnterModularRing(int32_t modulus) {
  static bool entered = false;
  if (entered) return;
  InitNumberConstants();
  SetSettingDefaults();
  AddPolyVar("x", -1);
  ConvertToModularRing(modulus, nullptr);
  entered = true;
}

}  // namespace zandrel::bench
