#pragma once
// A host for tests: it records every call and answers as the test says. Unscripted
// methods return nothing (the game reads that as its neutral value). Messages to the
// game are posted to the channel and arrive in the next frame's Pump phase.
//
//   auto host = std::make_shared<host::ScriptedHost>();
//   host->Answer("GetVersionCodeBridge", 42);
//   host->Fail("PayBridge", "billing unavailable");
//   host->Respond(103, "1");          // the video finished
//   EXPECT_EQ(host->Count("WatchVideoBridge"), 1);
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/HostHandler.h"

namespace tt::host {

class ScriptedHost : public IHostHandler {
 public:
  struct RecordedCall {
    std::string method;
    std::vector<Arg> args;
    bool operator==(const RecordedCall&) const = default;
  };
  using Script = std::function<Reply(const std::vector<Arg>& args)>;

  Reply Call(const std::string& method, const std::vector<Arg>& args) override;
  void OnAttached() override { ++attached; }
  void ShowLogViewer() override { ++logViewerShown; }

  // Every later call of `method` returns `value`.
  void Answer(const std::string& method, Value value);
  // Every later call of `method` fails with `error`.
  void Fail(const std::string& method, std::string error);
  // Every later call of `method` runs `script` (it may send messages too).
  void OnCall(const std::string& method, Script script);
  // Back to an unscripted method.
  void Forget(const std::string& method);

  // A message to the game's receiver.
  void Send(const std::string& method, const std::string& payload);
  // The answer to a one-shot request: "Response" with "number:payload".
  void Respond(int notice, const std::string& payload);

  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<RecordedCall> CallsOf(const std::string& method) const;
  int Count(const std::string& method) const;
  // Method names in call order.
  std::vector<std::string> Methods() const;
  void ClearCalls() { calls_.clear(); }

  int attached = 0;
  int logViewerShown = 0;

 private:
  std::vector<RecordedCall> calls_;
  std::map<std::string, Script, std::less<>> scripts_;
};

}  // namespace tt::host
