/*
 * Connects the framework's and the decorating module's interfaces to the game's own services: the
 * host bridge, the statistics, the user model and the sound. ConnectAppFaces registers the three
 * implementations, and AppFaceMgr's destructor withdraws its own. A video request is stored in the
 * object and answered later from the view controller's callback. Coin amounts from the decorating
 * side pass through AppFaceMgr's checked setter.
 */
#include "game/shell/AppFaceMgr.h"

#include <climits>
#include <cmath>

#include "common/audio/AudioMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameToHost.h"
#include "game/shell/NetworkAppFace.h"
#include "game/shell/Statistic.h"

namespace tt {

AppFaceMgr::~AppFaceMgr() {
  // The façade must not keep pointing here (it may outlive this object by a moment).
  if (Singleton<common::AppFace>::Exists() && &common::AppFace::Instance() == this)
    common::AppFace::AssembleAppFace(nullptr);
}

void AppFaceMgr::Init() { m_lang = CurrentSystemLanguage(); }

void AppFaceMgr::ShowBanner(bool show) { GameToHost::ShowBanner(show); }

void AppFaceMgr::Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
                        const std::string& remark) {
  Statistic::Upload(operationCode, entrance, tab, remark, std::string());
}

int AppFaceMgr::GetVersionCode() { return GameToHost::GetVersionCode(); }

std::string AppFaceMgr::GetMessage(const MessageMapping& messageMapping, const std::string& key) {
  auto it = messageMapping.find(key);
  // An unknown key gives an empty text.
  if (it == messageMapping.end()) return {};
  return it->second.GetText(m_lang);
}

void AppFaceMgr::WatchVideo(std::function<void(bool)> callback, const std::string& tab) {
  _cb = std::move(callback);
  _tab = tab;
  ViewControl::Instance().WatchVideo(
      [](bool ok) {
        AppFaceMgr& self = AppFaceMgr::Instance();
        // A failed video is often a clock the host distrusts: take the network's.
        if (!ok) ViewControl::Instance().SyncNetWorkTime({});
        // Copied first, since the callback may ask for another video and so replace _cb while it
        // runs.
        std::function<void(bool)> cb = self._cb;
        if (cb) cb(ok);
      },
      tab);
}

double AppFaceMgr::GoodsValue() { return UserModel::Instance().CoinCount(); }

void AppFaceMgr::SetGoodsValue(double value) {
  const double whole = std::trunc(value);
  // Casting a double outside the int range is undefined, so such values and NaN or infinity stop
  // here. The check is on the truncated value: 2147483647.9 still passes as 2147483647.
  if (!std::isfinite(whole) || whole > INT_MAX || whole < INT_MIN) {
    log::Error("AppFaceMgr: " + text::ToText(value) + " is no coin balance; GoodsValue not set");
    return;
  }
  UserModel::Instance().SetCoinCount(static_cast<int>(whole));
}

void AppFaceMgr::ConnectAppFaces() {
  common::AppFace::AssembleAppFace(&AppFaceMgr::Instance());
  network::AppFace::AssembleAppFace(&NetworkAppFace::Instance());
  decorate::AppFace::AssembleAppFace(&DecorateAppFace::Instance());
}

float DecorateAppFace::GoodsValue() { return static_cast<float>(AppFaceMgr::Instance().GoodsValue()); }
void DecorateAppFace::SetGoodsValue(float value) { AppFaceMgr::Instance().SetGoodsValue(value); }
void DecorateAppFace::PlayClickSound() {
  // No sound when there is no audio manager.
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(0);
}

}  // namespace tt
