#include "game/shell/StopSignals.h"

#include <csignal>

namespace tt {
namespace {

volatile std::sig_atomic_t g_requested = 0;

extern "C" void OnStopSignal(int signal) { g_requested = signal; }

}  // namespace

void StopSignals::Install() {
  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocking wait returns and the loop sees the request
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int StopSignals::Requested() { return g_requested; }
void StopSignals::Reset() { g_requested = 0; }

const char* StopSignals::Name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

}  // namespace tt
