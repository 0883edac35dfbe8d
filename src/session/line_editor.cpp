#include "session/line_editor.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "core/console.h"
#include "core/interrupt.h"

namespace zandrel {

namespace {

// The history keeps this many lines, and no line longer than this: the file stays small.
constexpr int kHistoryLines = 1000;
constexpr std::size_t kLongestHistoryLine = 4000;
constexpr const char* kHistoryFileName = ".zandrel_history";

// What the input function hands the editor when SIGINT arrives: bound to the cancelling of the
// line. The terminal itself never delivers this key while it turns Ctrl-C into the signal.
constexpr wchar_t kCancelKey = L'\003';

// $HOME/.zandrel_history; empty when HOME is unset or empty.
std::string HistoryPath() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/" + kHistoryFileName;
}

// The file is rewritten only where it may be: a history file of a read-only home is left alone.
bool HistoryWritable(const std::string& path) {
  if (path.empty()) return false;
  if (access(path.c_str(), F_OK) == 0) return access(path.c_str(), W_OK) == 0;
  const std::string home = path.substr(0, path.rfind('/'));
  return access(home.c_str(), W_OK) == 0;
}

// What waiting for typed input brings.
enum class Typed { kByte, kEnd, kError, kInterrupt };

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

class LineEditor final : public ConsoleLineReader {
 public:
  explicit LineEditor(EditLine* editor);
  ~LineEditor() override;
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  bool ReadLine(const std::string& prompt, std::string& line) override;

 private:
  static LineEditor& Of(EditLine* editor);
  static char* Prompt(EditLine* editor);
  static int ReadKey(EditLine* editor, wchar_t* key);
  static unsigned char CancelLine(EditLine* editor, int key);

  static Typed ReadByte(unsigned char& byte);
  void Remember(const std::string& line);

  EditLine* editor_;
  History* history_;
  HistEvent event_{};
  std::string historyPath_ = HistoryPath();
  std::string prompt_;
  std::mbstate_t keyState_{};
  bool cancelled_ = false;
};

LineEditor::LineEditor(EditLine* editor) : editor_(editor), history_(history_init()) {
  history(history_, &event_, H_SETSIZE, kHistoryLines);
  history(history_, &event_, H_SETUNIQUE, 1);
  if (!historyPath_.empty()) history(history_, &event_, H_LOAD, historyPath_.c_str());
  el_set(editor_, EL_CLIENTDATA, this);
  el_set(editor_, EL_EDITOR, "emacs");
  el_set(editor_, EL_PROMPT, &LineEditor::Prompt);
  el_set(editor_, EL_HIST, history, history_);
  el_set(editor_, EL_GETCFN, &LineEditor::ReadKey);
  // The wide form: the narrow one copies the name and help text and never frees the copies.
  el_wset(editor_, EL_ADDFN, L"zandrel-cancel-line", L"Abandon the line being typed", &LineEditor::CancelLine);
  el_set(editor_, EL_BIND, "^C", "zandrel-cancel-line", nullptr);
  el_set(editor_, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  el_source(editor_, nullptr);  // the user's ~/.editrc
}

LineEditor::~LineEditor() {
  el_end(editor_);
  history_end(history_);
}

LineEditor& LineEditor::Of(EditLine* editor) {
  void* self = nullptr;
  el_get(editor, EL_CLIENTDATA, &self);
  return *static_cast<LineEditor*>(self);
}

char* LineEditor::Prompt(EditLine* editor) { return Of(editor).prompt_.data(); }

// Waits for a byte of standard input or for SIGINT. Bytes already typed are read first: they
// came before the Ctrl-C.
Typed LineEditor::ReadByte(unsigned char& byte) {
  for (;;) {
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {InterruptWakeDescriptor(), POLLIN, 0}};
    if (poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return Typed::kError;
    }
    if (waits[0].revents != 0) {
      const ssize_t got = read(STDIN_FILENO, &byte, 1);
      if (got > 0) return Typed::kByte;
      if (got == 0) return Typed::kEnd;
      if (errno != EINTR && errno != EAGAIN) return Typed::kError;
    } else if (waits[1].revents & POLLIN) {
      DrainInterruptWakes();
      return Typed::kInterrupt;
    }
  }
}

// The editor's input function: one character, decoded in the terminal's encoding; 1 when there
// is one, 0 at the end of the input, -1 for an error.
int LineEditor::ReadKey(EditLine* editor, wchar_t* key) {
  LineEditor& self = Of(editor);
  for (;;) {
    unsigned char byte;
    switch (ReadByte(byte)) {
      case Typed::kEnd:
        return 0;
      case Typed::kError:
        return -1;
      case Typed::kInterrupt:
        self.keyState_ = {};
        *key = kCancelKey;
        return 1;
      case Typed::kByte:
        break;
    }
    const char c = static_cast<char>(byte);
    const std::size_t used = std::mbrtowc(key, &c, 1, &self.keyState_);
    if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of the character follow
    if (used == static_cast<std::size_t>(-1)) {
      self.keyState_ = {};
      *key = static_cast<wchar_t>(byte);
    }
    return 1;
  }
}

// Ctrl-C: the line is given up; ReadLine starts a fresh one under it.
unsigned char LineEditor::CancelLine(EditLine* editor, int) {
  Of(editor).cancelled_ = true;
  return CC_NEWLINE;
}

bool LineEditor::ReadLine(const std::string& prompt, std::string& line) {
  prompt_ = prompt;
  for (;;) {
    DrainInterruptWakes();  // Ctrl-C pressed before this line was asked for is not meant for it
    // The prompt already stands on the terminal; the editor draws it again from the line start.
    if (!prompt_.empty()) std::fputc('\r', stdout);
    std::fflush(stdout);
    cancelled_ = false;
    int count = 0;
    const char* text = el_gets(editor_, &count);
    if (cancelled_) {
      std::fputc('\n', stdout);
      continue;
    }
    if (text == nullptr || count <= 0) return false;
    line.assign(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    Remember(line);
    return true;
  }
}

void LineEditor::Remember(const std::string& line) {
  if (IsBlank(line) || line.size() > kLongestHistoryLine) return;
  history(history_, &event_, H_ENTER, line.c_str());
  if (HistoryWritable(historyPath_)) history(history_, &event_, H_SAVE, historyPath_.c_str());
}

bool OnTerminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return false;
  const char* terminal = std::getenv("TERM");
  return terminal == nullptr || std::strcmp(terminal, "dumb") != 0;
}

}  // namespace

void InstallLineEditorOnTerminal() {
  if (!OnTerminal()) return;
  std::setlocale(LC_CTYPE, "");  // the editor decodes and shows characters in the terminal's encoding
  EditLine* editor = el_init("zandrel", stdin, stdout, stderr);
  if (editor != nullptr) InstallConsoleLineReader(std::make_unique<LineEditor>(editor));
}

}  // namespace zandrel
