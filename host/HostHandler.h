#pragma once
// The seam between the game and the application that hosts it. The game calls the host
// by method name with positional int, bool and text arguments and gets one result back;
// the host answers later by posting messages (a method name and one text) to a named
// receiving object of the game, which takes them on the main thread in the Pump phase.
// An Android build puts a JNI handler behind the same seam; the desktop runtime uses
// DesktopHost, tests ScriptedHost.
#include <cstdint>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "engine/Engine.h"

namespace tt::host {

using Arg = std::variant<int32_t, bool, std::string>;
// What a host method returns: nothing, or one int, bool or text.
using Value = std::variant<std::monostate, int32_t, bool, std::string>;

struct Reply {
  Value value;
  // Set when the call failed on the host's side (no such method, a broken host); the
  // game logs `error` and carries on with a neutral result.
  bool failed = false;
  std::string error;

  static Reply Of(Value v) { return Reply{std::move(v), false, {}}; }
  static Reply Fail(std::string message) { return Reply{std::monostate{}, true, std::move(message)}; }
};

// "7", "True"/"False" (as the host's logs print them), or the text itself.
std::string ArgText(const Arg& a);
// The same for results; "" for no value.
std::string ValueText(const Value& v);

class IHostHandler {
 public:
  virtual ~IHostHandler() = default;
  // One bridge operation; runs on the game's main thread and must return promptly
  // (anything slow answers later through a message).
  virtual Reply Call(const std::string& method, const std::vector<Arg>& args) = 0;
  // The game's side runs (an engine exists and its receiver listens).
  virtual void OnAttached() {}
  // The platform's log viewer, which the game opens when the host switches logging on.
  virtual void ShowLogViewer() {}
};

// The object the host addresses its messages to.
inline constexpr const char* kGameReceiver = "HostToGame";

struct HostMessage {
  std::string receiver;
  std::string method;
  std::string payload;
};

// Messages from the host waiting for the game's main thread. Posting is safe from any
// thread; a threaded host keeps the reference it got on the main thread.
class HostChannel : public EngineModule {
 public:
  void Post(HostMessage message);
  // Everything posted so far, oldest first; the queue is left empty.
  std::vector<HostMessage> TakeAll();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<HostMessage> queue_;
};

// Posts to the running engine's channel (main thread); false, with a log line, when no
// engine runs.
bool SendToGame(std::string method, std::string payload, std::string receiver = kGameReceiver);

}  // namespace tt::host
