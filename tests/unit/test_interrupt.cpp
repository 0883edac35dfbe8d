// An interrupt (Ctrl-C) inside a stored loop opens a nested level; "&_p" resumes the loop,
// which goes on reading its stored code, and "&@" abandons even a loop without end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "session/console.h"
#include "session/errors.h"
#include "session/startup.h"

namespace zandrel {
namespace {

// The output of a session typed at the console, interrupted at its first poll.
std::string InterruptedSession(std::string text) {
  TextInput::SetConsoleSource(fmemopen(text.data(), text.size(), "rb"));
  testing::internal::CaptureStdout();
  InterruptRequested = 1;
  RunCommandLoops();
  const std::string output = testing::internal::GetCapturedStdout();
  TextInput::SetConsoleSource(stdin);
  return output;
}

TEST(Interrupt, InsideStoredCodeResumesOrAbandonsTheStoredCode) {
  testing::internal::CaptureStdout();
  StartSession();
  testing::internal::GetCapturedStdout();
  std::string output = InterruptedSession("for i = 1 to 2 do x := 3^5 od\n&_p\nx\n");
  const auto level = output.find("*** New command level.");
  const auto resumed = output.find("*** Resuming earlier command level");
  ASSERT_NE(level, std::string::npos) << output;
  ASSERT_NE(resumed, std::string::npos) << output;
  EXPECT_LT(level, resumed);
  EXPECT_NE(output.find("\n243\n", resumed), std::string::npos) << output;
  EXPECT_NE(output.find(" bye"), std::string::npos);

  output = InterruptedSession("k := 0: while k < 4 do j := 1 od\n&@\nk + 5\n");
  EXPECT_NE(output.find("*** Panic stop."), std::string::npos) << output;
  EXPECT_NE(output.find("\n5\n"), std::string::npos) << output;
}

}  // namespace
}  // namespace zandrel
