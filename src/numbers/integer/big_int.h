// GMP integers owned by a scope or held in containers, for the routines that hand large
// intermediate values to GMP, and the conversion of a rational-form Number into one.
#pragma once

#include <gmp.h>

#include "numbers/integer/number.h"
#include "numbers/kernels/kernels.h"

namespace zandrel {

struct BigInt {
  mpz_t v;
  BigInt() { mpz_init(v); }
  BigInt(BigInt&& other) noexcept {
    mpz_init(v);
    mpz_swap(v, other.v);
  }
  BigInt& operator=(BigInt&& other) noexcept {
    mpz_swap(v, other.v);
    return *this;
  }
  BigInt(const BigInt&) = delete;
  BigInt& operator=(const BigInt&) = delete;
  ~BigInt() { mpz_clear(v); }
};

// out := n, for a Number in rational form (signed digits base 2^28).
inline void MpzFromNumber(mpz_ptr out, const Number& n) {
  mp_limb_t* limbs = mpz_limbs_write(out, LimbsForDigits(n.count));
  const int32_t count = DigitsToLimbs(limbs, n.digits, n.count);
  mpz_limbs_finish(out, n.digits[n.count - 1] < 0 ? -count : count);
}

}  // namespace zandrel
