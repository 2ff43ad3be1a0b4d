/*
 * Turns SIGTERM and SIGINT into a flag that is polled; the handler does a single sig_atomic_t
 * store, and nothing here clears the flag again.
 */
#include "engine/platform/StopSignals.h"

#include <csignal>

namespace engine::platform {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

void WatchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

bool StopRequested() { return stopRequested != 0; }

}  // namespace engine::platform
