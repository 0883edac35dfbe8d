// Stored code listed back as text: indentation by three columns per level and the spacing
// of tokens, so that a listing reads back to the same stored code.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "language/control.h"
#include "language/lexer.h"
#include "language/listing.h"
#include "core/settings.h"

namespace zandrel {
namespace {

std::string Listing(std::string text, bool console) {
  SetSettingDefaults();
  TextInput in(fmemopen(text.data(), text.size(), "rb"), false);
  ConsoleInput = false;
  Lookahead = 0;
  CodeCursor = nullptr;
  NextToken(in);
  const OwnedForms forms = CompileStatementList(in, ".");
  testing::internal::CaptureStdout();
  ListForms(0, forms.get(), console);
  FlushOutput();
  ConsoleInput = true;
  return testing::internal::GetCapturedStdout();
}

TEST(Listing, IndentsBodiesAndSpacesOperators) {
  EXPECT_EQ(Listing("for i = 1 to 3 do s:=s+i; if s>2 and t<>1 then t := -1 else t:=2 fi od.", false),
            "for i = 1 to 3 do\n"
            "   s := s + i; \n"
            "   if s > 2 and t <> 1 then\n"
            "      t := -1\n"
            "   else\n"
            "      t := 2\n"
            "   fi\n"
            "od");
}

TEST(Listing, MarksLineEndsForTheConsole) {
  EXPECT_EQ(Listing("{ count } while n < 3 do n :+ od.", true),
            "{ count } `\n"
            "while n < 3 do `\n"
            "   n :+ `\n"
            "od");
}

}  // namespace
}  // namespace zandrel
