// Progress notes: layout, indentation and the cut-off of deeply nested notes.
#include <gtest/gtest.h>

#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"

namespace zandrel {
namespace {

// Resets the settings, the depth and the column so every case starts fresh, then captures what
// write prints; FlushOutput runs before the capture ends so output the console still holds is
// included.
std::string Notes(void (*write)()) {
  SetSettingDefaults();
  ProgressDepth = 0;
  ProgressColumn = 0;
  testing::internal::CaptureStdout();
  write();
  FlushOutput();
  return testing::internal::GetCapturedStdout();
}

TEST(ProgressNote, WritesTextCountAndSeparator) {
  EXPECT_EQ(Notes([] {
              // As the expected text shows, this note starts a new line and writes its text before
              // the count, giving "\nDet 12".
              ProgressNote(true, false, true, 12, "Det ");
              ProgressNote(false, false, false, 3, "row ");
              ProgressNote(false, false, false, 7, " ");
            }),
            "\nDet 12: row 3.  7");
}

TEST(ProgressNote, IndentsByDepthAndStopsBeyondAThousand) {
  EXPECT_EQ(Notes([] {
              // Depth 2 indents the note by four spaces, as the expected text shows.
              ProgressDepth = 2;
              ProgressNote(true, true, true, 40, "prime ");
              ProgressNote(true, true, false, 30, "step ");  // 40 * 30 > 1000: silent
            }),
            "\n    prime 40: ");
}

}  // namespace
}  // namespace zandrel
