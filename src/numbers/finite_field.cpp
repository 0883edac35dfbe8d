#include "numbers/finite_field.h"

namespace zandrel {

// Placeholders: the logarithm and exponential tables of the two fields, read at start-up, and
// the look-ups through them come with the finite-field work. Until then no ground ring sets
// FiniteField, so these are never reached.
int32_t FieldMul(int32_t, int32_t) { return 0; }
int32_t FieldInverse(int32_t) { return 0; }

}  // namespace zandrel
