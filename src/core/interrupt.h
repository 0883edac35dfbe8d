// The interrupt poll. Ctrl-C (SIGINT) only sets a flag; long computations poll it at safe points,
// and a raised flag opens a new command level there. The interpreter runs on its own thread, so
// the flag is an atomic that the signal handler may set from any thread.
#pragma once

#include <atomic>

#include "core/errors.h"
#include "core/settings.h"

namespace zandrel {

extern std::atomic<bool> InterruptRequested;

// Scopes that compute in a borrowed ground ring (a modular image of a rational problem) hold
// interrupts: a command level opened there would run in the wrong ring. Unless "interrupt
// anytime" is on, an interrupt asked for meanwhile stays pending for the first poll outside.
extern int InterruptHolds;
class InterruptHold {
 public:
  InterruptHold() { ++InterruptHolds; }
  ~InterruptHold() { --InterruptHolds; }
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;
};

// Routes SIGINT to the flag.
void InstallInterruptHandler();

// Readable once SIGINT has arrived since the last drain (-1 before the handler is installed): a
// thread waiting for typed input polls it beside its input, wherever the signal was delivered.
int InterruptWakeDescriptor();
void DrainInterruptWakes();

// Forgets an interrupt asked for while nothing was running.
inline void ClearInterrupt() { InterruptRequested.store(false, std::memory_order_relaxed); }

// Cheap enough for inner loops: one relaxed load when nothing is pending.
inline void CheckInterrupt() {
  if (InterruptRequested.load(std::memory_order_relaxed)) {
    if (InterruptHolds > 0 && !InterruptAnytime) return;
    ClearInterrupt();
    OpenCommandLevel();
  }
}

}  // namespace zandrel
