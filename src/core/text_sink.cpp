/*
 * With no file, each call goes to the console routines, which keep OutputColumn. With a file, text
 * goes through stdio and column_ counts the characters written since the last EndLine.
 */
#include "core/text_sink.h"

#include "core/console.h"

namespace zandrel {

// Function-local static created on first use; its null file_ is what makes it the console.
TextSink& TextSink::Console() {
  static TextSink console;
  return console;
}

void TextSink::Write(std::string_view text) {
  if (file_ == nullptr) return WriteText(text);
  std::fwrite(text.data(), 1, text.size(), file_);
  column_ += static_cast<int>(text.size());
}

void TextSink::Write(char c) {
  if (file_ == nullptr) return WriteChar(c);
  std::fputc(c, file_);
  ++column_;
}

void TextSink::EndLine() {
  if (file_ == nullptr) return WriteLineEnd();
  std::fputc('\n', file_);
  column_ = 0;
}

int TextSink::Column() const { return file_ == nullptr ? OutputColumn : column_; }

}  // namespace zandrel
