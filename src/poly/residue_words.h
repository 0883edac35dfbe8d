// The words of Z/m for the dense univariate kernels: residues 0..m-1 of a modulus below 2^27, with
// a product reduced by a precomputed reciprocal and a fixed factor applied by Shoup's method.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/kernels/radix.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"

namespace zandrel {

// Residues 0..m-1 of Z/m. Every modulus is below 2^27, so a product of two residues is below 2^54
// and kDelayedProducts of them sum in 64 bits with one reduction at the end.
static_assert(kLargestModulus < (1 << 27), "residue products are summed in 64 bits");
constexpr size_t kDelayedProducts = 1024;

// x - m when x >= m, for x < 2m < 2^32: without a branch, which the coefficient loops would
// mispredict half the time. When x < m the difference wraps and its top bit adds m back.
inline uint32_t SubtractOnce(uint32_t x, uint32_t m) {
  const uint32_t y = x - m;
  return y + (m & (0u - (y >> 31)));
}

class ResidueWords {
 public:
  using Sum = uint64_t;

  explicit ResidueWords(uint32_t m) : m_(m), reciprocal_(~uint64_t{0} / m) {}

  uint32_t Add(uint32_t a, uint32_t b) const { return SubtractOnce(a + b, m_); }
  uint32_t Sub(uint32_t a, uint32_t b) const { return SubtractOnce(a + (m_ - b), m_); }
  uint32_t Mul(uint32_t a, uint32_t b) const { return Reduce(uint64_t{a} * b); }
  // Over a composite modulus a leading coefficient that is not a unit is error 85.
  static uint32_t Inverse(uint32_t a) {
    return static_cast<uint32_t>(ModulusIsPrime ? ModInverse(static_cast<int32_t>(a))
                                                : CheckedInverse(static_cast<int32_t>(a)));
  }
  static Sum AddProduct(Sum s, uint32_t a, uint32_t b) { return s + uint64_t{a} * b; }
  // x mod m with the reciprocal r = floor((2^64 - 1) / m): q = floor(x r / 2^64) is at most two
  // below floor(x / m) and never above it, so x - q m is below 2m.
  uint32_t Reduce(uint64_t x) const {
    const auto q = static_cast<uint64_t>((static_cast<UInt128>(x) * reciprocal_) >> 64);
    return SubtractOnce(static_cast<uint32_t>(x - q * m_), m_);
  }

  // x -> c x for a fixed c, by Shoup's method: with c' = floor(c 2^32 / m), q = floor(c' x / 2^32)
  // is floor(c x / m) or one less, so c x - q m, computed modulo 2^32, is below 2m.
  class Times {
   public:
    Times(uint32_t c, uint32_t m) : c_(c), shoup_(static_cast<uint32_t>((uint64_t{c} << 32) / m)), m_(m) {}
    uint32_t operator()(uint32_t x) const {
      const auto q = static_cast<uint32_t>((uint64_t{shoup_} * x) >> 32);
      return SubtractOnce(c_ * x - q * m_, m_);
    }

   private:
    uint32_t c_;
    uint32_t shoup_;
    uint32_t m_;
  };
  Times By(uint32_t c) const { return Times(c, m_); }

 private:
  uint32_t m_;
  uint64_t reciprocal_;
};

}  // namespace zandrel
