// The table P1..P130 of the powers (2^28)^k in decimal groups, the first part of the start-up
// file pow2028.bin.
//
// Each power is the previous one times 2^28, a single pass of MulDigit, so the whole table
// costs about 70000 word products and is always computed. The start-up file holds the same
// table: it is read entry by entry and compared with the computed one (only agreeing entries
// count as data read), so a damaged file cannot change a result. Without the file the table is
// computed on first use.
#include <cassert>

#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/kernels.h"
#include "numbers/integer/number_internal.h"

namespace zandrel {

using namespace number_internal;

namespace {

Number powers[kDecimalPowerCount + 1];  // entry 0 unused
bool powersReady = false;

// power := the groups previous[0..n) times 2^28.
void SetNextPower(Number& power, const int32_t* previous, int32_t n) {
  const DigitBlock block = FreshBlock(n + 2);
  Adopt(power, block, MulDigit<DecimalGroups>(block.digits, previous, n, kDigitBase));
}

int32_t DecimalLength(const Number& groups) {
  int32_t length = kGroupDigits * (groups.count - 1) + 1;
  for (int32_t top = groups.digits[groups.count - 1]; top >= 10; top /= 10) ++length;
  return length;
}

bool ReadRecord(std::istream& file, int32_t& value) {
  unsigned char bytes[4];
  if (!file.read(reinterpret_cast<char*>(bytes), 4)) return false;
  value = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24);
  return true;
}

// The file's record of `expected`: a decimal digit count, then the groups from the most
// significant. Returns false when the count disagrees, and the stream can no longer be followed.
// `agrees` tells whether every group was the expected one.
bool ReadPowerRecord(std::istream& file, const Number& expected, bool& agrees) {
  int32_t length = 0;
  if (!ReadRecord(file, length) || length != DecimalLength(expected)) return false;
  agrees = true;
  for (int32_t i = expected.count - 1; i >= 0; --i) {
    int32_t group = 0;
    if (!ReadRecord(file, group)) return false;
    agrees &= group == expected.digits[i];
  }
  return true;
}

// Computes the table, following the file when one is given.
void BuildPowers(std::istream* file) {
  const int32_t one = 1;
  const int32_t* previous = &one;
  int32_t previousCount = 1;
  for (int32_t k = 1; k <= kDecimalPowerCount; ++k) {
    SetNextPower(powers[k], previous, previousCount);
    bool agrees = false;
    if (file != nullptr && !ReadPowerRecord(*file, powers[k], agrees)) file = nullptr;
    if (agrees) SystemDataSize += int64_t{kDigitNodeBytes} * powers[k].count;
    previous = powers[k].digits;
    previousCount = powers[k].count;
  }
  powersReady = true;
}

}  // namespace

void ReadDecimalPowers(std::istream& file) { BuildPowers(&file); }

const Number& DecimalPower(int32_t k) {
  assert(k >= 1 && k <= kDecimalPowerCount);
  if (!powersReady) BuildPowers(nullptr);
  return powers[k];
}

}  // namespace zandrel
