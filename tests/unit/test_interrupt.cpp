// An interrupt (Ctrl-C) inside a stored loop opens a nested level; "&_p" resumes the loop,
// which goes on reading its stored code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "session/console.h"
#include "session/errors.h"
#include "session/startup.h"

namespace zandrel {
namespace {

TEST(Interrupt, InsideStoredCodeResumesTheStoredCode) {
  std::string text = "for i = 1 to 2 do x := 3^5 od\n&_p\nx\n";
  testing::internal::CaptureStdout();
  StartSession();
  TextInput::SetConsoleSource(fmemopen(text.data(), text.size(), "rb"));
  InterruptRequested = 1;  // the first poll, in the powering loop, sees it
  RunCommandLoops();
  const std::string output = testing::internal::GetCapturedStdout();
  TextInput::SetConsoleSource(stdin);
  const auto level = output.find("*** New command level.");
  const auto resumed = output.find("*** Resuming earlier command level");
  ASSERT_NE(level, std::string::npos) << output;
  ASSERT_NE(resumed, std::string::npos) << output;
  EXPECT_LT(level, resumed);
  EXPECT_NE(output.find("\n243\n", resumed), std::string::npos) << output;
  EXPECT_NE(output.find(" bye"), std::string::npos);
}

}  // namespace
}  // namespace zandrel
