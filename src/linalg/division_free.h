// A determinant formed with ring operations only (no division), for rings where elimination
// would have to divide by something that is not a unit: polynomials over Z/m for a composite m.
#pragma once

#include <cstdint>

#include "value/quoly.h"

namespace zandrel {

// The determinant of the n x n column-major table (left unchanged), by Berkowitz's method:
// O(n^4) products.
Value DivisionFreeDeterminant(Quoly* const* table, int64_t n);

}  // namespace zandrel
