// Expansion by minors. Every level works on a table of its own (references to the caller's
// values, which are never changed), so that exchanging lines at one level leaves the level above
// as it was. The tables of all levels are made once, before the recursion.
#include "linalg/dense_minors.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

// The m x m column-major tables of the levels m = 1..n, one after another.
class MinorTables {
 public:
  explicit MinorTables(int64_t n) : offsets_(static_cast<size_t>(n + 2), 0) {
    for (int64_t m = 1; m <= n; ++m) offsets_[m + 1] = offsets_[m] + m * m;
    storage_.resize(static_cast<size_t>(offsets_[n + 1]));
  }
  const Quoly** Level(int64_t m) { return storage_.data() + offsets_[m]; }

 private:
  std::vector<int64_t> offsets_;
  std::vector<const Quoly*> storage_;
};

struct ExpansionLine {
  bool isRow;
  int64_t index;
};

// The line with the most zero entries: the first such row, unless a column has strictly more.
ExpansionLine MostZerosLine(const Quoly* const* t, int64_t m) {
  ExpansionLine best{true, 0};
  int64_t bestZeros = -1;
  for (int64_t i = 0; i < m; ++i) {
    int64_t zeros = 0;
    for (int64_t j = 0; j < m; ++j) zeros += QuolyIsZero(*t[i + j * m]) ? 1 : 0;
    if (zeros > bestZeros) {
      best = ExpansionLine{true, i};
      bestZeros = zeros;
    }
  }
  for (int64_t j = 0; j < m; ++j) {
    const int64_t zeros = std::count_if(t + j * m, t + (j + 1) * m, [](const Quoly* q) { return QuolyIsZero(*q); });
    if (zeros > bestZeros) {
      best = ExpansionLine{false, j};
      bestZeros = zeros;
    }
  }
  return best;
}

// Brings the line to the front (the first row or the first column); true when that took an
// exchange, which changes the determinant's sign.
bool LineToFront(const Quoly** t, int64_t m, const ExpansionLine& line) {
  if (line.index == 0) return false;
  for (int64_t k = 0; k < m; ++k) {
    if (line.isRow) {
      std::swap(t[k * m], t[line.index + k * m]);
    } else {
      std::swap(t[k], t[k + line.index * m]);
    }
  }
  return true;
}

// sub := t without row r and column c.
void Minor(const Quoly* const* t, int64_t m, int64_t r, int64_t c, const Quoly** sub) {
  for (int64_t j = 0; j < m; ++j) {
    if (j == c) continue;
    for (int64_t i = 0; i < m; ++i) {
      if (i != r) *sub++ = t[i + j * m];
    }
  }
}

Value Product(const Quoly& a, const Quoly& b) {
  Value p = IntegerValue(0);
  QuolyMult(*p, a, b);
  return p;
}

// The determinant of the table of level m.
Value Expand(MinorTables& tables, int64_t m, bool progress) {
  const Quoly** t = tables.Level(m);
  if (m == 1) return Value(CopyValue(*t[0]));
  if (m == 2) {
    Value d = Product(*t[0], *t[3]);
    Value cross = Product(*t[2], *t[1]);
    QuolySub(*d, *cross);
    return d;
  }
  const ExpansionLine line = MostZerosLine(t, m);
  const bool exchanged = LineToFront(t, m, line);
  Value sum = IntegerValue(0);
  int32_t terms = 0;
  for (int64_t i = 0; i < m; ++i) {
    const int64_t r = line.isRow ? 0 : i, c = line.isRow ? i : 0;
    const Quoly& entry = *t[r + c * m];
    if (QuolyIsZero(entry)) continue;
    if (progress) ProgressNote(false, false, false, ++terms, " ");
    // A large block expanded whole (detcutoff up to 50) has factorially many terms.
    CheckInterrupt();
    Minor(t, m, r, c, tables.Level(m - 1));
    Value term = Expand(tables, m - 1, false);
    QuolyMult(*term, *term, entry);
    if (i % 2 == 1) {
      QuolySub(*sum, *term);
    } else {
      QuolyAdd(*sum, *term);
    }
  }
  if (exchanged) QuolyNegate(*sum);
  return sum;
}

}  // namespace

Value DenseMinorsDeterminant(Quoly* const* table, int64_t n, bool progress) {
  MinorTables tables(n);
  std::copy(table, table + n * n, tables.Level(n));
  return Expand(tables, n, progress && InformativeComments);
}

}  // namespace zandrel
