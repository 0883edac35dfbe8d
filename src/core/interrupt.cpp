#include "core/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zandrel {

std::atomic<bool> InterruptRequested{false};
int InterruptHolds = 0;

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch lock-free atomics");

// The pipe through which the handler wakes a thread that is waiting for input: the signal may be
// delivered to any thread, so interrupting a blocked read is not enough. Both ends never block.
int wakeRead = -1;
int wakeWrite = -1;

void OnInterruptSignal(int) {
  InterruptRequested.store(true, std::memory_order_relaxed);
  if (wakeWrite >= 0) {
    const int savedErrno = errno;
    const char byte = 0;
    (void)!write(wakeWrite, &byte, 1);  // a full pipe already holds a wake-up
    errno = savedErrno;
  }
}

void OpenWakePipe() {
  if (wakeRead >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

}  // namespace

void InstallInterruptHandler() {
  OpenWakePipe();
  struct sigaction action = {};
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

int InterruptWakeDescriptor() { return wakeRead; }

void DrainInterruptWakes() {
  if (wakeRead < 0) return;
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace zandrel
