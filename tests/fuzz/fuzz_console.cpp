// libFuzzer target: arbitrary bytes typed at the console of a whole session. Whatever the
// input, the interpreter must neither crash nor hang nor corrupt its memory.
#include <sys/time.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "language/lexer.h"
#include "language/symbols.h"
#include "core/errors.h"
#include "core/settings.h"
#include "session/startup.h"

namespace {

// A long computation is interrupted after a tenth of a second of processor time, as a user
// would with Ctrl-C: the interrupt opens a nested level, which goes on reading the input.
void InterruptSoon() {
  std::signal(SIGVTALRM, [](int) { zandrel::InterruptRequested = 1; });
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
  // Every input starts without the variables of the inputs before it, whose values could have
  // grown without bound over many runs.
  for (zandrel::ScalarVariable* variable : zandrel::AllVariables()) zandrel::CancelVariable(variable->name);
  // A session that ended inside a nested level leaves its reading state behind.
  zandrel::CommandInterrupt = true;
  zandrel::ConsoleInput = true;
  zandrel::InterruptRequested = 0;
  InterruptSoon();
  zandrel::RunCommandLoops();
  return 0;
}
