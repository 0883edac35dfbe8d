// Console output with a column count, and line-oriented text input from the console or a file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace zandrel {

// Characters written on the current output line.
extern int OutputColumn;

// The prompt, printed when PromptOn is positive (a single blank in its place otherwise); at a
// nested command level once per level.
extern std::string PromptText;
extern int PromptOn;
void WritePrompt();
void WritePrompts(int count);

void WriteText(std::string_view text);
void WriteLine(std::string_view text);  // the text and a line end
void WriteChar(char c);
void WriteLineEnd();
void FlushOutput();
std::string RightAligned(std::string_view text, int width);

// Reads the console's lines when standard input is a terminal, with line editing (installed by
// the session at start-up). The prompt is the text already written on the current output line.
class ConsoleLineReader {
 public:
  virtual ~ConsoleLineReader() = default;
  // The next line without its line end; false at the end of the input.
  virtual bool ReadLine(const std::string& prompt, std::string& line) = 0;
};

// From now on the console reads standard input through `reader`.
void InstallConsoleLineReader(std::unique_ptr<ConsoleLineReader> reader);

// A source of statement text read line by line. Both line-end conventions (LF and CR LF) are
// understood; a last line without a line end ends as if it had one.
//
// The console never reports its end: when standard input is exhausted, the next read ends the
// session (throws SessionEnd), so a script piped in without "&q" still finishes.
class TextInput {
 public:
  TextInput(std::FILE* file, bool isConsole) : file_(file), isConsole_(isConsole) {}
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  static TextInput& Console();
  // Makes `file` the console's source (standard input until then); for driving whole sessions
  // from memory in tests.
  static void SetConsoleSource(std::FILE* file);
  // Opens a file for reading; nullptr when it cannot be opened.
  static TextInput* Open(const std::string& path);

  bool AtEnd();
  bool AtEndOfLine();     // also true at the end of a file
  char ReadChar();        // the next character of the line; precondition: not at an end of line
  void ConsumeLineEnd();  // steps over the line end the input stands at
  void DiscardLine();     // skips the rest of the line and its line end
  bool IsConsole() const { return isConsole_; }

 private:
  bool LoadLine();
  bool ReadFileLine();
  bool ReadEditedLine();

  std::FILE* file_;
  bool isConsole_;
  std::string line_;
  std::size_t position_ = 0;
  bool lineLoaded_ = false;
  bool atEnd_ = false;
};

}  // namespace zandrel
