/*
 * Loads each start-up data file whole into memory, then reads it front to back. RecordReader
 * decodes 32-bit little-endian records and multi-digit Numbers, and TextReader parses decimal
 * integers separated by white space. A read past the end or a malformed value returns 0 and clears
 * the intact flag instead of stopping, so a caller can fill a whole table and test Intact once at
 * the end. Open must come first, because it resets the position and sets the flag from the result
 * of the load.
 */
#include "numbers/tables/startup_files.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <fstream>

#include "numbers/kernels/kernels.h"
#include "core/data_files.h"

namespace zandrel {

bool LoadDataFile(std::string_view name, std::string_view missing, std::string& bytes) {
  bytes.clear();
  const std::string path = FindDataFile(name);
  // Opening at the end makes tellg return the file size, which sizes the buffer before seeking
  // back to the start.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (path.empty() || !file) {
    StartupFail(missing);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(file.tellg()));
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));  // a file that shrank meanwhile reads short
  return true;
}

// ---- RecordReader ---------------------------------------------------------------------------

bool RecordReader::Open(std::string_view name, std::string_view missing) {
  position_ = 0;
  // After a failed load, bytes_ is empty and Size is 0, so every later Next returns 0 and keeps
  // the reader marked damaged.
  intact_ = LoadDataFile(name, missing, bytes_);
  return intact_;
}

void RecordReader::Close() {
  bytes_ = std::string();
  position_ = 0;
}

void RecordReader::Skip(int64_t records) {
  position_ += records;
  // A skip past the end clamps to the end and marks the file damaged, so later reads give 0.
  if (position_ > Size()) {
    position_ = Size();
    intact_ = false;
  }
}

int32_t RecordReader::Peek() const {
  if (position_ >= Size()) return 0;
  // Record k starts at byte 4k; trailing bytes that don't fill a whole record are never read,
  // since Size divides by 4.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data() + 4 * position_);
  // b[3] is widened to uint32 before the shift by 24, so a high byte of 0x80 or more doesn't
  // overflow int; for example, bytes 01 00 00 80 give 0x80000001.
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24);
}

int32_t RecordReader::Next() {
  if (position_ >= Size()) {
    intact_ = false;
    return 0;
  }
  const int32_t record = Peek();
  ++position_;
  return record;
}

bool NumberFromHighFirst(std::vector<int32_t>& highFirst, Number& n) {
  if (highFirst.empty()) return false;
  const int32_t leading = highFirst.front();
  // A zero leading digit is allowed only when it is the sole digit, which is the Number 0.
  if (leading == 0 && highFirst.size() > 1) return false;
  for (const int32_t digit : highFirst) {
    if (digit <= -kDigitBase || digit >= kDigitBase) return false;
    // Zero digits carry no sign, but every other digit must share the sign of the leading digit,
    // so {-1, 5} is rejected.
    if (digit != 0 && (digit < 0) != (leading < 0)) return false;
  }
  std::reverse(highFirst.begin(), highFirst.end());  // a Number keeps its least significant digit first
  NumFromDigits(n, static_cast<int32_t>(highFirst.size()), highFirst.data());
  return true;
}

bool RecordReader::NextDigits(int32_t count, int32_t maxDigits, Number& n) {
  // The count is checked against the records left before anything is read, so a truncated file
  // fails without partly filling digits_.
  if (count < 1 || count > maxDigits || count > Size() - position_) {
    intact_ = false;
    return false;
  }
  digits_.resize(count);
  for (int32_t& digit : digits_) digit = Next();
  if (NumberFromHighFirst(digits_, n)) return true;
  intact_ = false;
  return false;
}

bool RecordReader::NextPositiveDigits(int32_t count, int32_t maxDigits, Number& n) {
  if (!NextDigits(count, maxDigits, n)) return false;
  // After the reversal, digits[count-1] is the leading digit, and all digits share its sign, so a
  // positive leading digit means the value is at least 1.
  if (n.digits[n.count - 1] > 0) return true;
  intact_ = false;
  return false;
}

// ---- TextReader -----------------------------------------------------------------------------

bool TextReader::Open(std::string_view name, std::string_view missing) {
  position_ = 0;
  intact_ = LoadDataFile(name, missing, text_);
  return intact_;
}

int64_t TextReader::Next() {
  const char* end = text_.data() + text_.size();
  const char* p = text_.data() + position_;
  while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  int64_t value = 0;
  // from_chars does not skip white space (hence the loop above) and rejects a leading '+'. Any
  // failure, including reaching the end or an overflowing value, moves the position to the end so
  // every later call fails too.
  const auto [after, error] = std::from_chars(p, end, value);
  if (error != std::errc{}) {
    intact_ = false;
    position_ = text_.size();
    return 0;
  }
  position_ = static_cast<std::size_t>(after - text_.data());
  return value;
}

uint16_t TextReader::NextBelow(int64_t limit) {
  assert(limit <= 65536);
  const int64_t value = Next();
  // The assert keeps limit at or below 65536, so any value that passes fits the uint16_t cast.
  if (value < 0 || value >= limit) {
    intact_ = false;
    return 0;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace zandrel
