#include "numbers/ground_ring.h"

namespace zandrel {

bool WordMode = false;
bool ModularRing = false;
bool FiniteField = false;
int32_t Modulus = -1;

}  // namespace zandrel
