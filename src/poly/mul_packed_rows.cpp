// Packed products by sums of word products (see packed_mul.h).
//
// Every output coefficient is a sum of at most min(n_a, n_b) products, one per term of the shorter
// operand, so with |a_i| <= A and |b_j| <= B the sums stay below A * B * min(n_a, n_b); the
// accumulator is the narrowest two's-complement integer that holds that bound (over Z/p: the
// residues' products, unsigned). Accumulators are reduced or converted only when read out.
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "core/interrupt.h"
#include "numbers/kernels/kernels.h"
#include "numbers/kernels/radix.h"
#include "poly/packed_mul.h"

namespace zandrel::packed {

namespace {

// ---- Accumulators ---------------------------------------------------------------------------

// A signed 192-bit sum: two low words and a signed top word, three words in all.
struct Int192 {
  uint64_t low = 0, middle = 0;
  int64_t high = 0;
};
static_assert(sizeof(Int192) == 24, "three words");

inline void AddProduct(int64_t& acc, int64_t x, int64_t y) { acc += x * y; }
inline void AddProduct(Int128& acc, int64_t x, int64_t y) { acc += static_cast<Int128>(x) * y; }
inline void AddProduct(Int192& acc, int64_t x, int64_t y) {
  const Int128 product = static_cast<Int128>(x) * y;
  const UInt128 low = (static_cast<UInt128>(acc.middle) << 64) | acc.low;
  const UInt128 sum = low + static_cast<UInt128>(product);
  acc.high += (product < 0 ? -1 : 0) + (sum < low ? 1 : 0);
  acc.low = static_cast<uint64_t>(sum);
  acc.middle = static_cast<uint64_t>(sum >> 64);
}
inline void AddProduct(uint64_t& acc, uint64_t x, uint64_t y) { acc += x * y; }
inline void AddProduct(UInt128& acc, uint64_t x, uint64_t y) {
  acc += static_cast<UInt128>(x) * y;
}

template <class Acc>
inline bool IsZero(const Acc& acc) {
  return acc == 0;
}
template <>
inline bool IsZero(const Int192& acc) {
  return (acc.low | acc.middle) == 0 && acc.high == 0;
}

// The sign and magnitude of a signed sum, as up to three limbs.
struct SignedLimbs {
  uint64_t limbs[3];
  int32_t count;
  int32_t sign;
};

SignedLimbs Split(Int128 v) {
  const int32_t sign = v < 0 ? -1 : 1;
  const UInt128 magnitude = v < 0 ? -static_cast<UInt128>(v) : static_cast<UInt128>(v);
  return {{static_cast<uint64_t>(magnitude), static_cast<uint64_t>(magnitude >> 64), 0}, 2, sign};
}

SignedLimbs Split(const Int192& v) {
  UInt128 low = (static_cast<UInt128>(v.middle) << 64) | v.low;
  uint64_t high = static_cast<uint64_t>(v.high);
  const int32_t sign = v.high < 0 ? -1 : 1;
  if (sign < 0) {  // two's-complement negation of the 192 bits
    low = ~low + 1;
    high = ~high + (low == 0 ? 1 : 0);
  }
  return {{static_cast<uint64_t>(low), static_cast<uint64_t>(low >> 64), high}, 3, sign};
}

void SetNumber(Number& n, int64_t v) { NumSetInt64(n, v); }

template <class Wide>
void SetNumber(Number& n, const Wide& v) {
  const SignedLimbs split = Split(v);
  int32_t digits[7];
  const auto count = static_cast<int32_t>(DigitsForLimbs(split.count));
  LimbsToDigits(digits, count, split.limbs, split.count, split.sign);
  NumFromDigits(n, count, digits);
}

// Integer coefficients in signed words, sums in Acc.
template <class Acc>
struct IntegerSums {
  using Coefficient = int64_t;
  using Accumulator = Acc;
  Coefficient Load(const Number& n) const { return WordValue(n); }
  template <class AppendTerm>
  void Emit(const Acc& sum, AppendTerm&& append) const {
    SetNumber(append(), sum);
  }
};

// Residues below the modulus, unreduced sums in Acc.
template <class Acc>
struct ResidueSums {
  using Coefficient = uint64_t;
  using Accumulator = Acc;
  Reducer reduce;
  Coefficient Load(const Number& n) const { return static_cast<uint32_t>(n.word); }
  template <class AppendTerm>
  void Emit(const Acc& sum, AppendTerm&& append) const {
    const uint64_t residue = reduce(sum);
    if (residue != 0) append().word = static_cast<int32_t>(residue);
  }
};

// ---- Operands split into rows ------------------------------------------------------------------

// Terms whose inner offsets go down one by one (consecutive exponents of the innermost level):
// offsets top, top - 1, ..., top - length + 1 for the terms first, first + 1, ...
struct OffsetRun {
  uint32_t top, length, first;
};

template <class Coefficient>
struct Rows {
  std::vector<uint64_t> key;       // row keys (the packed key divided by the inner box), decreasing
  std::vector<uint32_t> start;     // first term of each row, and the term count at the end
  std::vector<uint32_t> runStart;  // first run of each row, and the run count at the end
  std::vector<uint32_t> offset;    // each term's offset in the inner box
  std::vector<OffsetRun> runs;
  std::vector<Coefficient> coefficient;
  uint32_t Count() const { return static_cast<uint32_t>(key.size()); }
};

template <class Sums>
Rows<typename Sums::Coefficient> SplitRows(const Sums& sums, const PackedTerms& terms, int split, uint64_t innerBox) {
  Rows<typename Sums::Coefficient> rows;
  const auto n = static_cast<uint32_t>(terms.Size());
  rows.offset.resize(n);
  rows.coefficient.resize(n);
  for (uint32_t t = 0; t < n; ++t) {
    const uint64_t rowKey = terms.keys[t] / innerBox;
    const auto offset = static_cast<uint32_t>(terms.keys[t] - rowKey * innerBox);
    const bool newRow = t == 0 || terms.firstChange[t] < split;
    if (newRow) {
      rows.key.push_back(rowKey);
      rows.start.push_back(t);
      rows.runStart.push_back(static_cast<uint32_t>(rows.runs.size()));
    }
    if (newRow || offset + 1 != rows.offset[t - 1]) {
      rows.runs.push_back({offset, 1, t});
    } else {
      ++rows.runs.back().length;
    }
    rows.offset[t] = offset;
    rows.coefficient[t] = sums.Load(*terms.coefficients[t]);
  }
  rows.start.push_back(n);
  rows.runStart.push_back(static_cast<uint32_t>(rows.runs.size()));
  return rows;
}

// ---- The product -----------------------------------------------------------------------------

struct RowPair {
  uint64_t key;
  uint32_t i, j;
  bool operator<(const RowPair& other) const { return key < other.key; }
};

template <class Sums>
class RowProduct {
  using Coefficient = typename Sums::Coefficient;
  using Acc = typename Sums::Accumulator;

