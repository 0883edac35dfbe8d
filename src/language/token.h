// Tokens and stored code.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/name_hash.h"

namespace zandrel {

// Token codes that are not printable characters.
constexpr char kDiagCode = 4;                          // statement-initial "Diag"
constexpr char kEndOfCode = static_cast<char>(189);    // ends every stored statement
constexpr char kRerunCode = 21;                        // "<F": rerun the last control statement
constexpr char kNotEqualCode = static_cast<char>(173);
constexpr char kLessEqualCode = static_cast<char>(178);
constexpr char kGreaterEqualCode = static_cast<char>(179);
constexpr char kTickMixCode = static_cast<char>(192);

constexpr int kMaxTokenLength = 11;
constexpr int MaxNameLength = 10;

struct Token {
  uint8_t length = 0;
  char text[kMaxTokenLength] = {};
  int16_t hash = -1;

  std::string_view View() const { return {text, length}; }
  char First() const { return length > 0 ? text[0] : '\0'; }
  bool Is(std::string_view s) const { return View() == s; }
  bool IsChar(char c) const { return length == 1 && text[0] == c; }
  void Set(std::string_view s);
  void SetChar(char c) { Set(std::string_view(&c, 1)); }
  void Append(char c) {
    if (length < kMaxTokenLength) text[length++] = c;
  }
};

// One node of stored code (a function body, a loop body, a comment).
struct CodeNode {
  Token token;
  CodeNode* nextUse;   // compiled code: the next node that refers to the same parameter
  void* binding;       // compiled code: the parameter's value slot or position record
  CodeNode* next;      // next token; nil after the end-of-code marker
  bool bound;          // compiled code: the name is a parameter reached through `binding`
  bool blankAfter;     // a blank followed the token in the source
  bool comment;        // part of a comment: kept for the listing, skipped when the code runs
  uint8_t bindingKind;
};

CodeNode* TakeCodeNode();
// Gives back a whole chain of code nodes.
void GiveCodeChain(CodeNode* first);


inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == 17; }

}  // namespace zandrel
