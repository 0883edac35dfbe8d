// Elimination on a dense square matrix of values: the fraction-free Gauss-Bareiss determinant,
// the standard Gaussian elimination that finishes by minors, and the inverse by standard
// elimination with a log of its operations.
//
// The matrix is an n x n column-major table whose every slot holds a value that the table owns;
// the methods change it in place, and every slot holds a value at every moment, so that an
// abandoned computation leaves a table its owner can release.
#pragma once

#include <cstdint>
#include <string_view>

#include "value/quoly.h"

namespace zandrel {

// The entries of a matrix, as the pivot search sees them: 0 every entry is a number of a modular
// ring; 1 every entry is an integer (rational arithmetic); 2 some entry is a polynomial, a
// quotient or a rational number.
enum class EntryKind : int { ModularNumbers = 0, Integers = 1, General = 2 };

// The progress notes of one method, a nesting level deeper than its caller's: a heading with its
// total when it starts, then the step counts (informative comments only).
class MethodProgress {
 public:
  MethodProgress(std::string_view heading, int64_t total);
  ~MethodProgress();
  MethodProgress(const MethodProgress&) = delete;
  MethodProgress& operator=(const MethodProgress&) = delete;
  void Step(int64_t k);
  // A note of its own on a new line: the text, and the count unless it is negative.
  void Note(std::string_view text, int64_t count);
};

// The determinant by Gauss-Bareiss: every entry is a number or a polynomial. The table is
// destroyed.
Value GaussBareissDeterminant(Quoly** table, int64_t n);

// The determinant by standard Gaussian elimination, finishing by minors once the remaining block
// has at most `minorsCutoff` rows. The table is destroyed.
Value StandardDeterminant(Quoly** table, int64_t n, EntryKind kind, int64_t minorsCutoff);

// table := its inverse by standard elimination (kinds 1 and 2); false, with the table in an
// unspecified state, when the matrix is singular.
bool StandardInverse(Quoly** table, int64_t n, EntryKind kind);

}  // namespace zandrel
