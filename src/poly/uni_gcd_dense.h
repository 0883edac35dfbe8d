// The univariate gcd on dense arrays of words: products (Karatsuba), Euclid's remainder sequence,
// and the half-gcd reduction, over the field of the current ground ring: Z/p (or Z/m, where the
// leading coefficients met are units) and GF(2^8), GF(2^16).
//
// A polynomial is a vector of reduced words, coefficients from the constant term up, with a
// non-zero top coefficient; zero is the empty vector. A 2 x 2 matrix M of polynomials maps a pair
// (a, b) to (M00 a + M01 b, M10 a + M11 b).
//
// The remainder sequence is never normalised: each step is (a, b) := (b, a mod b), and both the
// Euclidean and the half-gcd routes reach the same pairs of it, so they give the same gcd and the
// same cofactors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zandrel {

using DensePoly = std::vector<uint32_t>;

// The degree; -1 for zero.
inline int32_t DenseDegree(const DensePoly& p) { return static_cast<int32_t>(p.size()) - 1; }

struct DenseMatrix {
  DensePoly entry[2][2];
};

// The half-gcd recursion goes down to plain Euclidean steps below this degree.
constexpr int32_t kHalfGcdBaseDegree = 10;

// out := a * b (out distinct from a and b).
void DenseProduct(DensePoly& out, const DensePoly& a, const DensePoly& b);

// out[0 .. na + nb - 1) := a * b over Z/m for any m below 2^27, whatever the ground ring, by
// Karatsuba's method; na, nb >= 1, out distinct from a and b, the top word possibly zero.
void DenseResidueProduct(uint32_t m, uint32_t* out, const uint32_t* a, size_t na, const uint32_t* b, size_t nb);

// p := p / lc(p) for a non-zero p; the factor, 1 / lc(p), is returned for the cofactors.
uint32_t DenseMakeMonic(DensePoly& p);
// p := p * c for a non-zero c.
void DenseScale(DensePoly& p, uint32_t c);

// The half-gcd reduction for deg a >= deg b: (a, b) becomes the pair of the remainder sequence of
// a and b whose first degree is at least m = ceil(deg a / 2) and whose second is below it (the
// pair is left as it is when deg b < m already). With `matrixFlag`, M is the matrix that maps the
// old pair to the new one; otherwise M is left untouched.
void HalfGcd(bool matrixFlag, DenseMatrix& M, DensePoly& a, DensePoly& b);

// (a, b) := (g, 0) for g the last non-zero remainder of the sequence of a and b (0 when both are
// 0), by the half-gcd reduction while deg a + deg b >= cut and Euclid's steps below. With
// `cofactors`, the matrix that maps the old pair to (g, 0): g = M00 a + M01 b.
void DenseGcd(int32_t cut, DensePoly& a, DensePoly& b, DenseMatrix* cofactors);

}  // namespace zandrel
