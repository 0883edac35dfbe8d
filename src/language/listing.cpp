#include "language/listing.h"

#include <string>

#include "language/lexer.h"
#include "core/settings.h"

namespace zandrel {

namespace {

// Whether the listing's output so far ends with a blank, so that no blank is doubled.
bool endsWithBlank = false;
// Characters written on the current line, counted while a token list wraps (wrapColumn > 0).
int column = 0;
int wrapColumn = 0;

void Put(std::string_view text) {
  if (text.empty()) return;
  WriteText(text);
  endsWithBlank = text.back() == ' ';
  column += static_cast<int>(text.size());
}

// A line end once a wrapping token list has passed its column.
void WrapIfLong() {
  if (wrapColumn == 0 || column <= wrapColumn) return;
  WriteLineEnd();
  column = 0;
  endsWithBlank = true;
}

void PutChar(char c) { Put(std::string_view(&c, 1)); }

bool IsRelationalChar(char c) {
  return c == '<' || c == '=' || c == '>' || c == kNotEqualCode || c == kLessEqualCode || c == kGreaterEqualCode;
}

// Writes a blank unless the line already ends with one.
struct SpacedWriter {
  bool EndsWithBlank() const { return endsWithBlank; }
  void Blank() {
    if (!endsWithBlank) Put(" ");
  }
  void Write(std::string_view text) { Put(text); }
};

void Indent(int columns) { Put(std::string(columns, ' ')); }

// A new line indented by `indent`; a blank at its start would be one too many.
void StartLine(int indent) {
  WriteLineEnd();
  endsWithBlank = true;
  Indent(indent);
}

// A line end inside a listing: with the continuation mark when the text is to be typed back.
void EndListingLine(bool console) {
  if (console || UglyPrinting) {
    if (!endsWithBlank) PutChar(' ');
    PutChar(CommentChar);
  }
  WriteLineEnd();
  endsWithBlank = true;
}

void ListForm(int indent, const FormNode& form, bool console);

}  // namespace

bool ListTokens(const CodeNode* tokens, bool inHeader, const CodeNode* last) {
  SpacedWriter out;
  int bracketDepth = 0;
  const Token* previous = nullptr;
  bool assignOpen = false;   // the previous token was the ":" of ":="
  bool afterAssign = false;  // the previous token ended a ":="
  bool inLiteral = false;    // between two "'"
  for (const CodeNode* node = tokens; node != nullptr && !node->token.IsChar(kEndOfCode); node = node->next) {
    const Token& token = node->token;
    const char c = token.First();
    // The characters of a literal, up to its closing "'", are listed exactly as they were typed.
    const bool literal = inLiteral;
    if (token.IsChar('\'')) inLiteral = !inLiteral;
    const bool outside = bracketDepth == 0;
    if (!literal && token.length == 1 && c == '[') ++bracketDepth;
    if (!literal && token.length == 1 && c == ']' && bracketDepth > 0) --bracketDepth;
    const bool afterColon = previous != nullptr && previous->IsChar(':');
    const bool relational = token.length == 1 && IsRelationalChar(c);
    const bool nextRelational = node->next != nullptr && node->next->token.length == 1 &&
                                IsRelationalChar(node->next->token.First());
    const bool closesAssign = !literal && token.IsChar('=') && assignOpen;
    assignOpen = !literal && token.IsChar(':') && node->next != nullptr && node->next->token.IsChar('=');
    if (literal) {
      out.Write(token.View());
    } else if (closesAssign) {
      out.Write("= ");  // ":" "=" reads " := "
    } else if (assignOpen) {
      out.Blank();
      out.Write(":");
    } else if (outside && token.length == 1 && (c == '+' || c == '-')) {
      const bool unary = afterColon || afterAssign;
      if (!unary) out.Blank();
      out.Write(token.View());
      if (!unary) out.Blank();
    } else if (outside && relational) {
      // A two-character operator ("<>", "<=", ">=") is stored as two tokens: no blank inside it.
      if (previous == nullptr || previous->length != 1 || !IsRelationalChar(previous->First())) out.Blank();
      out.Write(token.View());
      if (!nextRelational) out.Blank();
    } else if (outside && token.IsChar(',')) {
      out.Write(", ");
    } else {
      if (inHeader && (token.Is("and") || token.Is("or"))) out.Blank();
      // " to" and " by" carry their blank: no second one after a blank already written.
      const std::string_view text = token.View();
      out.Write(out.EndsWithBlank() && text.front() == ' ' ? text.substr(1) : text);
    }
    if (node->blankAfter) out.Blank();
    previous = &token;
    afterAssign = closesAssign;
    WrapIfLong();
    if (node == last) break;
  }
  return out.EndsWithBlank();
}

void ListInterruptedStatement(const CodeNode* tokens, const CodeNode* last) {
  wrapColumn = 68;
  column = 0;
  endsWithBlank = true;
  ListTokens(tokens, false);
  Put(";");
  WriteLineEnd();
  bool reached = false;
  for (const CodeNode* node = tokens; node != nullptr && !reached; node = node->next) reached = node == last;
  if (reached) {
    column = 0;
    endsWithBlank = true;
    ListTokens(tokens, false, last);
    WriteLineEnd();
  }
  wrapColumn = 0;
}

namespace {

// The comment blocks before a statement, one per line; each block ends with an end-of-code
// marker.
void ListComments(int indent, const CodeNode* comments, bool console) {
  for (const CodeNode* node = comments; node != nullptr; node = node->next) {
    PutChar('{');
    for (; !node->token.IsChar(kEndOfCode); node = node->next) Put(node->token.View());
    if (console || UglyPrinting) {
      Put("} ");
      PutChar(CommentChar);
    } else {
      if (!endsWithBlank) PutChar(' ');
      Put("}");
    }
    StartLine(indent);
  }
}

void ListControl(int indent, const CondNode& cond, bool console) {
  Put(cond.keyword == 'i' ? "if " : cond.keyword == 'w' ? "while " : "for ");
  const CodeNode* header = cond.header;
  if (cond.keyword == 'f' && header != nullptr && header->token.IsChar(':')) header = header->next;
  if (!ListTokens(header, true)) PutChar(' ');
  Put(cond.isLoop ? "do" : "then");
  EndListingLine(console);
  Indent(indent + 3);
  ListForms(indent + 3, cond.body, console);
  EndListingLine(console);
  if (cond.elsePart != nullptr) {
    Indent(indent);
    Put("else");
    EndListingLine(console);
    Indent(indent + 3);
    ListForms(indent + 3, cond.elsePart, console);
    EndListingLine(console);
  }
  Indent(indent);
  Put(cond.isLoop ? "od" : "fi");
}

void ListForm(int indent, const FormNode& form, bool console) {
  ListComments(indent, form.comments, console);
  if (form.cond->keyword == 0) {
    ListTokens(form.cond->tokens, false);
  } else {
    ListControl(indent, *form.cond, console);
  }
}

}  // namespace

void ListForms(int indent, const FormNode* forms, bool console) {
  for (const FormNode* form = forms; form != nullptr; form = form->next) {
    ListForm(indent, *form, console);
    if (form->next == nullptr) break;
    Put("; ");
    if (console || UglyPrinting) PutChar(CommentChar);
    StartLine(indent);
  }
}

void ListIndented(int indent, const FormNode* forms, bool console) {
  endsWithBlank = true;
  Indent(indent);
  ListForms(indent, forms, console);
}

void WriteDefinitionContext(int n) {
  if (DefinitionDepth == 0) return;
  if (n == 132 && RunStartForm != nullptr) {
    WriteText("Here is the last line read:");
    StartLine(4);
    ListForm(4, *RunStartForm, false);
  } else if (n == 103 || n == 38 || n == 129) {
    WriteText("Here is the last line successfully read:");
    StartLine(4);
    ListTokens(LastStoredTokens, false);
  } else {
    return;
  }
  WriteLineEnd();
  WriteText("*** Definition of ");
  WriteText(DefinitionName.View());
  WriteText(" cancelled.");
  WriteLineEnd();
}

}  // namespace zandrel