 public:
  RowProduct(const Sums& sums, const KeyShape& shape, int split, const PackedTerms& a, const PackedTerms& b)
      : sums_(sums), shape_(shape), split_(split), innerBox_(shape.InnerBox(split)) {
    // The heap holds at most one pair per row of its first operand: take the one with fewer rows.
    Rows<Coefficient> x = SplitRows(sums, a, split, innerBox_);
    Rows<Coefficient> y = &a == &b ? x : SplitRows(sums, b, split, innerBox_);
    const bool swap = x.Count() > y.Count();
    first_ = std::move(swap ? y : x);
    second_ = std::move(swap ? x : y);
  }

  OwnedPoly Run() {
    std::vector<Acc> sums(innerBox_);
    std::vector<RowPair> heap;
    heap.reserve(first_.Count());
    std::vector<uint32_t> exponents(shape_.levels);
    CanonicalBuilder builder(shape_);
    heap.push_back({first_.key[0] + second_.key[0], 0, 0});
    while (!heap.empty()) {
      const uint64_t rowKey = heap.front().key;
      uint32_t high = 0, low = UINT32_MAX;
      do {
        std::pop_heap(heap.begin(), heap.end());
        const RowPair pair = heap.back();
        heap.pop_back();
        AddRowProduct(sums.data(), pair.i, pair.j, high, low);
        if (pair.j == 0 && pair.i + 1 < first_.Count()) {
          heap.push_back({first_.key[pair.i + 1] + second_.key[0], pair.i + 1, 0});
          std::push_heap(heap.begin(), heap.end());
        }
        if (pair.j + 1 < second_.Count()) {
          heap.push_back({first_.key[pair.i] + second_.key[pair.j + 1], pair.i, pair.j + 1});
          std::push_heap(heap.begin(), heap.end());
        }
      } while (!heap.empty() && heap.front().key == rowKey);
      EmitRow(builder, exponents.data(), rowKey, sums.data(), high, low);
      CheckInterrupt();
    }
    return builder.Finish();
  }

