#pragma once
// The whole game headless with a scripted host behind the bridge: tests script the
// host's answers, send its messages, and read back what the game called.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "common/ui/WaitingView.h"
#include "game/shell/HostBridge.h"
#include "host/ScriptedHost.h"
#include "support/GameHarness.h"

namespace tt::testing {

class ShellFixture : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    if (HasFatalFailure()) return;
    host = std::make_shared<host::ScriptedHost>();
    HostBridge::Install(host);
    host->ClearCalls();
  }

  log::CaptureSink& Log() { return logCapture->sink(); }

  bool WaitingShown() const {
    UIMgr* mgr = UIMgr::Current();
    auto* w = mgr ? dynamic_cast<WaitingView*>(mgr->FindView(WaitingView::ViewName)) : nullptr;
    return w && w->IsShowing;
  }
  // The toast's text while it is up ("" when it is not).
  std::string ToastText() const {
    UIMgr* mgr = UIMgr::Current();
    auto* t = mgr ? dynamic_cast<Toast*>(mgr->FindView(Toast::ViewName)) : nullptr;
    if (!t || !t->content() || t->content()->transform().localScale.x <= 0) return {};
    return t->message();
  }
  // The host calls of the game itself: without the framework's reports of every view
  // shown, toast and button ("all_..." uploads).
  std::vector<host::ScriptedHost::RecordedCall> BridgeCalls() const {
    std::vector<host::ScriptedHost::RecordedCall> out;
    for (const auto& c : host->calls())
      if (!IsFrameworkReport(c)) out.push_back(c);
    return out;
  }
  static bool IsFrameworkReport(const host::ScriptedHost::RecordedCall& c) {
    return c.method == "Upload103Bridge" && !c.args.empty() && host::ArgText(c.args[0]).rfind("all_", 0) == 0;
  }
  // The game's own events (no framework reports), as (code, object, entrance, tab, remark).
  std::vector<std::vector<std::string>> GameUploads() const {
    std::vector<std::vector<std::string>> out;
    for (auto& u : Uploads())
      if (u.empty() || u[0].rfind("all_", 0) != 0) out.push_back(u);
    return out;
  }
  // The uploads the host received, as (code, object, entrance, tab, remark).
  std::vector<std::vector<std::string>> Uploads(const std::string& code = {}) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : host->CallsOf("Upload103Bridge")) {
      std::vector<std::string> texts;
      for (const auto& a : c.args) texts.push_back(host::ArgText(a));
      if (code.empty() || (!texts.empty() && texts[0] == code)) out.push_back(texts);
    }
    return out;
  }

  std::shared_ptr<host::ScriptedHost> host;
};

}  // namespace tt::testing

namespace tt::host {
// Readable failures: method(1, True, "text").
inline void PrintTo(const ScriptedHost::RecordedCall& c, std::ostream* os) {
  *os << c.method << "(";
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    if (i) *os << ", ";
    if (std::holds_alternative<std::string>(c.args[i])) *os << '"' << ArgText(c.args[i]) << '"';
    else *os << ArgText(c.args[i]);
  }
  *os << ")";
}
}  // namespace tt::host
