#include "session_text.h"

#include <cctype>
#include <cstddef>

namespace zandrel_fuzz {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the token that starts at `start`: a name, a run of digits, a quoted text (to
// the closing quote or the end of the line), a comment (to the end of the line), or one
// character.
size_t TokenLength(const std::string& line, size_t start) {
  const char first = line[start];
  size_t end = start + 1;
  if (IsNameStart(first)) {
    while (end < line.size() && IsNameChar(line[end])) ++end;
  } else if (IsDigit(first)) {
    while (end < line.size() && IsDigit(line[end])) ++end;
  } else if (first == '\'') {
    while (end < line.size() && line[end] != '\'') ++end;
    if (end < line.size()) ++end;
  } else if (first == '`') {
    end = line.size();
  }
  return end - start;
}

}  // namespace

std::vector<TextToken> SplitTokens(const std::string& line) {
  std::vector<TextToken> tokens;
  size_t position = 0;
  bool blank = false;
  while (position < line.size()) {
    if (line[position] == ' ' || line[position] == '\t') {
      blank = true;
      ++position;
      continue;
    }
    const size_t length = TokenLength(line, position);
    tokens.push_back({line.substr(position, length), blank});
    blank = false;
    position += length;
  }
  return tokens;
}

std::string JoinTokens(const std::vector<TextToken>& tokens) {
  std::string line;
  for (const TextToken& token : tokens) {
    if (token.blankBefore && !line.empty()) line += ' ';
    line += token.text;
  }
  return line;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

}  // namespace zandrel_fuzz
