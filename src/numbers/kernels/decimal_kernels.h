// Raw kernels on decimal groups: digit vectors in base 10^8, least significant group first.
//
// They follow the contract of the base-2^28 kernels (kernels.h): operands are magnitudes with
// groups in [0, 10^8) and lengths of at least 1; outputs and scratch are supplied by the caller;
// an output is either exactly one of the inputs, where a kernel allows it, or overlaps none.
#pragma once

#include <cstdint>

namespace zandrel {

constexpr int32_t kGroupBase = 100000000;  // 10^8
constexpr int32_t kGroupDigits = 8;

// Base-10^8 products use Karatsuba's method when both operands have at least this many groups
// and neither has twice as many as the other.
constexpr int32_t DecimalMulCutoff = 11;

// An upper bound on the number of groups of any magnitude of `digits` base-2^28 digits:
// such a magnitude has at most floor(8.4288 digits) + 1 decimal digits, so at most
// 1.0537 digits + 1 groups.
inline int32_t GroupBound(int64_t digits) { return static_cast<int32_t>(digits * 1054 / 1000 + 3); }

// ---- decimal_mul.cpp ------------------------------------------------------------------------

// r[0..na) := a + b for na >= nb; r may be a or b. Returns the carry out of the top (0 or 1).
int32_t AddGroups(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb);

// r[0..na) := a - b for na >= nb and a >= b; r may be a or b. Returns the borrow (0 when a >= b).
int32_t SubGroups(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb);

// r := a * d for 0 <= d < 2^31; r needs n + 2 groups and may be a. Returns the trimmed length.
int32_t MulGroupsWord(int32_t* r, const int32_t* a, int32_t n, uint32_t d);

// r[0..na+nb) := a * b (the top groups may be zero); r overlaps neither a nor b. `scratch` holds
// MulGroupsScratch(na, nb) digits and starts on an 8-byte boundary.
void MulGroups(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch);
int64_t MulGroupsScratch(int32_t na, int32_t nb);
bool UsesDecimalKaratsuba(int32_t na, int32_t nb);

// The two methods behind MulGroups, with its contract.
void MulGroupsSchoolbook(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch);
void MulGroupsKaratsuba(int32_t* r, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch);

}  // namespace zandrel
