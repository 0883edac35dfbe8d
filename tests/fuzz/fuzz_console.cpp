// libFuzzer target: arbitrary bytes typed at the console of a whole session. Whatever the
// input, the interpreter must neither crash nor hang nor corrupt its memory.
#include <sys/time.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/interrupt.h"
#include "session/session_state.h"
#include "session/startup.h"

namespace {

// A long computation is interrupted after a tenth of a second of processor time, as a user
// would with Ctrl-C: the interrupt opens a nested level, which goes on reading the input.
void InterruptSoon() {
  std::signal(SIGVTALRM, [](int) { zandrel::InterruptRequested.store(true); });
  itimerval timer = {};
  timer.it_value.tv_usec = 100000;
  setitimer(ITIMER_VIRTUAL, &timer, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    std::freopen("/dev/null", "w", stdout);
    zandrel::StartSession();
    return true;
  }();
  (void)started;
  static std::string text;
  text.assign(reinterpret_cast<const char*>(data), size);
  text += '\n';  // the memory stream needs at least one byte
  zandrel::TextInput::SetConsoleSource(fmemopen(text.data(), text.size(), "rb"));
  // Every input starts a session afresh: the values of the inputs before it could have grown
  // without bound over many runs, and a session may end inside a nested level.
  zandrel::ResetSession();
  InterruptSoon();
  zandrel::RunCommandLoops();
  return 0;
}
