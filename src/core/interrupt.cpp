#include "core/interrupt.h"

#include <csignal>

namespace zandrel {

std::atomic<bool> InterruptRequested{false};
int InterruptHolds = 0;

namespace {
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch lock-free atomics");
void OnInterruptSignal(int) { InterruptRequested.store(true, std::memory_order_relaxed); }
}  // namespace

void InstallInterruptHandler() {
  struct sigaction action = {};
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace zandrel
