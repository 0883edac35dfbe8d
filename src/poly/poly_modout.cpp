#include "poly/poly_modout.h"

namespace zandrel {

PolyVar* ModOutAnchor = nullptr;
int FieldDepth = 0;
bool NonFieldModOut = false;
bool PolymoddingSuspended = false;

// The field depth is found from the newest variable down: a variable that is not a field resets
// the candidate, and the first field met after a reset becomes the candidate level. Only the run
// of fields that reaches the oldest variable counts.
void RecomputeFieldState() {
  bool anyModded = false;
  int depth = 0;
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    if (var->modPoly != nullptr) anyModded = true;
    if (!var->isField) {
      depth = 0;
    } else if (depth == 0) {
      depth = var->level;
    }
  }
  FieldDepth = depth;
  NonFieldModOut = false;
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    var->isField = IsFieldLevel(var->level);
    if (var->modPoly != nullptr && !var->isField) NonFieldModOut = true;
  }
  if (!PolymoddingSuspended) ModOutAnchor = anyModded ? PolyVarList : nullptr;
}

int MainLevel(const PolyNode* p) {
  // A Laurent list may start with its number node and go on with negative exponents: not a constant.
  if (p == nullptr || IsConstant(p)) return 0;
  int level = 1;
  for (; !p->isNumber && p->exponent == 0 && p->next == nullptr; p = p->coefficient.poly) ++level;
  return level;
}

}  // namespace zandrel
