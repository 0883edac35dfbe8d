// An interrupt while the power of a new display size is multiplied up opens a nested level on top
// of the change. The level shows no decimal approximation (there is no whole power to make one
// with) and may set a display size of its own; "&_p" resumes the change, which then sets its
// size and power together, and "&@" abandons it, giving its blocks back and leaving the size 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "language/statements.h"
#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "session/commands.h"
#include "session/session_state.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

constexpr int32_t kLargeSize = 1000;

class DisplaySizeInterrupt : public testing::Test {
 protected:
  static void SetUpTestSuite() { InstallCommandExecutor(ExecuteCommand); }

  void SetUp() override {
    testing::internal::CaptureStdout();
    ResetSession();
    testing::internal::GetCapturedStdout();
  }

  // The display size `size`, its power in a block of its own size class.
  static void StartFrom(int32_t size) {
    NumRelease(NumTenToDisplaySize);
    testing::internal::CaptureStdout();
    SetDisplaySize(size, false);
    testing::internal::GetCapturedStdout();
    CommandInterrupt = true;
  }

  void TearDown() override {
    ClearInterrupt();
    SetSettingDefaults();
    SetDisplaySize(5, false);
  }

  // SetDisplaySize(kLargeSize) with Ctrl-C pressed, the nested level reading `typed` (whose first
  // line the level discards as it opens). Returns what was written.
  static std::string ChangeWithCtrlC(std::string typed, bool& abandoned) {
    TextInput::SetConsoleSource(fmemopen(typed.data(), typed.size(), "rb"));
    testing::internal::CaptureStdout();
    InterruptRequested.store(true);
    abandoned = false;
    try {
      SetDisplaySize(kLargeSize, false);
    } catch (const CommandLoopExit&) {
      abandoned = true;
    }
    FlushOutput();
    TextInput::SetConsoleSource(stdin);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(DisplaySizeInterrupt, ResumedAfterTheLevelSetASizeOfItsOwn) {
  StartFrom(5);
  bool abandoned = true;
  const std::string output = ChangeWithCtrlC("\n1/7\n&d\n30\n&_p\n", abandoned);
  EXPECT_FALSE(abandoned);
  EXPECT_NE(output.find("\n1 / 7\n"), std::string::npos) << output;
  EXPECT_EQ(output.find(";  or"), std::string::npos) << output;
  EXPECT_NE(output.find("new display size: 30"), std::string::npos) << output;
  EXPECT_EQ(DisplaySize, kLargeSize);
  Mpz expected;
  mpz_ui_pow_ui(expected, 10, 8 * kLargeSize);
  EXPECT_TRUE(Holds(NumTenToDisplaySize, expected));
}

// Growing, the power is built in a fresh block (taken here from the free list, which is primed
// with one); shrinking, in its own. Either way the old power's digits end up free and nothing is
// kept: the count of free digits grows by the old power's block.
TEST_F(DisplaySizeInterrupt, AbandonedItGivesItsDigitsBackAndLeavesSizeZero) {
  const struct {
    int32_t startSize;
    int64_t oldCapacity;
  } cases[] = {{5, 8}, {kLargeSize + 10, 1024}};
  for (const auto& c : cases) {
    StartFrom(c.startSize);
    int32_t capacity = 0;
    int32_t* primer = TakeDigits(kLargeSize + 2, capacity);
    GiveDigits(primer, capacity);
    const int64_t freeDigitsBefore = FreeNodeCount[static_cast<int>(PoolKind::Num)];
    bool abandoned = false;
    const std::string output = ChangeWithCtrlC("\n&@\n", abandoned);
    EXPECT_TRUE(abandoned);
    EXPECT_NE(output.find("*** Panic stop."), std::string::npos) << output;
    EXPECT_EQ(DisplaySize, 0);
    EXPECT_EQ(NumTenToDisplaySize.count, 0);
    EXPECT_EQ(FreeNodeCount[static_cast<int>(PoolKind::Num)] - freeDigitsBefore, c.oldCapacity) << c.startSize;
  }
}

}  // namespace
}  // namespace zandrel::test
