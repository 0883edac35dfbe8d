// The Number layer: setting, copying, comparison and addition.
#include "numbers/integer/number.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/modular_word.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

namespace {
// Records handed out by NewNumber and taken back by GiveNumber; a record's digits go back to the
// digit pool separately, through NumRelease, before the record itself is returned.
NodePool<Number, PoolKind::Im> numberPool;
}

Number* NewNumber() { return numberPool.Take(); }

// A nil pointer is ignored. Otherwise the digits are released first, so the record goes back to
// the pool owning no block.
void GiveNumber(Number*& n) {
  if (n == nullptr) return;
  NumRelease(*n);
  numberPool.Give(n);
  n = nullptr;
}

NumberRecord CopyNumberRecord(const Number& src) {
  NumberRecord copy = NewNumberRecord();
  NumCopy(*copy, src);
  return copy;
}

// In word mode only the record is charged. In rational form each digit is also charged as a digit
// node, so 3 digits cost 3 * kDigitNodeBytes + kNumberRecordBytes.
int64_t NumberSize(const Number& n) {
  return WordMode ? kNumberRecordBytes : int64_t{n.count} * kDigitNodeBytes + kNumberRecordBytes;
}

namespace number_internal {

// The pool may hand back a larger size class than asked for, and `capacity` records the size
// actually received.
DigitBlock FreshBlock(int64_t minimum) {
  assert(minimum >= 1 && minimum <= INT32_MAX);
  DigitBlock block;
  block.digits = TakeDigits(static_cast<int32_t>(minimum), block.capacity);
  return block;
}

// n's own block is reused only when n holds a value (count 0 owns no block) and the block is big
// enough. Otherwise a fresh block is taken, and Adopt gives the old one back afterwards.
DigitBlock BlockWithRoom(const Number& n, int64_t minimum) {
  if (n.count != 0 && n.capacity >= minimum) return {n.digits, n.capacity};
  return FreshBlock(minimum);
}

// The old block is given back only after the result has been written, and only when it is a
// different block. This is what lets a destination also be an operand. Leading zero digits are
// then trimmed from the count.
void Adopt(Number& n, DigitBlock block, int32_t count) {
  if (n.count != 0 && n.digits != block.digits) GiveDigits(n.digits, n.capacity);
  n.digits = block.digits;
  n.capacity = block.capacity;
  n.count = TrimmedLength(block.digits, count);
}

void NegateDigits(int32_t* digits, int32_t count) {
  for (int32_t i = 0; i < count; ++i) digits[i] = -digits[i];
}

// When dst is also an operand, a fresh block is always taken, so writing the result cannot
// overwrite operand digits that are still being read.
DigitBlock ResultBlock(const Number& dst, int64_t minimum, const Number& x, const Number& y) {
  if (&dst == &x || &dst == &y) return FreshBlock(minimum);
  return BlockWithRoom(dst, minimum);
}

// Horner's rule from the top digit. Because every digit carries the number's sign, the result is
// signed; digits {3, 1} give 1 * 2^28 + 3.
Int128 ShortValue(const Number& n) {
  assert(n.count <= kShortDigits);
  Int128 value = 0;
  for (int32_t i = n.count - 1; i >= 0; --i) value = value * kDigitBase + n.digits[i];
  return value;
}

void SetShort(Number& n, Int128 v) {
  const DigitBlock block = BlockWithRoom(n, kShortDigits);
  for (int32_t i = 0; i < kShortDigits; ++i) {
    // Truncating division and remainder keep every digit in the value's sign.
    block.digits[i] = static_cast<int32_t>(v % kDigitBase);
    v /= kDigitBase;
  }
  // Checks that v fitted in kShortDigits digits. Adopt then trims the unused top digits; for
  // example, -5 is written as {-5, 0, ...} and ends with count 1.
  assert(v == 0);
  Adopt(n, block, kShortDigits);
}

// The block moves from src to dst without copying, and src is left empty, so releasing src later
// gives nothing back. In word mode only the word moves.
void TakeValue(Number& dst, Number& src) {
  if (WordMode) {
    dst.word = src.word;
    return;
  }
  if (dst.count != 0) GiveDigits(dst.digits, dst.capacity);
  dst.digits = src.digits;
  dst.count = src.count;
  dst.capacity = src.capacity;
  src.digits = nullptr;
  src.count = 0;
  src.capacity = 0;
}

// A non-negative number returns its own digits without a copy. A negative one is copied, negated,
// into the arena, and that copy is valid only while the arena lives.
const int32_t* Magnitude(const Number& n, DigitArena& arena) {
  if (Sign(n) >= 0) return n.digits;
  int32_t* copy = arena.Take(n.count);
  for (int32_t i = 0; i < n.count; ++i) copy[i] = -n.digits[i];
  return copy;
}

}  // namespace number_internal

