#pragma once
// SIGINT and SIGTERM ask the run to stop: the frame loops look at Requested() each frame
// and return, so the normal shutdown closes the store, flushes the log and stops the
// local servers.
namespace tt {

class StopSignals {
 public:
  // Installs the handlers (before the window library, which then keeps them).
  static void Install();
  // The signal that asked to stop, or 0.
  static int Requested();
  // Forgets a request (tests).
  static void Reset();
  // A line naming the signal, for the log ("stopped by SIGTERM").
  static const char* Name(int signal);
};

}  // namespace tt