 private:
  // sums[u + v] += x_u * y_v over the terms of row i of the first operand and row j of the second
  // (by runs, so that the innermost loop walks the accumulators without an index); widens
  // [low, high] to the offsets touched.
  void AddRowProduct(Acc* sums, uint32_t i, uint32_t j, uint32_t& high, uint32_t& low) const {
    const uint32_t xBegin = first_.start[i], xEnd = first_.start[i + 1];
    const OffsetRun* runsBegin = second_.runs.data() + second_.runStart[j];
    const OffsetRun* runsEnd = second_.runs.data() + second_.runStart[j + 1];
    const Coefficient* y = second_.coefficient.data();
    for (uint32_t t = xBegin; t < xEnd; ++t) {
      Acc* base = sums + first_.offset[t];
      const Coefficient x = first_.coefficient[t];
      for (const OffsetRun* run = runsBegin; run != runsEnd; ++run) {
        Acc* top = base + run->top;
        const Coefficient* c = y + run->first;
        for (uint32_t k = 0; k < run->length; ++k) AddProduct(*(top - k), x, c[k]);
      }
    }
    const OffsetRun& lastRun = runsEnd[-1];
    high = std::max(high, first_.offset[xBegin] + runsBegin->top);
    low = std::min(low, first_.offset[xEnd - 1] + lastRun.top - (lastRun.length - 1));
  }

  // Reads the row's sums out from the highest offset down, clearing them.
  void EmitRow(CanonicalBuilder& builder, uint32_t* exponents, uint64_t rowKey, Acc* sums, uint32_t high,
               uint32_t low) const {
    shape_.Decode(rowKey * innerBox_, 0, exponents);
    for (uint32_t offset = high + 1; offset-- > low;) {
      Acc& sum = sums[offset];
      if (IsZero(sum)) continue;
      sums_.Emit(sum, [&]() -> Number& {
        shape_.Decode(offset, split_, exponents);
        return builder.Append(exponents);
      });
      sum = Acc{};
    }
  }

