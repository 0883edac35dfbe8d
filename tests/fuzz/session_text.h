// Splitting a line of session text into tokens and joining them again, for the mutations of
// the generator and for the reducer. The split is coarser than the interpreter's lexer: a run
// of digits and a quoted text are one token each, so that mutating or deleting one keeps a
// number or a text whole.
#pragma once

#include <string>
#include <vector>

namespace zandrel_fuzz {

struct TextToken {
  std::string text;
  bool blankBefore = false;
};

std::vector<TextToken> SplitTokens(const std::string& line);
std::string JoinTokens(const std::vector<TextToken>& tokens);

std::vector<std::string> SplitLines(const std::string& text);
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace zandrel_fuzz
