// FLINT's univariate polynomials over Z/m beside the dense word arrays of the univariate kernels.
#pragma once

#include <flint/nmod_poly.h>

#include <cstdint>

#include "poly/uni_gcd_dense.h"

namespace zandrel::test {

// A FLINT polynomial over Z/m for the life of a scope.
struct Nmod {
  nmod_poly_t f;
  explicit Nmod(ulong m) { nmod_poly_init(f, m); }
  ~Nmod() { nmod_poly_clear(f); }
  Nmod(const Nmod&) = delete;
  Nmod& operator=(const Nmod&) = delete;
};

inline DensePoly ToDense(const nmod_poly_t f) {
  DensePoly d(static_cast<size_t>(f->length));
  for (slong i = 0; i < f->length; ++i) d[i] = static_cast<uint32_t>(f->coeffs[i]);
  return d;
}

}  // namespace zandrel::test
