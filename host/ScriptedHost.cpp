/*
 * Plays the host in tests from a table of scripts keyed by method name. Answer, Fail and OnCall
 * each store a script there, the latest replacing the one before, and Call records the call and
 * then runs the script. Messages to the game take the separate path through SendToGame.
 */
#include "host/ScriptedHost.h"

namespace tt::host {

Reply ScriptedHost::Call(const std::string& method, const std::vector<Arg>& args) {
  // Recorded before the lookup, so unscripted and failing calls count too, and a script that asks
  // for Count already sees its own call.
  calls_.push_back({method, args});
  auto it = scripts_.find(method);
  if (it == scripts_.end()) return {};
  // A copy: the script may re-script its own method.
  Script script = it->second;
  return script(args);
}

void ScriptedHost::Answer(const std::string& method, Value value) {
  scripts_[method] = [value = std::move(value)](const std::vector<Arg>&) { return Reply::Of(value); };
}

void ScriptedHost::Fail(const std::string& method, std::string error) {
  scripts_[method] = [error = std::move(error)](const std::vector<Arg>&) { return Reply::Fail(error); };
}

void ScriptedHost::OnCall(const std::string& method, Script script) { scripts_[method] = std::move(script); }

void ScriptedHost::Forget(const std::string& method) { scripts_.erase(method); }

void ScriptedHost::Send(const std::string& method, const std::string& payload) { SendToGame(method, payload); }

// Respond(103, "1") sends the payload "103:1".
void ScriptedHost::Respond(int notice, const std::string& payload) {
  Send("Response", std::to_string(notice) + ":" + payload);
}

// Returns copies, which stay valid after ClearCalls.
std::vector<ScriptedHost::RecordedCall> ScriptedHost::CallsOf(const std::string& method) const {
  std::vector<RecordedCall> out;
  for (const auto& c : calls_)
    if (c.method == method) out.push_back(c);
  return out;
}

int ScriptedHost::Count(const std::string& method) const {
  int n = 0;
  for (const auto& c : calls_) n += c.method == method;
  return n;
}

std::vector<std::string> ScriptedHost::Methods() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.method);
  return out;
}

}  // namespace tt::host
