/*
 * Gives back what an array operand owns when it is cleared or destroyed.
 */
#include "linalg/array_operand.h"

namespace zandrel {

ArrayOperand::~ArrayOperand() { ReleaseElements(); }

void ArrayOperand::ReleaseElements() {
  // An operand that does not own its elements borrows them, so only its fields are reset.
  if (owned) {
    if (sparse != nullptr) {
      FreeSparseRows(sparse);
    } else if (table != nullptr) {
      for (int64_t k = 0; k < elementCount; ++k) GiveQuoly(table[k]);
    }
  }
  rows = 0;
  elementCount = 0;
  table = nullptr;
  sparse = nullptr;
  owned = false;
  oneDimensional = false;
  scalar.reset();
}

}  // namespace zandrel
