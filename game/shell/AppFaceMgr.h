#pragma once
// The game's side of the framework's host interface (and of the decorating module's):
// banner, analytics, version code and rewarded videos go to the host bridge; texts come
// from the message table in the language the device had when this object was made.
#include <functional>
#include <string>

#include "common/core/Singleton.h"
#include "common/host/AppFace.h"
#include "decorate/AppFace.h"

namespace tt {

class AppFaceMgr : public common::IAppFace, public Singleton<AppFaceMgr> {
 public:
  static AppFaceMgr& Instance() { return Singleton<AppFaceMgr>::Instance(); }
  ~AppFaceMgr() override;

  SystemLanguage CurLang() const { return m_lang; }

  void ShowBanner(bool show) override;
  void Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
              const std::string& remark) override;
  int GetVersionCode() override;
  std::string GetMessage(const MessageMapping& messageMapping, const std::string& key) override;
  // Remembers the request, runs the view controller's video; a failed video also
  // resynchronises the network time before the callback hears it.
  void WatchVideo(std::function<void(bool)> callback, const std::string& tab) override;
  SystemLanguage GetLanguage() override { return m_lang; }

  // The decorating module: its "goods" are the player's coins.
  double GoodsValue();
  // Truncated toward zero; a value no coin balance can hold is refused with a log line.
  void SetGoodsValue(double value);
  void PlayClickSound() {}

  // Connects the modules' host interfaces to the game's implementations.
  static void ConnectAppFaces();

 protected:
  void Init() override;

 private:
  friend class Singleton<AppFaceMgr>;
  AppFaceMgr() = default;

  SystemLanguage m_lang = SystemLanguage::English;
  std::function<void(bool)> _cb;
  std::string _tab;
};

// The decorating module's host interface: its goods are the coins.
class DecorateAppFace : public decorate::IAppFace, public Singleton<DecorateAppFace> {
 public:
  static DecorateAppFace& Instance() { return Singleton<DecorateAppFace>::Instance(); }
  float GoodsValue() override;
  void SetGoodsValue(float value) override;
  void PlayClickSound() override;

 private:
  friend class Singleton<DecorateAppFace>;
  DecorateAppFace() = default;
};

}  // namespace tt
