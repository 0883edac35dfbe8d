#include "poly/poly_vars.h"

namespace zandrel {

int PolyVarCount = 0;

}  // namespace zandrel
