// Output of the data generators. A file is assembled in memory, checked, and only then written,
// so a failed check never leaves a file behind that the build would take as up to date.
// Record files hold 32-bit signed little-endian integers; text files hold decimal integers
// separated by blanks and line ends.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "natural.h"

namespace datagen {

[[noreturn]] inline void Fail(const std::string& message) {
  std::cerr << "data generator: " << message << '\n';
  std::exit(1);
}

inline void Require(bool condition, const std::string& message) {
  if (!condition) Fail(message);
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (file) return;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  Fail("cannot write " + path.string());
}

class RecordFile {
 public:
  void Put(int32_t record) { records_.push_back(record); }

  // A Number as the program reads it: the digit count, then the digits from the most
  // significant, every digit carrying the sign (+1 or -1).
  void PutNumber(const Natural& value, int sign = 1) {
    Put(value.Length());
    PutDigits(value, sign);
  }

  void PutDigits(const Natural& value, int sign = 1) {
    Require(value.Base() == kBinaryBase, "a Number must be written in base 2^28");
    for (uint32_t digit : value.DigitsHighFirst()) Put(sign * static_cast<int32_t>(digit));
  }

  int Size() const { return static_cast<int>(records_.size()); }
  int32_t operator[](int position) const { return records_.at(position); }

  void Write(const std::filesystem::path& path) const {
    std::string bytes;
    bytes.reserve(4 * records_.size());
    for (int32_t record : records_) {
      const auto word = static_cast<uint32_t>(record);
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
    }
    WriteBytes(path, bytes);
  }

 private:
  std::vector<int32_t> records_;
};

class TextFile {
 public:
  void Put(int64_t value) {
    if (on_line_ == kValuesPerLine) EndLine();
    if (on_line_ > 0) text_ += ' ';
    text_ += std::to_string(value);
    ++on_line_;
  }

  void EndLine() {
    if (on_line_ == 0) return;
    text_ += '\n';
    on_line_ = 0;
  }

  void Write(const std::filesystem::path& path) {
    EndLine();
    WriteBytes(path, text_);
  }

 private:
  static constexpr int kValuesPerLine = 16;
  std::string text_;
  int on_line_ = 0;
};

}  // namespace datagen
