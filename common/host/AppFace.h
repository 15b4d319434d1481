#pragma once
// The framework's host interface: what common code needs from the game around it
// (banner, analytics upload, version code, localized texts, rewarded videos, language).
// The façade AppFace answers with stand-alone defaults until the game assembles its own
// implementation. The network and decorating modules have interfaces of the same names
// in their own namespaces, hence common::.
#include <functional>
#include <string>

#include "common/config/MessageCfg.h"
#include "common/core/Singleton.h"
#include "common/host/SystemLanguage.h"

namespace tt::common {

class IAppFace {
 public:
  virtual ~IAppFace() = default;
  virtual void ShowBanner(bool show) = 0;
  virtual void Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
                      const std::string& remark) = 0;
  virtual int GetVersionCode() = 0;
  // The text of `key` from the message table, in the player's language.
  virtual std::string GetMessage(const MessageMapping& messageMapping, const std::string& key) = 0;
  virtual void WatchVideo(std::function<void(bool)> callback, const std::string& tab) = 0;
  virtual SystemLanguage GetLanguage() = 0;
};

// Defaults: no banner, no upload, version code 1, empty texts, a video that succeeds at
// once, English.
class AppFace : public IAppFace, public Singleton<AppFace> {
 public:
  // The implementation in use (the façade itself until one is assembled).
  static IAppFace& Instance() { return *Self().iFace; }
  static AppFace& Self() { return Singleton<AppFace>::Instance(); }
  // Routes every call to `face` (not owned; null restores the defaults).
  static void AssembleAppFace(IAppFace* face) { Self().iFace = face ? face : &Self(); }

  void ShowBanner(bool) override {}
  void Upload(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  int GetVersionCode() override { return 1; }
  std::string GetMessage(const MessageMapping&, const std::string&) override { return {}; }
  void WatchVideo(std::function<void(bool)> callback, const std::string&) override {
    if (callback) callback(true);
  }
  SystemLanguage GetLanguage() override { return SystemLanguage::English; }

  IAppFace* iFace = this;
};

}  // namespace tt::common
