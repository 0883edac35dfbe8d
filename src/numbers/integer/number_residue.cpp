// Numbers in rational form turned into residues of the current modular ring (a change of ground
// ring, constants of the built-ins).
#include <cstdlib>
#include <string>

#include "core/console.h"
#include "numbers/integer/number.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"

namespace zandrel {

namespace {

// The residue of a machine integer, in 0..m-1.
int32_t Residue(int64_t v, int32_t m) {
  const int64_t r = v % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

// A field element from one digit: values outside 0..m-1 are reported and reduced.
int32_t DigitToFieldElement(int32_t d) {
  if (d < 0 || d >= Modulus) {
    WriteLine(" *** Warning. in going to finite field, outsized value encountered: " + std::to_string(d));
  }
  return std::abs(d) % Modulus;
}

// Several digits, most significant first: r := r * 2^28 + digit, reduced at every step. A field
// has no such reduction; the result is garbage, as the warning says.
int32_t DigitsToResidue(const Number& n) {
  if (FiniteField) {
    WriteLine(" *** Warning. outsized value encountered. Expect garbage.");
    return std::abs(n.digits[0]) % Modulus;
  }
  const int32_t base = Residue(kDigitBase, Modulus);
  int32_t r = Residue(n.digits[n.count - 1], Modulus);
  for (int32_t i = n.count - 2; i >= 0; --i) {
    r = Residue(int64_t{ModMul(base, r)} + Residue(n.digits[i], Modulus), Modulus);
  }
  return r;
}

}  // namespace

int32_t NumberResidue(const Number& n) {
  if (n.count > 1) return DigitsToResidue(n);
  return FiniteField ? DigitToFieldElement(n.digits[0]) : Residue(n.digits[0], Modulus);
}

int32_t NumberToResidue(Number& n) {
  const int32_t r = NumberResidue(n);
  NumRelease(n);
  return r;
}

}  // namespace zandrel
