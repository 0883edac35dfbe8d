// The display of values: numbers, rational numbers, polynomials and quotients of polynomials.
#pragma once

#include "core/text_sink.h"
#include "value/quoly.h"

namespace zandrel {

struct DisplayFlags {
  // The value is the whole display (a statement's result): a polynomial goes without parentheses,
  // and a rational number is followed by its decimal approximation.
  bool onItsOwn = false;
  // The display ends the line (with one more line end when polynomial variables exist and
  // ExtraLine is on).
  bool endLine = false;
  // The text must read back (a session being saved): broken lines end with the comment character.
  bool readable = false;
};

void DisplayValue(TextSink& sink, const Quoly& q, const DisplayFlags& flags);

// The same at the console's column.
inline void DisplayValue(const Quoly& q, bool onItsOwn, bool endLine = false) {
  DisplayValue(TextSink::Console(), q, {.onItsOwn = onItsOwn, .endLine = endLine});
}

}  // namespace zandrel
