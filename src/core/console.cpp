#include "core/console.h"

#include "core/errors.h"
#include "core/interrupt.h"

namespace zandrel {

int OutputColumn = 0;
std::string PromptText = ">";
int PromptOn = 1;

namespace {

std::unique_ptr<ConsoleLineReader> lineReader;

// The text written since the last line end, kept while a line reader is installed: it becomes
// the prompt the reader shows (and redraws as the line is edited). A longer text is no prompt:
// the line is then edited after it as it stands.
constexpr std::size_t kLongestPrompt = 200;
std::string outputLineTail;
bool outputLineTooLong = false;

void StartOutputLine() {
  outputLineTail.clear();
  outputLineTooLong = false;
}

void KeepInLineTail(std::string_view text) {
  if (lineReader == nullptr) return;
  if (const std::size_t lineEnd = text.rfind('\n'); lineEnd != std::string_view::npos) {
    StartOutputLine();
    text.remove_prefix(lineEnd + 1);
  }
  if (outputLineTooLong) return;
  outputLineTooLong = outputLineTail.size() + text.size() > kLongestPrompt;
  if (outputLineTooLong) {
    outputLineTail.clear();
  } else {
    outputLineTail += text;
  }
}

}  // namespace

void InstallConsoleLineReader(std::unique_ptr<ConsoleLineReader> reader) {
  lineReader = std::move(reader);
  StartOutputLine();
}

void WritePrompt() {
  if (PromptOn > 0) {
    WriteText(PromptText);
  } else {
    WriteChar(' ');
  }
}

void WritePrompts(int count) {
  for (int i = 0; i < count; ++i) WritePrompt();
}

void WriteText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  OutputColumn += static_cast<int>(text.size());
  KeepInLineTail(text);
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

void WriteChar(char c) {
  std::fputc(c, stdout);
  ++OutputColumn;
  KeepInLineTail(std::string_view(&c, 1));
}

void WriteLineEnd() {
  std::fputc('\n', stdout);
  OutputColumn = 0;
  StartOutputLine();
}

void FlushOutput() { std::fflush(stdout); }

std::string RightAligned(std::string_view text, int width) {
  std::string result;
  if (static_cast<int>(text.size()) < width) result.assign(width - text.size(), ' ');
  result += text;
  return result;
}

TextInput::~TextInput() {
  if (file_ != nullptr && file_ != stdin) std::fclose(file_);
}

namespace {
TextInput* console = nullptr;
}

TextInput& TextInput::Console() {
  if (console == nullptr) console = new TextInput(stdin, true);
  return *console;
}

void TextInput::SetConsoleSource(std::FILE* file) {
  delete console;
  console = new TextInput(file, true);
}

TextInput* TextInput::Open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  return file == nullptr ? nullptr : new TextInput(file, false);
}

// Makes the current line available; false at the end of the input.
bool TextInput::LoadLine() {
  if (lineLoaded_) return true;
  if (atEnd_) return false;
  if (isConsole_) FlushOutput();
  line_.clear();
  position_ = 0;
  const bool edited = isConsole_ && file_ == stdin && lineReader != nullptr;
  if (!(edited ? ReadEditedLine() : ReadFileLine())) {
    atEnd_ = true;
    if (isConsole_) throw SessionEnd();
    return false;
  }
  lineLoaded_ = true;
  // A Ctrl-C typed while the console waited for this line is not meant for what it starts.
  if (isConsole_) ClearInterrupt();
  return true;
}

bool TextInput::ReadFileLine() {
  int c;
  bool readAny = false;
  while ((c = std::fgetc(file_)) != EOF) {
    readAny = true;
    if (c == '\n') break;
    line_.push_back(static_cast<char>(c));
  }
  if (!readAny) return false;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

// The terminal echoes the line and its line end: the next output starts a fresh line.
bool TextInput::ReadEditedLine() {
  const std::string prompt = std::move(outputLineTail);
  StartOutputLine();
  return lineReader->ReadLine(prompt, line_);
}

bool TextInput::AtEnd() { return !LoadLine(); }

bool TextInput::AtEndOfLine() { return !LoadLine() || position_ >= line_.size(); }

char TextInput::ReadChar() {
  if (AtEndOfLine()) return ' ';
  return line_[position_++];
}

void TextInput::ConsumeLineEnd() {
  if (AtEndOfLine()) lineLoaded_ = false;
}

void TextInput::DiscardLine() {
  // The console never waits for a line only to throw it away.
  if (isConsole_ && !lineLoaded_) return;
  if (LoadLine()) lineLoaded_ = false;
}

}  // namespace zandrel
