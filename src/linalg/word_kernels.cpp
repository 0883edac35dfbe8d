// The dot products are formed two rows by two columns at a time, so that each word loaded serves
// two products; the compiler vectorizes the loop over k, and each function is compiled for the
// vector extensions of recent processors beside the plain instruction set (chosen at run time).
//
// In GF(2^16) a product is antilog(log a + log b). The antilogarithms are laid out twice over,
// so that a sum of two logarithms (below 2 * 65535) needs no reduction, and followed by zeros at
// the index that the logarithm mark of 0 reaches: a product with 0 is then a plain look-up too.
#include "linalg/word_kernels.h"

#include <algorithm>

#include "core/interrupt.h"
#include "numbers/ring/finite_field.h"

namespace zandrel {

namespace {

constexpr uint32_t kZeroLog = 2 * kGf65536Size;  // beyond every sum of two logarithms
constexpr int64_t kExtendedAntilogSize = kZeroLog + kGf65536Size;

// s[x][y] += the sum over k0 <= k < k1 of a[x*n + k] * b[y*n + k].
template <int kRows, int kCols, class Entry, class Sum>
[[gnu::always_inline]] inline void AddDots(const Entry* a, const Entry* b, int64_t n, int64_t k0, int64_t k1,
                                           Sum (&s)[kRows][kCols]) {
  for (int64_t k = k0; k < k1; ++k) {
    for (int x = 0; x < kRows; ++x) {
      for (int y = 0; y < kCols; ++y) s[x][y] += Sum(a[x * n + k]) * Sum(b[y * n + k]);
    }
  }
}

// The kRows x kCols block of products at (i, j), its sums reduced after every `chunk` products.
template <int kRows, int kCols, class Sum, class Entry, class Reduce, class Store>
[[gnu::always_inline]] inline void DotTile(const Entry* rowsOfA, const Entry* columnsOfB, int64_t n, int64_t i,
                                           int64_t j, int64_t chunk, Reduce reduce, Store store) {
  Sum s[kRows][kCols] = {};
  const Entry* a = rowsOfA + i * n;
  const Entry* b = columnsOfB + j * n;
  for (int64_t k0 = 0; k0 < n; k0 += chunk) {
    const int64_t k1 = n - k0 <= chunk ? n : k0 + chunk;
    AddDots<kRows, kCols>(a, b, n, k0, k1, s);
    if (k1 == n) break;
    for (auto& row : s) {
      for (Sum& sum : row) sum = reduce(sum);
    }
  }
  for (int x = 0; x < kRows; ++x) {
    for (int y = 0; y < kCols; ++y) store(i + x, j + y, s[x][y]);
  }
}

template <class Sum, class Entry, class Reduce, class Store>
[[gnu::always_inline]] inline void TiledDots(const Entry* rowsOfA, const Entry* columnsOfB, int64_t r, int64_t n,
                                             int64_t c, int64_t chunk, Reduce reduce, Store store) {
  int64_t i = 0;
  for (; i + 2 <= r; i += 2) {
    CheckInterrupt();
    int64_t j = 0;
    for (; j + 2 <= c; j += 2) DotTile<2, 2, Sum>(rowsOfA, columnsOfB, n, i, j, chunk, reduce, store);
    if (j < c) DotTile<2, 1, Sum>(rowsOfA, columnsOfB, n, i, j, chunk, reduce, store);
  }
  if (i == r) return;
  int64_t j = 0;
  for (; j + 2 <= c; j += 2) DotTile<1, 2, Sum>(rowsOfA, columnsOfB, n, i, j, chunk, reduce, store);
  if (j < c) DotTile<1, 1, Sum>(rowsOfA, columnsOfB, n, i, j, chunk, reduce, store);
}

template <class Sum>
Sum Unreduced(Sum s) {
  return s;
}

const uint16_t* ExtendedAntilog() {
  static uint16_t table[kExtendedAntilogSize];
  static bool built = false;
  if (!built) {
    for (int64_t k = 0; k < 2 * kGf65536Order; ++k) table[k] = Gf65536Antilog[k % kGf65536Order];
    built = true;
  }
  return table;
}

}  // namespace

ZANDREL_VECTOR_CLONES
void ResidueDots(const uint32_t* rowsOfA, const uint32_t* columnsOfB, int64_t r, int64_t n, int64_t c,
                 uint64_t modulus, int64_t chunk, uint32_t* out) {
  TiledDots<uint64_t>(
      rowsOfA, columnsOfB, r, n, c, chunk, [modulus](uint64_t s) { return s % modulus; },
      [out, r, modulus](int64_t i, int64_t j, uint64_t s) { out[i + j * r] = static_cast<uint32_t>(s % modulus); });
}

ZANDREL_VECTOR_CLONES
void Int64Dots(const int64_t* rowsOfA, const int64_t* columnsOfB, int64_t r, int64_t n, int64_t c, int64_t* out) {
  TiledDots<int64_t>(rowsOfA, columnsOfB, r, n, c, n, Unreduced<int64_t>,
                     [out, r](int64_t i, int64_t j, int64_t s) { out[i + j * r] = s; });
}

void Int128Dots(const int64_t* rowsOfA, const int64_t* columnsOfB, int64_t r, int64_t n, int64_t c, Int128* out) {
  TiledDots<Int128>(rowsOfA, columnsOfB, r, n, c, n, Unreduced<Int128>,
                    [out, r](int64_t i, int64_t j, Int128 s) { out[i + j * r] = s; });
}

// out := a * b over a field of characteristic 2, column by column: each non-zero entry of b picks
// a row of products (`ProductsOf`), indexed by the entries of a, whose values are added by
// exclusive or.
template <class ProductsOf>
void XorColumns(const uint32_t* a, const uint32_t* b, int64_t r, int64_t n, int64_t c, uint32_t* out,
                ProductsOf productsOf) {
  for (int64_t j = 0; j < c; ++j) {
    CheckInterrupt();
    uint32_t* column = out + j * r;
    std::fill(column, column + r, 0);
    for (int64_t k = 0; k < n; ++k) {
      const uint32_t factor = b[k + j * n];
      if (factor == 0) continue;
      const uint16_t* products = productsOf(factor);
      const uint32_t* source = a + k * r;
      for (int64_t i = 0; i < r; ++i) column[i] ^= products[source[i]];
    }
  }
}

void Gf256Columns(const uint32_t* a, const uint32_t* b, int64_t r, int64_t n, int64_t c, uint32_t* out) {
  XorColumns(a, b, r, n, c, out, [](uint32_t factor) { return Gf256Product + factor * kGf256Size; });
}

void Gf65536Columns(const uint32_t* logsOfA, const uint32_t* b, int64_t r, int64_t n, int64_t c, uint32_t* out) {
  const uint16_t* antilog = ExtendedAntilog();
  XorColumns(logsOfA, b, r, n, c, out, [antilog](uint32_t factor) { return antilog + Gf65536Log[factor]; });
}

void FieldLogs(const uint32_t* words, int64_t count, uint32_t* logs) {
  for (int64_t k = 0; k < count; ++k) logs[k] = words[k] == 0 ? kZeroLog : Gf65536Log[words[k]];
}

}  // namespace zandrel
