// The value of an array expression while it is evaluated: a scalar, a dense table of value
// references in column-major order, or sparse rows.
#pragma once

#include <cstdint>

#include "linalg/array_store.h"
#include "value/quoly.h"

namespace zandrel {

struct ArrayOperand {
  int64_t rows = 0;
  int64_t elementCount = 0;      // 0: a scalar operand, held in `scalar`
  Quoly** table = nullptr;       // dense: elementCount references, column-major
  SparseBlock* sparse = nullptr; // sparse: the rows (table is nil)
  bool owned = false;            // the elements belong to the operand, not to a named array
  bool oneDimensional = false;
  int workArray = 0;             // the work array `table` lies in, 0 when none is borrowed
  Value scalar;

  ArrayOperand() = default;
  ArrayOperand(const ArrayOperand&) = delete;
  ArrayOperand& operator=(const ArrayOperand&) = delete;
  // Gives back what the operand owns: its values and sparse rows (work arrays go back by the
  // last-in first-out rule of their lender, and after an error all at once).
  ~ArrayOperand();

  bool IsScalar() const { return elementCount == 0; }
  bool IsSparse() const { return sparse != nullptr; }
  int64_t Columns() const { return elementCount / rows; }
  // Releases the owned values and sparse rows, leaving an empty scalar operand.
  void ReleaseElements();
};

}  // namespace zandrel
