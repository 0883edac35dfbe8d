// The lexer through its public readers, on text held in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "language/lexer.h"
#include "core/errors.h"

namespace zandrel {
namespace {

// A text source over a copy of `text`, as the console or as a file.
class LexerTest : public ::testing::Test {
 protected:
  void Open(const std::string& text, bool console) {
    text_ = text;
    input_ = std::make_unique<TextInput>(fmemopen(text_.data(), text_.size(), "rb"), false);
    ConsoleInput = console;
    Lookahead = 0;
    CodeCursor = nullptr;
    ResetRecentTokens();
  }
  void TearDown() override { ConsoleInput = true; }

  std::vector<std::string> Tokens(int count) {
    std::vector<std::string> tokens;
    for (int i = 0; i < count; ++i) {
      NextToken(*input_);
      tokens.emplace_back(CurrentToken.View());
    }
    return tokens;
  }

  std::string text_;
  std::unique_ptr<TextInput> input_;
};

using Strings = std::vector<std::string>;

TEST_F(LexerTest, NamesDigitsAndLongNames) {
  Open("abc1_x 12ab abcdefghijkl+Q;", false);
  EXPECT_EQ(Tokens(9), (Strings{"abc1_x", "1", "2", "ab", "abcdefghij", "kl", "+", "Q", ";"}));
}

TEST_F(LexerTest, ConsoleLineEndsAreSemicolons) {
  Open("\na b\r\nc` ignored\nd\n", true);
  EXPECT_EQ(Tokens(1), Strings{";"});  // an empty line, without reading further
  EXPECT_EQ(Tokens(1), Strings{";"});  // the line end is not consumed by the reader
  input_->ConsumeLineEnd();
  EXPECT_EQ(Tokens(3), (Strings{"a", "b", ";"}));
  input_->ConsumeLineEnd();
  // A comment character at the end of a line continues the statement on the next one.
  EXPECT_EQ(Tokens(3), (Strings{"c", "d", ";"}));
}

TEST_F(LexerTest, FileLineEndsAreBlanksAndItsEndIsASemicolon) {
  Open("a\r\n+\n\n  b `comment\nc", false);
  EXPECT_EQ(Tokens(6), (Strings{"a", "+", "b", "c", ";", ";"}));
}

TEST_F(LexerTest, RecentTokensKeepTheBlankAfterAName) {
  Open("ab c+d  ;", false);
  Tokens(5);
  testing::internal::CaptureStdout();
  WriteRecentTokens();
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab c+d ;");
}

TEST_F(LexerTest, RecentTokensHoldTheLastSixty) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += static_cast<char>('0' + i % 10);
  Open(text, false);
  Tokens(70);
  testing::internal::CaptureStdout();
  WriteRecentTokens();
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), text.substr(10));
}

TEST_F(LexerTest, RawTokensReportLineEnds) {
  Open("a b\nc", false);
  bool endOfLine = false;
  std::string read;
  for (int i = 0; i < 5; ++i) {
    ReadRawToken(endOfLine, CodeCursor, CurrentToken, *input_);
    read += CurrentToken.View();
  }
  EXPECT_EQ(read, "a b\rc");
}

TEST_F(LexerTest, StoredCodeReplaysTheTokens) {
  Open("for to := 1 to 3 by 'a b' do od;", false);
  NextToken(*input_);
  CodeNode head{};
  CodeStore store{&head};
  store.inForHeader = true;
  while (!CurrentToken.IsChar(';')) StoreToken(store, *input_);
  std::string listing;
  for (CodeNode* node = head.next; node != nullptr; node = node->next) {
    listing += node->token.View();
    if (node->blankAfter) listing += ' ';
  }
  // In a for header "to" and "by" are keywords; characters between quotes are kept one by one.
  EXPECT_EQ(listing, "for  to :=1 to 3 by 'a b'do od");
  EXPECT_EQ(head.next->next->token.hash, -1);          // " to" is no name
  EXPECT_EQ(head.next->token.hash, NameHash(151, "for"));
  GiveCodeChain(head.next);
}

TEST(NameHash, MatchesTheDefinition) {
  EXPECT_EQ(NameHash(kLowercaseBuckets, "x"), 120);
  EXPECT_EQ(NameHash(kLowercaseBuckets, "abc"), 17);
  EXPECT_EQ(NameHash(kUppercaseBuckets, "Sigma"), 28);
  EXPECT_EQ(NameHash(kUppercaseBuckets, "GCD"), 2);
}

TEST(ConsoleReader, EndOfInputEndsTheSession) {
  std::string text = "x";
  TextInput console(fmemopen(text.data(), text.size(), "rb"), true);
  EXPECT_EQ(console.ReadChar(), 'x');
  EXPECT_TRUE(console.AtEndOfLine());  // the last line ends as if it had a line end
  console.ConsumeLineEnd();
  EXPECT_THROW(console.AtEndOfLine(), SessionEnd);
}

}  // namespace
}  // namespace zandrel
