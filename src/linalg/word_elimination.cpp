// Gaussian elimination on word matrices. A column's pivot must be a unit of the ring: over a
// field any non-zero entry; over Z/m an entry prime to m. When a column of Z/m holds no unit,
// Euclid's algorithm on pairs of rows (subtract a multiple, interchange) clears it below the
// diagonal without dividing: those operations keep the determinant up to the signs of the
// interchanges, and the column's gcd stays on the diagonal.
//
// Over Z/m the work is done on 64-bit sums: a row update adds f * (m - pivot row) to a row
// without reducing it, and the trailing rows are reduced only when one more product could
// overflow 64 bits (every 2000 steps or more below m = 92000099), so the inner loop is a plain
// multiply-add that the compiler vectorizes. Only the pivot column and the pivot row are reduced
// at each step, by a multiplication with a precomputed reciprocal. This path takes units as
// pivots; when a column holds none it gives way to the Euclidean path, on the original matrix.
#include "linalg/word_elimination.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "linalg/word_kernels.h"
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
  uint32_t Inverse(uint32_t a) const { return ResidueInverse(a, m); }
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

// ---- Z/m on 64-bit sums -------------------------------------------------------------------------

// x mod m for any 64-bit x, by the reciprocal floor(2^64 / m): the estimated quotient falls short
// of the true one by at most 2.
struct Reducer {
  uint64_t m;
  uint64_t reciprocal;
  explicit Reducer(uint64_t modulus) : m(modulus), reciprocal(~uint64_t{0} / modulus) {}
  uint32_t operator()(uint64_t x) const {
    __extension__ using Wide = unsigned __int128;
    uint64_t r = x - static_cast<uint64_t>((Wide(x) * reciprocal) >> 64) * m;
    while (r >= m) r -= m;
    return static_cast<uint32_t>(r);
  }
};

// row[j] += f * source[j] for j < count: the inner loop of the elimination.
ZANDREL_VECTOR_CLONES
void AddMultiple(uint64_t* __restrict row, const uint32_t* __restrict source, uint64_t f, int64_t count) {
  for (int64_t j = 0; j < count; ++j) row[j] += f * source[j];
}

// A row-major matrix of unreduced 64-bit sums over Z/m, with the count of products each entry
// may still take before it must be reduced.
class SumMatrix {
 public:
  // `chunk`: the products a reduced entry can take (WordRing).
  SumMatrix(const ResidueArithmetic& ring, int64_t chunk, int64_t rows, int64_t width)
      : ring_(ring),
        reduce_(ring.m),
        rows_(rows),
        width_(width),
        chunk_(chunk),
        room_(chunk),
        sums_(static_cast<size_t>(rows * width), 0),
        pivotRow_(static_cast<size_t>(width)) {}
  uint64_t* Row(int64_t i) { return sums_.data() + i * width_; }
  uint32_t Entry(int64_t i, int64_t j) { return reduce_(Row(i)[j]); }
  bool Usable() const { return room_ >= 1; }

  // The first row from `from` whose entry in column k is a unit, or -1.
  int64_t UnitRow(int64_t k, int64_t from) {
    for (int64_t i = from; i < rows_; ++i) {
      if (ring_.IsUnit(Entry(i, k))) return i;
    }
    return -1;
  }
  void Swap(int64_t i, int64_t k) { std::swap_ranges(Row(i), Row(i) + width_, Row(k)); }

  // Row k := its reduction times `scale`; the pivot row kept for the updates is its negation.
  void TakePivotRow(int64_t k, int64_t from, uint32_t scale) {
    uint64_t* row = Row(k);
    for (int64_t j = from; j < width_; ++j) {
      row[j] = ring_.Mul(reduce_(row[j]), scale);
      pivotRow_[j] = ring_.Negate(static_cast<uint32_t>(row[j]));
    }
  }

  // Row i -= (a(i, k) * inverse) * pivot row, over columns from..width-1, for the rows in
  // [first, last) other than k.
  void Eliminate(int64_t k, int64_t from, uint32_t inverse, int64_t first, int64_t last) {
    if (room_ == 0) ReduceRows(first, last, from);
    --room_;
    for (int64_t i = first; i < last; ++i) {
      if (i == k) continue;
      const uint32_t f = ring_.Mul(Entry(i, k), inverse);
      if (f != 0) AddMultiple(Row(i) + from, pivotRow_.data() + from, f, width_ - from);
    }
  }

 private:
  void ReduceRows(int64_t first, int64_t last, int64_t from) {
    for (int64_t i = first; i < last; ++i) {
      uint64_t* row = Row(i);
      for (int64_t j = from; j < width_; ++j) row[j] = reduce_(row[j]);
    }
    room_ = chunk_;
  }

