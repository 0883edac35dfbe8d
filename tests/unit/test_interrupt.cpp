// An interrupt (Ctrl-C) inside a loop without end opens a nested level: "&_p" resumes the loop,
// which goes on reading its stored code, and "&@" abandons it. An interrupt typed while the
// console waits for input is dropped.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/interrupt.h"
#include "session/session_state.h"
#include "session/startup.h"

namespace zandrel {
namespace {

// Ctrl-C, a fifth of a second after the session starts.
void InterruptSoon() {
  std::signal(SIGALRM, [](int) { InterruptRequested.store(true); });
  itimerval timer = {};
  timer.it_value.tv_usec = 200000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void CtrlCNow() { InterruptRequested.store(true); }

// The output of a fresh session typed at the console; `interrupt` arranges the Ctrl-C.
std::string Session(std::string text, void (*interrupt)()) {
  TextInput::SetConsoleSource(fmemopen(text.data(), text.size(), "rb"));
  testing::internal::CaptureStdout();
  ResetSession();
  interrupt();
  RunCommandLoops();
  const std::string output = testing::internal::GetCapturedStdout();
  TextInput::SetConsoleSource(stdin);
  return output;
}

class Interrupt : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::internal::CaptureStdout();
    StartSession();
    testing::internal::GetCapturedStdout();
  }
};

TEST_F(Interrupt, ResumesTheStoredLoopAfterPop) {
  const std::string output = Session("k := 0: while k < 4 do j := 1 od\nk := 7\n&_p\nk + 5\n", InterruptSoon);
  const auto level = output.find("*** New command level.");
  const auto resumed = output.find("*** Resuming earlier command level");
  ASSERT_NE(level, std::string::npos) << output;
  ASSERT_NE(resumed, std::string::npos) << output;
  EXPECT_LT(level, resumed);
  EXPECT_NE(output.find("\n12\n", resumed), std::string::npos) << output;
  EXPECT_NE(output.find(" bye"), std::string::npos);
}

TEST_F(Interrupt, PanicStopAbandonsTheLoop) {
  const std::string output = Session("k := 0: while k < 4 do j := 1 od\n&@\nk + 5\n", InterruptSoon);
  EXPECT_NE(output.find("*** Panic stop."), std::string::npos) << output;
  EXPECT_NE(output.find("\n5\n"), std::string::npos) << output;
}

TEST_F(Interrupt, CtrlCAtAnIdlePromptIsDropped) {
  const std::string output = Session("for i = 1 to 3 do x := i od\nx\n", CtrlCNow);
  EXPECT_EQ(output.find("*** New command level."), std::string::npos) << output;
  EXPECT_NE(output.find("\n3\n"), std::string::npos) << output;
}

}  // namespace
}  // namespace zandrel
