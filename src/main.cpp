// Zandrel: starts the interpreter on a thread with a large stack, so that deep recursion ends
// in the interpreter's own depth errors rather than in a stack overflow.
#include <pthread.h>

#include <cstdio>
#include <string>
#include <vector>

#include "session/startup.h"

namespace {

constexpr size_t kInterpreterStackBytes = size_t{512} << 20;

struct Run {
  std::vector<std::string> arguments;
  int status = 1;
};

void* RunInterpreter(void* run) {
  Run& self = *static_cast<Run*>(run);
  self.status = zandrel::RunSession(self.arguments);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Run run{std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kInterpreterStackBytes);
  pthread_t interpreter;
  if (pthread_create(&interpreter, &attributes, RunInterpreter, &run) != 0) {
    std::fputs("zandrel: cannot start the interpreter thread\n", stderr);
    return 1;
  }
  pthread_join(interpreter, nullptr);
  pthread_attr_destroy(&attributes);
  return run.status;
}