  ResidueArithmetic ring_;
  Reducer reduce_;
  int64_t rows_, width_;
  int64_t chunk_, room_;
  std::vector<uint64_t> sums_;
  std::vector<uint32_t> pivotRow_;
};

// The determinant by unit pivots; nothing when some column holds no unit.
std::optional<uint32_t> UnitPivotDeterminant(const ResidueArithmetic& ring, int64_t chunk, const uint32_t* a,
                                             int64_t n) {
  SumMatrix m(ring, chunk, n, n);
  if (!m.Usable()) return std::nullopt;
  std::copy(a, a + n * n, m.Row(0));
  uint32_t det = 1;
  for (int64_t k = 0; k < n; ++k) {
    CheckInterrupt();
    const int64_t r = m.UnitRow(k, k);
    if (r < 0) return std::nullopt;
    if (r != k) {
      m.Swap(r, k);
      det = ring.Negate(det);
    }
    const uint32_t pivot = m.Entry(k, k);
    det = ring.Mul(det, pivot);
    m.TakePivotRow(k, k + 1, 1);
    m.Eliminate(k, k + 1, ring.Inverse(pivot), k + 1, n);
  }
  return det;
}

// Gauss-Jordan elimination on (a | 1) by unit pivots; false when some column holds no unit (the
// determinant may still be a unit).
bool UnitPivotInverse(const ResidueArithmetic& ring, int64_t chunk, uint32_t* a, int64_t n) {
  SumMatrix m(ring, chunk, n, 2 * n);
  if (!m.Usable()) return false;
  for (int64_t i = 0; i < n; ++i) {
    std::copy(a + i * n, a + (i + 1) * n, m.Row(i));
    m.Row(i)[n + i] = 1;
  }
  for (int64_t k = 0; k < n; ++k) {
    CheckInterrupt();
    const int64_t r = m.UnitRow(k, k);
    if (r < 0) return false;
    if (r != k) m.Swap(r, k);
    m.TakePivotRow(k, k + 1, ring.Inverse(m.Entry(k, k)));
    m.Eliminate(k, k + 1, 1, 0, n);
  }
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) a[i * n + j] = m.Entry(i, n + j);
  }
  return true;
}

uint32_t ResidueDeterminant(const WordRing& ring, uint32_t* a, int64_t n) {
  const ResidueArithmetic arithmetic{ring.modulus};
  if (const std::optional<uint32_t> det = UnitPivotDeterminant(arithmetic, ring.chunk, a, n)) return *det;
  return Determinant(arithmetic, a, n);
}

bool ResidueMatrixInverse(const WordRing& ring, uint32_t* a, int64_t n) {
  const ResidueArithmetic arithmetic{ring.modulus};
  return UnitPivotInverse(arithmetic, ring.chunk, a, n) || Inverse(arithmetic, a, n);
}

}  // namespace

WordRing ResidueWordRing(uint64_t m) {
  const uint64_t top = m - 1;
  const int64_t chunk = top <= 1 ? std::numeric_limits<int64_t>::max()
                                 : static_cast<int64_t>(std::min<uint64_t>((~uint64_t{0} - top) / (top * top),
                                                                           std::numeric_limits<int64_t>::max()));
  return {WordSums::Residues, m, chunk, false};
}

uint32_t ResidueInverse(uint32_t a, uint64_t m) {
  int64_t r0 = static_cast<int64_t>(m), r1 = a, s0 = 0, s1 = 1;
  while (r1 != 0) {
    const int64_t q = r0 / r1;
    r0 = std::exchange(r1, r0 - q * r1);
    s0 = std::exchange(s1, s0 - q * s1);
  }
  return static_cast<uint32_t>(s0 < 0 ? s0 + static_cast<int64_t>(m) : s0);
}

uint32_t WordDeterminant(const WordRing& ring, uint32_t* a, int64_t n) {
  switch (ring.sums) {
    case WordSums::Gf256:
      return Determinant(Gf256Arithmetic{}, a, n);
    case WordSums::Gf65536:
      return Determinant(Gf65536Arithmetic{}, a, n);
    case WordSums::Residues:
      break;
  }
  return ResidueDeterminant(ring, a, n);
}

bool WordInverse(const WordRing& ring, uint32_t* a, int64_t n) {
  switch (ring.sums) {
    case WordSums::Gf256:
      return Inverse(Gf256Arithmetic{}, a, n);
    case WordSums::Gf65536:
      return Inverse(Gf65536Arithmetic{}, a, n);
    case WordSums::Residues:
      break;
  }
  return ResidueMatrixInverse(ring, a, n);
}

}  // namespace zandrel
