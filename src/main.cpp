// Zandrel: starts the interpreter on a thread with a large stack, so that deep recursion ends
// in the interpreter's own depth errors rather than in a stack overflow.
#include <pthread.h>

#include <cstdio>

#include "session/startup.h"

namespace {

constexpr size_t kInterpreterStackBytes = size_t{512} << 20;

void* RunInterpreter(void* status) {
  *static_cast<int*>(status) = zandrel::RunSession();
  return nullptr;
}

}  // namespace

int main() {
  int status = 1;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kInterpreterStackBytes);
  pthread_t interpreter;
  if (pthread_create(&interpreter, &attributes, RunInterpreter, &status) != 0) {
    std::fputs("zandrel: cannot start the interpreter thread\n", stderr);
    return 1;
  }
  pthread_join(interpreter, nullptr);
  pthread_attr_destroy(&attributes);
  return status;
}
