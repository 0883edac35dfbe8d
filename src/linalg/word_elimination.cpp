// Gaussian elimination on word matrices. A column's pivot must be a unit of the ring: over a
// field any non-zero entry; over Z/m an entry prime to m. When a column of Z/m holds no unit,
// Euclid's algorithm on pairs of rows (subtract a multiple, interchange) clears it below the
// diagonal without dividing: those operations keep the determinant up to the signs of the
// interchanges, and the column's gcd stays on the diagonal.
#include "linalg/word_elimination.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "numbers/ring/finite_field.h"

namespace zandrel {

namespace {

// The arithmetic of Z/m on reduced words, m <= 2^32.
struct ResidueArithmetic {
  uint64_t m;
  uint32_t Mul(uint32_t a, uint32_t b) const { return static_cast<uint32_t>(uint64_t{a} * b % m); }
  uint32_t Sub(uint32_t a, uint32_t b) const { return static_cast<uint32_t>(a >= b ? a - b : a + (m - b)); }
  uint32_t Negate(uint32_t a) const { return a == 0 ? 0 : static_cast<uint32_t>(m - a); }
  bool IsUnit(uint32_t a) const { return std::gcd(uint64_t{a}, m) == 1; }
  // The inverse of a unit, by the extended Euclidean algorithm.
  uint32_t Inverse(uint32_t a) const {
    int64_t r0 = static_cast<int64_t>(m), r1 = a, s0 = 0, s1 = 1;
    while (r1 != 0) {
      const int64_t q = r0 / r1;
      r0 = std::exchange(r1, r0 - q * r1);
      s0 = std::exchange(s1, s0 - q * s1);
    }
    return static_cast<uint32_t>(s0 < 0 ? s0 + static_cast<int64_t>(m) : s0);
  }
};

// GF(2^8) and GF(2^16): every non-zero element is a unit, and subtraction is exclusive or.
template <int32_t (*Multiply)(int32_t, int32_t), const uint16_t* Inverses>
struct FieldArithmetic {
  uint32_t Mul(uint32_t a, uint32_t b) const { return static_cast<uint32_t>(Multiply(int32_t(a), int32_t(b))); }
  uint32_t Sub(uint32_t a, uint32_t b) const { return a ^ b; }
  uint32_t Negate(uint32_t a) const { return a; }
  bool IsUnit(uint32_t a) const { return a != 0; }
  uint32_t Inverse(uint32_t a) const { return Inverses[a]; }
};
using Gf256Arithmetic = FieldArithmetic<Gf256Mul, Gf256Inverse>;
using Gf65536Arithmetic = FieldArithmetic<Gf65536Mul, Gf65536Inverse>;

// A row-major matrix of `rows` rows, `width` words each.
struct Rows {
  uint32_t* a;
  int64_t rows;
  int64_t width;
  uint32_t* Row(int64_t i) const { return a + i * width; }
  void Swap(int64_t i, int64_t k) const { std::swap_ranges(Row(i), Row(i) + width, Row(k)); }
};

// row i -= f * row k over columns from..width-1.
template <class Ring>
void SubtractMultiple(const Ring& ring, const Rows& m, int64_t i, int64_t k, uint32_t f, int64_t from) {
  if (f == 0) return;
  uint32_t* target = m.Row(i);
  const uint32_t* source = m.Row(k);
  for (int64_t j = from; j < m.width; ++j) target[j] = ring.Sub(target[j], ring.Mul(f, source[j]));
}

// Brings a unit of column k to row k from the rows k..rows-1, or failing that (Z/m only) clears
// the column below row k by Euclid's algorithm on pairs of rows. Returns the number of row
// interchanges made; afterwards either a(k, k) is a unit, or every entry below it is 0.
template <class Ring>
int64_t PreparePivot(const Ring& ring, const Rows& m, int64_t k) {
  for (int64_t i = k; i < m.rows; ++i) {
    if (!ring.IsUnit(m.Row(i)[k])) continue;
    if (i == k) return 0;
    m.Swap(i, k);
    return 1;
  }
  int64_t interchanges = 0;
  for (int64_t i = k + 1; i < m.rows; ++i) {
    while (m.Row(i)[k] != 0) {
      const uint32_t q = m.Row(k)[k] / m.Row(i)[k];  // the representatives' quotient: a(k,k) becomes a remainder
      SubtractMultiple(ring, m, k, i, q, k);
      m.Swap(i, k);
      ++interchanges;
    }
  }
  return interchanges;
}

// Clears column k in the rows after k (below only) or in every other row, by a unit pivot a(k, k).
template <class Ring>
void EliminateColumn(const Ring& ring, const Rows& m, int64_t k, bool above) {
  const uint32_t inverse = ring.Inverse(m.Row(k)[k]);
  for (int64_t i = above ? 0 : k + 1; i < m.rows; ++i) {
    if (i == k) continue;
    SubtractMultiple(ring, m, i, k, ring.Mul(m.Row(i)[k], inverse), k);
  }
}

template <class Ring>
uint32_t Determinant(const Ring& ring, uint32_t* a, int64_t n) {
  const Rows m{a, n, n};
  uint32_t det = 1;
  for (int64_t k = 0; k < n; ++k) {
    CheckInterrupt();
    if (PreparePivot(ring, m, k) % 2 != 0) det = ring.Negate(det);
    const uint32_t pivot = m.Row(k)[k];
    if (pivot == 0) return 0;
    det = ring.Mul(det, pivot);
    if (ring.IsUnit(pivot)) EliminateColumn(ring, m, k, false);
  }
  return det;
}

// Gauss-Jordan elimination on the rows of (a | 1), which end as (1 | a^-1).
template <class Ring>
bool Inverse(const Ring& ring, uint32_t* a, int64_t n) {
  std::vector<uint32_t> joined(static_cast<size_t>(2 * n * n), 0);
  const Rows m{joined.data(), n, 2 * n};
  for (int64_t i = 0; i < n; ++i) {
    std::copy(a + i * n, a + (i + 1) * n, m.Row(i));
    m.Row(i)[n + i] = 1;
  }
  for (int64_t k = 0; k < n; ++k) {
    CheckInterrupt();
    PreparePivot(ring, m, k);
    const uint32_t pivot = m.Row(k)[k];
    if (!ring.IsUnit(pivot)) return false;
    const uint32_t inverse = ring.Inverse(pivot);
    uint32_t* row = m.Row(k);
    for (int64_t j = k; j < m.width; ++j) row[j] = ring.Mul(row[j], inverse);
    EliminateColumn(ring, m, k, true);
  }
  for (int64_t i = 0; i < n; ++i) std::copy(m.Row(i) + n, m.Row(i) + 2 * n, a + i * n);
  return true;
}

template <class Kernel>
decltype(auto) WithArithmetic(const WordRing& ring, Kernel kernel) {
  switch (ring.sums) {
    case WordSums::Gf256: return kernel(Gf256Arithmetic{});
    case WordSums::Gf65536: return kernel(Gf65536Arithmetic{});
    case WordSums::Residues: break;
  }
  return kernel(ResidueArithmetic{ring.modulus});
}

}  // namespace

uint32_t WordDeterminant(const WordRing& ring, uint32_t* a, int64_t n) {
  return WithArithmetic(ring, [&](const auto& arithmetic) { return Determinant(arithmetic, a, n); });
}

bool WordInverse(const WordRing& ring, uint32_t* a, int64_t n) {
  return WithArithmetic(ring, [&](const auto& arithmetic) { return Inverse(arithmetic, a, n); });
}

}  // namespace zandrel
