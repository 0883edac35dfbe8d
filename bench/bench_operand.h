// A random operand for the benchmarks, held both as a Number and as a GMP integer.
#pragma once

#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numbers/integer/number.h"

namespace zandrel::bench {

// A random operand of exactly `decimalDigits` digits' worth of bits, in both representations.
class Operand {
 public:
  Operand(int64_t decimalDigits, uint64_t seed) {
    gmp_randstate_t state;
    gmp_randinit_mt(state);
    gmp_randseed_ui(state, seed);
    const auto bits = static_cast<mp_bitcnt_t>(std::ceil(decimalDigits * std::log2(10.0)));
    mpz_init(value_);
    mpz_urandomb(value_, state, bits);
    mpz_setbit(value_, bits - 1);
    gmp_randclear(state);
    // Base-2^28 digits through GMP's export: 28 significant bits in each 32-bit word.
    std::vector<int32_t> digits(bits / 28 + 2, 0);
    size_t count = 0;
    mpz_export(digits.data(), &count, -1, sizeof(int32_t), 0, 4, value_);
    NumFromDigits(number_, static_cast<int32_t>(count), digits.data());
  }
  Operand(const Operand&) = delete;
  Operand& operator=(const Operand&) = delete;
  ~Operand() {
    mpz_clear(value_);
    NumRelease(number_);
  }
  const Number& number() const { return number_; }
  mpz_srcptr mpz() const { return value_; }

 private:
  mpz_t value_;
  Number number_{};
};

}  // namespace zandrel::bench
