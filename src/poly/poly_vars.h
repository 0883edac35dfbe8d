// The table of polynomial variables.
#pragma once

namespace zandrel {

// How many polynomial variables exist.
extern int PolyVarCount;

}  // namespace zandrel
