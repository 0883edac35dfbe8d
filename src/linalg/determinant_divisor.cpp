// Dixon's p-adic lifting: with C = A^-1 mod p, the digits y(i) = C r(i) mod p and the residuals
// r(0) = b, r(i+1) = (r(i) - A y(i)) / p give x = sum y(i) p^i modulo p^K. The residuals stay
// below the row sums of |A| (plus |b|), so they are machine integers; r(i) - A y(i) is formed
// modulo 2^64, where its exact quotient by the odd p is a product with p's inverse.
//
// The first component of x is a fraction u/d with |u| <= N (Cramer: the matrix with column 0
// replaced by b) and 0 < d <= D (Hadamard); once p^K > 2 N D it is the only such fraction
// congruent to x modulo p^K, and the extended Euclidean algorithm on (p^K, x), stopped at the
// first remainder not above N, finds it.
#include "linalg/determinant_divisor.h"

#include <cmath>
#include <vector>

#include "core/interrupt.h"
#include "linalg/word_elimination.h"
#include "linalg/word_kernels.h"

namespace zandrel {

namespace {

constexpr int64_t kRightSideBound = 1 << 15;
constexpr double kBitMargin = 4;  // over the bounds estimated in floating point

// The sum of a[j] * b[j] over words of a prime below 2^27, exactly for `count` up to 1024.
ZANDREL_VECTOR_CLONES
uint64_t WordDot(const uint32_t* __restrict a, const uint32_t* __restrict b, int64_t count) {
  uint64_t s = 0;
  for (int64_t j = 0; j < count; ++j) s += uint64_t{a[j]} * b[j];
  return s;
}

// The sum of a[j] * y[j] modulo 2^64.
ZANDREL_VECTOR_CLONES
uint64_t WrappingDot(const uint64_t* __restrict a, const uint32_t* __restrict y, int64_t count) {
  uint64_t s = 0;
  for (int64_t j = 0; j < count; ++j) s += a[j] * y[j];
  return s;
}

// The inverse of an odd p modulo 2^64, by Newton's iteration (each step doubles the bits).
uint64_t InverseModulo2To64(uint64_t p) {
  uint64_t inverse = p;  // right to 3 bits
  for (int step = 0; step < 5; ++step) inverse *= 2 - p * inverse;
  return inverse;
}

// A fixed pseudo-random right-hand side.
std::vector<int64_t> RightSide(int64_t n) {
  std::vector<int64_t> b(static_cast<size_t>(n));
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (int64_t& v : b) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    v = static_cast<int64_t>(state % (2 * kRightSideBound + 1)) - kRightSideBound;
  }
  return b;
}

struct BigInts {
  mpz_t m, x, r0, r1, t0, t1, q, scratch;
  BigInts() {
    for (mpz_ptr z : {m, x, r0, r1, t0, t1, q, scratch}) mpz_init(z);
  }
  ~BigInts() {
    for (mpz_ptr z : {m, x, r0, r1, t0, t1, q, scratch}) mpz_clear(z);
  }
  BigInts(const BigInts&) = delete;
  BigInts& operator=(const BigInts&) = delete;
};

// The first digit of each y(i), i < digitCount; false when A is singular modulo p.
bool LiftFirstComponent(const int64_t* a, int64_t n, uint32_t p, std::vector<uint32_t>& digits) {
  std::vector<uint32_t> inverse(static_cast<size_t>(n * n));
  for (int64_t k = 0; k < n * n; ++k) {
    const int64_t r = a[k] % int64_t{p};
    inverse[k] = static_cast<uint32_t>(r < 0 ? r + p : r);
  }
  if (!WordInverse(ResidueWordRing(p), inverse.data(), n)) return false;
  const std::vector<uint64_t> wrapped(a, a + n * n);  // two's complement: products modulo 2^64
  const uint64_t pInverse = InverseModulo2To64(p);
  std::vector<int64_t> r = RightSide(n);
  std::vector<uint32_t> residues(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  constexpr int64_t kChunk = 1024;
  for (uint32_t& digit : digits) {
    CheckInterrupt();
    for (int64_t t = 0; t < n; ++t) {
      const int64_t v = r[t] % int64_t{p};
      residues[t] = static_cast<uint32_t>(v < 0 ? v + p : v);
    }
    for (int64_t t = 0; t < n; ++t) {
      uint64_t s = 0;
      for (int64_t j = 0; j < n; j += kChunk)
        s = s % p + WordDot(&inverse[t * n + j], &residues[j], std::min(kChunk, n - j));
      y[t] = static_cast<uint32_t>(s % p);
    }
    digit = y[0];
    for (int64_t t = 0; t < n; ++t) {
      const uint64_t difference = static_cast<uint64_t>(r[t]) - WrappingDot(&wrapped[t * n], y.data(), n);
      r[t] = static_cast<int64_t>(difference * pInverse);
    }
  }
  return true;
}

}  // namespace

bool DeterminantDivisor(const int64_t* a, int64_t n, double columnBits, uint32_t p, mpz_t divisor) {
  const std::vector<int64_t> b = RightSide(n);
  double bSquares = 0;
  for (int64_t v : b) bSquares += static_cast<double>(v) * static_cast<double>(v);
  const double denominatorBits = std::ceil(columnBits + kBitMargin);
  const double numeratorBits = std::ceil(columnBits + 0.5 * std::log2(bSquares + 1) + kBitMargin);
  const auto digitCount = static_cast<int64_t>(std::ceil((numeratorBits + denominatorBits + 2) / std::log2(double(p))));
  std::vector<uint32_t> digits(static_cast<size_t>(digitCount));
  if (!LiftFirstComponent(a, n, p, digits)) return false;

  BigInts z;
  mpz_ui_pow_ui(z.m, p, static_cast<unsigned long>(digitCount));
  for (int64_t i = digitCount; i-- > 0;) {
    mpz_mul_ui(z.x, z.x, p);
    mpz_add_ui(z.x, z.x, digits[i]);
  }
  // Extended Euclid on (p^K, x) with the cofactors of x, up to the first remainder <= N.
  mpz_set(z.r0, z.m);
  mpz_set(z.r1, z.x);
  mpz_set_ui(z.t0, 0);
  mpz_set_ui(z.t1, 1);
  const auto numeratorLimit = static_cast<mp_bitcnt_t>(numeratorBits);
  while (mpz_sgn(z.r1) != 0 && mpz_sizeinbase(z.r1, 2) > numeratorLimit) {
    CheckInterrupt();
    mpz_fdiv_qr(z.q, z.r0, z.r0, z.r1);
    mpz_swap(z.r0, z.r1);
    mpz_submul(z.t0, z.q, z.t1);
    mpz_swap(z.t0, z.t1);
  }
  mpz_gcd(z.scratch, z.r1, z.t1);
  mpz_divexact(divisor, z.t1, z.scratch);
  mpz_abs(divisor, divisor);
  return mpz_sizeinbase(divisor, 2) <= static_cast<size_t>(denominatorBits);
}

}  // namespace zandrel
