// The determinant of a small dense matrix by expansion by minors (Laplace expansion), the method
// that finishes an elimination once the remaining block is small, or that takes a whole matrix
// when the determinant cut-off asks for it.
#pragma once

#include <cstdint>

#include "value/quoly.h"

namespace zandrel {

constexpr int64_t kMaxMinorsSize = 50;

// The determinant of the n x n column-major table (1 <= n <= 50), which is left unchanged. Each
// level expands along its line with the most zeros. With `progress` (and informative comments)
// the terms of the outermost expansion are counted.
Value DenseMinorsDeterminant(Quoly* const* table, int64_t n, bool progress);

}  // namespace zandrel
