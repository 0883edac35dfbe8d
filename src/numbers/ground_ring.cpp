/*
 * Holds the ground-ring state, starting in rational mode; ChangeGroundRing switches it.
 */
#include "numbers/ground_ring.h"

namespace zandrel {

bool WordMode = false;
bool ModularRing = false;
bool FiniteField = false;
// Stays -1 outside modular mode; GoRational sets it back.
int32_t Modulus = -1;
bool GF256 = false;
bool GF65536 = false;
bool ModulusIsPrime = false;

}  // namespace zandrel
