// The dense product of integer matrices in rational arithmetic. With |L(i, k)| < 2^bl,
// |R(k, j)| < 2^br and n <= 2^bn, every sum of products has |sum| < 2^(bl + br + bn): when that
// bound stays within 63 bits the sums are formed in 64 bits, within 127 bits (each entry within
// 63) in 128 bits, and beyond it as Numbers.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "core/interrupt.h"
#include "linalg/product_variants.h"
#include "linalg/word_kernels.h"
#include "numbers/integer/local_number.h"
#include "numbers/kernels/radix.h"

namespace zandrel {

namespace {

constexpr int kInt64Bits = 63;
constexpr int kInt128Bits = 127;
constexpr int kInt128Digits = (kInt128Bits + kDigitBits - 1) / kDigitBits;

const Number& EntryNumber(const Quoly* q) { return *q->numerator.number; }

int MagnitudeBits(const Number& n) {
  const auto top = static_cast<uint32_t>(std::abs(n.digits[n.count - 1]));
  return kDigitBits * (n.count - 1) + std::bit_width(top);
}

int LargestBits(const ArrayOperand& op) {
  int bits = 0;
  for (int64_t k = 0; k < op.elementCount; ++k) bits = std::max(bits, MagnitudeBits(EntryNumber(op.table[k])));
  return bits;
}

// The value of a Number of at most 63 bits.
int64_t SmallValue(const Number& n) {
  Int128 v = 0;
  for (int32_t i = n.count - 1; i >= 0; --i) v = v * kDigitBase + n.digits[i];
  return static_cast<int64_t>(v);
}

void SetInt128(Number& n, Int128 v) {
  int32_t digits[kInt128Digits];
  for (int32_t& d : digits) {
    // Truncating division and remainder keep every digit in the value's sign.
    d = static_cast<int32_t>(v % kDigitBase);
    v /= kDigitBase;
  }
  NumFromDigits(n, kInt128Digits, digits);
}

// The left factor by rows and the right one by columns, as machine integers.
struct PackedFactors {
  std::vector<int64_t> rowsOfLeft, columnsOfRight;
  PackedFactors(const ArrayOperand& left, const ArrayOperand& right)
      : rowsOfLeft(static_cast<size_t>(left.elementCount)), columnsOfRight(static_cast<size_t>(right.elementCount)) {
    const int64_t r = left.rows, n = left.Columns();
    for (int64_t k = 0; k < n; ++k) {
      for (int64_t i = 0; i < r; ++i) rowsOfLeft[i * n + k] = SmallValue(EntryNumber(left.table[i + k * r]));
    }
    for (int64_t k = 0; k < right.elementCount; ++k) columnsOfRight[k] = SmallValue(EntryNumber(right.table[k]));
  }
};

// The exact sums in machine integers of type Sum, formed by `dots`.
template <class Sum, class Dots>
void MachineSums(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product, Dots dots) {
  const PackedFactors factors(left, right);
  std::vector<Sum> sums(static_cast<size_t>(product.elementCount));
  dots(factors.rowsOfLeft.data(), factors.columnsOfRight.data(), left.rows, left.Columns(), right.Columns(),
       sums.data());
  for (int64_t k = 0; k < product.elementCount; ++k) {
    NumberRecord n = NewNumberRecord();
    if constexpr (sizeof(Sum) == sizeof(int64_t)) {
      NumSetInt64(*n, sums[k]);
    } else {
      SetInt128(*n, sums[k]);
    }
    product.table[k] = NewNumberValue(std::move(n));
  }
}

bool IsZeroNumber(const Number& n) { return n.count == 1 && n.digits[0] == 0; }

void NumberSums(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product) {
  const int64_t r = left.rows, n = left.Columns(), c = right.Columns();
  LocalNumber sum, term;
  for (int64_t i = 0; i < r; ++i) {
    CheckInterrupt();
    for (int64_t j = 0; j < c; ++j) {
      NumSetDigit(sum, 0);
      for (int64_t k = 0; k < n; ++k) {
        const Number& a = EntryNumber(left.table[i + k * r]);
        const Number& b = EntryNumber(right.table[k + j * n]);
        if (IsZeroNumber(a) || IsZeroNumber(b)) continue;
        NumMul(term, a, b);
        NumAddTo(term, sum);
      }
      product.table[i + j * r] = NewNumberValue(CopyNumberRecord(sum));
    }
  }
}

}  // namespace

void DenseProductIntegers(const ArrayOperand& left, const ArrayOperand& right, ArrayOperand& product) {
  const int leftBits = LargestBits(left), rightBits = LargestBits(right);
  const int sumBits = leftBits + rightBits + std::bit_width(static_cast<uint64_t>(left.Columns()));
  if (sumBits <= kInt64Bits) return MachineSums<int64_t>(left, right, product, Int64Dots);
  if (leftBits <= kInt64Bits && rightBits <= kInt64Bits && sumBits <= kInt128Bits) {
    return MachineSums<Int128>(left, right, product, Int128Dots);
  }
  NumberSums(left, right, product);
}

}  // namespace zandrel