using namespace number_internal;

namespace {

// -1, 0, 1 as a <, =, > b for rational-form Numbers.
int CompareSigned(const Number& a, const Number& b) {
  const int32_t signA = Sign(a);
  const int32_t signB = Sign(b);
  // Zero has sign 0, so it sorts between the negative and the positive numbers.
  if (signA != signB) return signA < signB ? -1 : 1;
  // Same sign: a longer positive number is larger, a longer negative one smaller; for equal
  // lengths the first differing signed digit decides for both signs.
  if (a.count != b.count) return (a.count < b.count) == (signA > 0) ? -1 : 1;
  for (int32_t i = a.count - 1; i >= 0; --i) {
    if (a.digits[i] != b.digits[i]) return a.digits[i] < b.digits[i] ? -1 : 1;
  }
  return 0;
}

// b := b + sign * a in base `base`, in b's block when it has room (the sum kernel may write over
// an operand it reads).
void AddInPlace(const Number& a, Number& b, int32_t sign, int32_t base) {
  // One-digit fast path: the sum is written in place when it still fits in one digit. For example,
  // (B - 1) + 1 = B fails the test and takes the general path.
  if (a.count == 1 && b.count == 1) {
    const int32_t sum = b.digits[0] + sign * a.digits[0];
    if (std::abs(sum) < base) {
      b.digits[0] = sum;
      return;
    }
  }
  // One digit more than the longer operand leaves room for a carry.
  const int32_t room = std::max(a.count, b.count) + 1;
  const DigitBlock block = BlockWithRoom(b, room);
  const int32_t count = SignedSum(block.digits, b.digits, b.count, a.digits, a.count, sign, base);
  Adopt(b, block, count);
}

// c := a + sign * b in base `base`.
void SumInto(Number& c, const Number& a, const Number& b, int32_t sign, int32_t base) {
  if (&c == &a) {
    AddInPlace(b, c, sign, base);
    return;
  }
  if (&c == &b) {  // c := a - c is -(c - a)
    AddInPlace(a, c, sign, base);
    // For sign > 0, c := a + c equals c + a, so no negation is needed.
    if (sign < 0) NegateDigits(c.digits, c.count);
    return;
  }
  // Neither operand lies in c's block here, so c's block may be reused as it stands.
  const DigitBlock block = BlockWithRoom(c, std::max(a.count, b.count) + 1);
  const int32_t count = SignedSum(block.digits, a.digits, a.count, b.digits, b.count, sign, base);
  Adopt(c, block, count);
}

}  // namespace

// On an empty Number this only resets the fields; no block is given back.
void NumRelease(Number& n) {
  if (n.count != 0) GiveDigits(n.digits, n.capacity);
  n.digits = nullptr;
  n.count = 0;
  n.capacity = 0;
}

// Always uses digits, even in word mode.
void NumSetInt64(Number& n, int64_t v) { SetShort(n, v); }

void NumSetInt(Number& n, int32_t v) {
  if (WordMode) {
    n.word = v;
    return;
  }
  // INT32_MIN is excluded because std::abs of it overflows.
  assert(v != INT32_MIN);
  // 2^28 itself is too large for one digit and goes to SetShort, which gives the digits {0, 1}.
  if (std::abs(v) < kDigitBase) {
    NumSetDigit(n, v);
  } else {
    SetShort(n, v);
  }
}

void NumSetDigit(Number& n, int32_t v) {
  assert(std::abs(v) < kDigitBase);
  DigitBlock block = BlockWithRoom(n, 1);
  block.digits[0] = v;
  Adopt(n, block, 1);
}

void NumFromDigits(Number& n, int32_t k, const int32_t* digits) {
  assert(k >= 1);
  // memmove rather than memcpy, because the source digits may overlap the reused block.
  const DigitBlock block = BlockWithRoom(n, k);  // digits may lie in n's own block
  std::memmove(block.digits, digits, sizeof(int32_t) * k);
  Adopt(n, block, k);
}