  const Sums& sums_;
  const KeyShape& shape_;
  const int split_;
  const uint64_t innerBox_;
  Rows<Coefficient> first_, second_;
};

template <class Sums>
OwnedPoly Multiply(const Sums& sums, const KeyShape& shape, int split, const PackedTerms& a, const PackedTerms& b) {
  return RowProduct<Sums>(sums, shape, split, a, b).Run();
}

// ---- Costs -----------------------------------------------------------------------------------

// Estimated nanoseconds, measured on the reference machine: one product added into an accumulator
// of w words, per pair of rows taken off the heap (and per heap level), per accumulator read out.
constexpr double kProductNanos[] = {0, 0.7, 1.0, 1.6};
constexpr double kPairNanos = 6;
constexpr double kHeapLevelNanos = 2;
constexpr double kScanNanosPerWord = 0.3;
// Accumulator arrays beyond this are not made; beyond the cache sizes products slow down.
constexpr uint64_t kMaxAccumulatorBytes = uint64_t{64} << 20;

double CacheFactor(uint64_t bytes) {
  if (bytes <= (uint64_t{512} << 10)) return 1;
  if (bytes <= (uint64_t{4} << 20)) return 1.5;
  return 2.5;
}

// Rows of `terms` for every split: rows[s] counts the terms that start a row after level s.
std::vector<double> RowCounts(const PackedTerms& terms, int levels) {
  std::vector<double> starts(levels + 1, 0);
  for (size_t t = 1; t < terms.firstChange.size(); ++t) starts[terms.firstChange[t] + 1] += 1;
  std::vector<double> rows(levels + 1, 1);
  for (int s = 1; s <= levels; ++s) rows[s] = rows[s - 1] + starts[s];
  return rows;
}

}  // namespace

int AccumulatorWords(const Ring& ring, const OperandProfile& a, const OperandProfile& b) {
  const int64_t sums = std::min(a.terms, b.terms);
  int64_t bits;
  if (ring.rational) {
    if (!a.fitsWord || !b.fitsWord) return 0;
    const UInt128 product = static_cast<UInt128>(a.maxMagnitude) * b.maxMagnitude;
    const auto high = static_cast<uint64_t>(product >> 64);
    const int64_t productBits = high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(product));
    bits = productBits + std::bit_width(static_cast<uint64_t>(sums)) + 1;  // and a sign bit
  } else {
    const uint64_t largest = ring.modulus - 1;
    bits = 2 * std::bit_width(largest) + std::bit_width(static_cast<uint64_t>(sums));
  }
  return bits <= 64 ? 1 : bits <= 128 ? 2 : 3;
}

RowPlan PlanRows(const KeyShape& shape, const PackedTerms& a, const PackedTerms& b, int accumulatorWords) {
  const std::vector<double> rowsA = RowCounts(a, shape.levels);
  const std::vector<double> rowsB = RowCounts(b, shape.levels);
  const double products = static_cast<double>(a.Size()) * static_cast<double>(b.Size());
  const uint64_t cellBytes = 8 * static_cast<uint64_t>(accumulatorWords);
  RowPlan best;
  for (int split = 0; split <= shape.levels; ++split) {
    if (split > 0 && shape.radix[split - 1] == 1) continue;  // the same rows as one split higher
    const uint64_t inner = shape.InnerBox(split);
    if (inner > kMaxAccumulatorBytes / cellBytes) continue;
    const double pairs = rowsA[split] * rowsB[split];
    const double outputRows = std::min(pairs, static_cast<double>(shape.box / inner));
    const double nanoseconds = products * kProductNanos[accumulatorWords] * CacheFactor(inner * cellBytes) +
                               pairs * (kPairNanos + kHeapLevelNanos * std::log2(std::min(rowsA[split], rowsB[split]) + 1)) +
                               outputRows * static_cast<double>(inner) * kScanNanosPerWord * accumulatorWords;
    if (best.split < 0 || nanoseconds < best.nanoseconds) best = {split, nanoseconds};
  }
  return best;
}

OwnedPoly MultiplyRows(const Ring& ring, int accumulatorWords, const KeyShape& shape, int split, const PackedTerms& a,
                       const PackedTerms& b) {
  if (ring.rational) {
    switch (accumulatorWords) {
      case 1: return Multiply(IntegerSums<int64_t>{}, shape, split, a, b);
      case 2: return Multiply(IntegerSums<Int128>{}, shape, split, a, b);
      default: return Multiply(IntegerSums<Int192>{}, shape, split, a, b);
    }
  }
  const Reducer reduce(ring.modulus);
  if (accumulatorWords == 1) return Multiply(ResidueSums<uint64_t>{reduce}, shape, split, a, b);
  return Multiply(ResidueSums<UInt128>{reduce}, shape, split, a, b);
}

}  // namespace zandrel::packed
