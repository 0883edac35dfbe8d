// The pivot search of the dense elimination methods over a column-major table of values.
#pragma once

#include <cstdint>

#include "value/quoly.h"

namespace zandrel {

struct PivotSearch {
  int64_t stride;       // rows of the table: entry (i, j) is table[i + j * stride]
  int64_t firstRow;     // rows firstRow..lastRow are searched
  int64_t lastRow;
  int64_t firstColumn;  // columns firstColumn..lastColumn, from the left
  int64_t lastColumn;
  // An empty first column ends the search (the matrix is singular); otherwise the search goes on
  // in the next column.
  bool emptyFirstColumnEnds;
  // Over a composite modulus a number that is not a unit cannot be divided by: such entries are
  // passed over as if they were zero.
  bool unitsOnly = false;
};

struct Pivot {
  bool found = false;
  int64_t row = -1;
  int64_t column = -1;
};

// The preferred non-zero entry: a number 1 or -1 at once; else the number of least size (bit
// length in rational mode, the residue in a modular ring); else the polynomial or quotient of
// least size. The first one found wins ties.
Pivot ChoosePivot(Quoly* const* table, const PivotSearch& search);

// The columns the dense methods search at step k of n (counted from 0): every remaining one over
// polynomials (kind 2) and in Gauss-Bareiss, about half of them for integers in rational mode
// (kind 1), one in a modular ring (kind 0).
int64_t PivotWidth(int kind, bool bareiss, int64_t k, int64_t n);

}  // namespace zandrel
