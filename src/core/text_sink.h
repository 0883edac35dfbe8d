// Where written values go: the console, or a text file (a session being saved), each with the
// column count that line breaking needs.
#pragma once

#include <cstdio>
#include <string_view>

namespace zandrel {

class TextSink {
 public:
  // The console: written through the console routines, its column is OutputColumn.
  static TextSink& Console();
  // A file opened by the caller, whose current line is empty.
  explicit TextSink(std::FILE* file) : file_(file) {}

  void Write(std::string_view text);
  void Write(char c);
  void EndLine();
  int Column() const;
  bool IsConsole() const { return file_ == nullptr; }

 private:
  TextSink() = default;

  std::FILE* file_ = nullptr;  // null for the console
  int column_ = 0;             // a file's column
};

}  // namespace zandrel
