// Reading the start-up data files, shared by the routines that build the constant tables.
//
// A file is loaded whole and then read front to back. A file that cannot be found yields no
// data: every read gives 0, so the checks of the tables fail as they would on a truncated file.
// Each reader remembers whether all it handed out was real, well-formed data (`Intact`), which
// decides whether the tables built from it may be used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/integer/number.h"
#include "numbers/tables/startup_tables.h"

namespace zandrel {

// Loads the data file `name` (see FindDataFile) into `bytes`. On failure prints the start-up
// message `missing` and leaves `bytes` empty.
bool LoadDataFile(std::string_view name, std::string_view missing, std::string& bytes);

// n := the Number whose base-2^28 digits, most significant first, are `highFirst` (reversed in
// place). False, n untouched, unless the digits are in signed-digit form: below 2^28 in
// magnitude, all of one sign, the leading one non-zero unless the Number is 0.
bool NumberFromHighFirst(std::vector<int32_t>& highFirst, Number& n);

// A file of 32-bit signed little-endian records.
class RecordReader {
 public:
  bool Open(std::string_view name, std::string_view missing);
  // Gives the memory back; what was read stays read.
  void Close();
  std::string_view Bytes() const { return bytes_; }

  int64_t Size() const { return static_cast<int64_t>(bytes_.size() / 4); }
  void Skip(int64_t records);
  bool Intact() const { return intact_; }
  void MarkDamaged() { intact_ = false; }

  // The next record; 0 past the end. Peek leaves it unread.
  int32_t Next();
  int32_t Peek() const;
  // A positive Number of `count` base-2^28 digits, stored from the most significant. A count
  // outside 1..maxDigits, a malformed digit or a value below 1 marks the file damaged and
  // returns false; n then holds no usable value.
  bool NextPositiveDigits(int32_t count, int32_t maxDigits, Number& n);
  // The digit count, then the digits.
  bool NextPositiveNumber(int32_t maxDigits, Number& n) { return NextPositiveDigits(Next(), maxDigits, n); }

 private:
  std::string bytes_;
  int64_t position_ = 0;
  bool intact_ = false;
  std::vector<int32_t> digits_;  // scratch of NextDigits

  bool NextDigits(int32_t count, int32_t maxDigits, Number& n);
};

// A text file of decimal integers separated by white space.
class TextReader {
 public:
  bool Open(std::string_view name, std::string_view missing);
  bool Intact() const { return intact_; }

  // The next integer; 0 once the file is exhausted or holds something else.
  int64_t Next();
  // The next integer as a table entry below `limit`; an entry out of range reads as 0 and marks
  // the file damaged.
  uint16_t NextBelow(int64_t limit);

 private:
  std::string text_;
  std::size_t position_ = 0;
  bool intact_ = false;
};

// A check of the start-up data: prints the message when it fails; returns the outcome.
bool StartupCheck(bool passed, std::string_view message);

// The parts of the two start-up stages, in the files that build each table.
void OpenCharPolyData();                   // charpoly_tables.cpp
void ReadCharPolyIndex();
void ReadPowerFile();                      // factorial_tables.cpp: pow2028
void ReadBinomialWords();
void ReadPrimeLists();                     // prime_tables.cpp
void ReadProductPrimes();
void CopyShortPrimes();
void ReadFieldTables();                    // field_tables.cpp

}  // namespace zandrel
