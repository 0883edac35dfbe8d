// Determinants and adjoints of integer matrices by their residues modulo word-size primes,
// rebuilt by the Chinese Remainder Theorem. Every entry of the n x n column-major table is an
// integer (rational mode).
#pragma once

#include <cstdint>
#include <optional>

#include "numbers/integer/number.h"
#include "value/quoly.h"

namespace zandrel {

// The integer determinant: the bound is estimated (Hadamard) and the determinant found by CRT;
// nothing when the method declines (the bound needs more primes than the tables hold), and the
// caller then eliminates.
std::optional<NumberRecord> IntegerDeterminant(Quoly* const* table, int64_t n);

// output (n x n column-major, entries nil on entry) := the adjoint of the matrix, or with `invert`
// its inverse, given its non-zero determinant; false, with output left empty, when too many
// primes would be needed.
bool AdjointByCrt(Quoly* const* table, int64_t n, const Number& det, bool invert, Quoly** output);

}  // namespace zandrel