void NumCopy(Number& dst, const Number& src) {
  if (WordMode) {
    dst.word = src.word;
    return;
  }
  NumCopyRational(dst, src);
}

void NumCopyRational(Number& dst, const Number& src) {
  // Copying onto itself returns early. Otherwise BlockWithRoom would reuse the same block for both
  // source and destination.
  if (&dst == &src) return;
  const DigitBlock block = BlockWithRoom(dst, src.count);
  std::memcpy(block.digits, src.digits, sizeof(int32_t) * src.count);
  Adopt(dst, block, src.count);
}

void NumNegate(Number& n) {
  if (WordMode) {
    n.word = WordNegate(n.word);
    return;
  }
  // In normal form, negating each digit negates the number and keeps every digit in the number's
  // sign.
  NegateDigits(n.digits, n.count);
}

void NumNegated(Number& dst, const Number& src) {
  if (WordMode) {
    dst.word = WordNegate(src.word);
    return;
  }
  NumCopyRational(dst, src);
  NegateDigits(dst.digits, dst.count);
}

void NumAbs(Number& dst, const Number& src) {
  if (WordMode) {
    // Residues are kept as they are, since an element of Z/m or of a finite field has no sign.
    // Plain words take the machine absolute value.
    const bool isResidue = ModularRing || FiniteField;
    dst.word = isResidue || src.word >= 0 ? src.word : -src.word;
    return;
  }
  NumCopyRational(dst, src);
  if (Sign(dst) < 0) NegateDigits(dst.digits, dst.count);
}

bool NumLess(const Number& a, const Number& b) {
  if (WordMode) return a.word < b.word;
  return CompareSigned(a, b) < 0;
}

bool NumAbsLess(const Number& a, const Number& b) {
  // Widening to 64 bits lets the magnitude of INT32_MIN be represented.
  if (WordMode) return std::abs(int64_t{a.word}) < std::abs(int64_t{b.word});
  // The top digit is non-zero in normal form, so a number with more digits always has the larger
  // magnitude.
  if (a.count != b.count) return a.count < b.count;
  for (int32_t i = a.count - 1; i >= 0; --i) {
    const int32_t x = std::abs(a.digits[i]);
    const int32_t y = std::abs(b.digits[i]);
    if (x != y) return x < y;
  }
  return false;
}

bool NumLessNonNeg(const Number& a, const Number& b) {
  assert(Sign(a) >= 0 && Sign(b) >= 0);
  return CompareMagnitudes(a.digits, a.count, b.digits, b.count) < 0;
}

bool NumEqual(const Number& a, const Number& b) {
  if (WordMode) return a.word == b.word;
  return NumEqualRational(a, b);
}

bool NumEqualRational(const Number& a, const Number& b) {
  return a.count == b.count && std::equal(a.digits, a.digits + a.count, b.digits);
}

bool NumEqualNeg(const Number& a, const Number& b) {
  if (WordMode) return a.word == WordNegate(b.word);
  if (a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; ++i) {
    if (a.digits[i] != -b.digits[i]) return false;
  }
  return true;
}

bool NumIsUnit(const Number& n, bool& isMinusOne) {
  if (WordMode) {
    // When negating 1 gives 1 back, the value is reported as 1 and not as -1.
    isMinusOne = n.word != 1 && n.word == WordNegate(1);
    return n.word == 1 || isMinusOne;
  }
  isMinusOne = n.count == 1 && n.digits[0] == -1;
  return n.count == 1 && (n.digits[0] == 1 || isMinusOne);
}

void NumAddTo(const Number& a, Number& b) { AddInPlace(a, b, +1, kDigitBase); }

void NumSubFrom(const Number& a, Number& b) { AddInPlace(a, b, -1, kDigitBase); }

// `base` is passed through so that decimal groups in base 10^8 can be summed as well as numbers in
// base 2^28.
void NumSum(int32_t base, Number& c, const Number& a, const Number& b) { SumInto(c, a, b, +1, base); }

void NumDiff(int32_t base, Number& c, const Number& a, const Number& b) { SumInto(c, a, b, -1, base); }

}  // namespace zandrel
