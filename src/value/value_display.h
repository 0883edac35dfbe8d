// The display of values: numbers, rational numbers, and later polynomials and quotients.
#pragma once

#include "core/text_sink.h"
#include "value/quoly.h"

namespace zandrel {

// Writes q at the console's column. `onItsOwn`: the value is the whole display (a statement's
// result), so a rational number is followed by its decimal approximation. `endLine`: the
// display ends the line.
void DisplayValue(const Quoly& q, bool onItsOwn, bool endLine = false);

}  // namespace zandrel
