/*
 * Holds the flags and modulus of the session's ground ring. It also tests a modulus for primality
 * and computes checked inverses, which report zero or a modulus that is not coprime before calling
 * ModInverse.
 */
#include "numbers/ring/ground_ring.h"

#include <cmath>
#include <numeric>
#include <string>

#include "core/errors.h"
#include "numbers/ring/modular_word.h"

namespace zandrel {

bool WordMode = false;
bool ModularRing = false;
bool FiniteField = false;
int32_t Modulus = -1;
bool GF256 = false;
bool GF65536 = false;
bool ModulusIsPrime = false;

bool IsPrimeModulus(int32_t n) {
  if (n == 2 || n == 3) return true;
  if (n < 2 || n % 2 == 0 || n % 3 == 0) return false;
  const int32_t s = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
  // Every prime above 3 is 6k - 1 or 6k + 1, so only d and d + 2 are tried; for n = 25, s = 5 and
  // d = 5 divides.
  for (int32_t d = 5; d <= s + 2; d += 6) {
    if (n % d == 0 || n % (d + 2) == 0) return false;
  }
  return true;
}

int32_t CheckedInverse(int32_t a) {
  const std::string shown = std::to_string(a);
  if (!FiniteField) a = WordResidue(a);
  if (a == 0) {
    ReportErrorOrWarningOn(shown, 22);
    return 0;
  }
  if (!FiniteField && std::gcd(a, Modulus) != 1) ReportErrorOn(shown, 85);
  return ModInverse(a);
}

}  // namespace zandrel
