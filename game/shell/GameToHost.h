#pragma once
// Every call from the game to its host: a named method of the host handler object with
// int, bool and text arguments. Each call writes its log line first. A call that fails
// on the host's side is logged ("SendMessageToAndroid----------<method>: error ...") and
// yields the neutral result: "" , 0 or false.
//
// Requests that the host answers later (payment, rewarded video, user information,
// restore of purchases) register a one-shot callback with HostToGame under their notice
// number; the host's "Response" with "number:payload" completes it. A second request of
// a kind still pending is refused with the toast text "wait_moment".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HostHandler.h"

namespace tt {

class GameToHost {
 public:
  // The static "getInstance" of a host handler class.
  using GetInstance = std::function<std::shared_ptr<host::IHostHandler>()>;
  // Makes a handler class known by its fully qualified name; the handler object is
  // obtained from the class the settings name ("host.handlerClass") on first use and
  // kept. Registering again drops the object obtained so far.
  static void RegisterHandlerClass(const std::string& className, GetInstance getInstance);
  static std::string HandlerClassName();
  // The handler object (obtained now if need be), or null when its class is unknown.
  static host::IHostHandler* appObject();

  static void EnterGame();
  static void FinishLoading();
  static void EnterMainScene();
  static void PlayFullAd(int chapter, int level, const std::string& entrance);
  // action(true) when the host reports the product bought.
  static void Pay(const std::string& sku, std::function<void(bool)> action);
  // action(true) when the video was watched to its end. False when a video request is
  // already pending (nothing is asked then).
  static bool WatchVideo(std::function<void(bool)> action);
  static void ShowBanner(bool show);
  static std::string GetABDataById(int id);
  static void Upload103(const std::string& operationCode, const std::string& statisticsObject,
                        const std::string& entrance, const std::string& tab, const std::string& remark);
  static void UploadAf(const std::string& parameterName);
  static int GetVersionCode();
  static bool IsTarget();
  static void QuitGame();
  using UserInfoAction = std::function<void(bool ok, int point, float cash, const std::string& currency,
                                            const std::string& userId)>;
  static void GetUserInfo(UserInfoAction action);
  // The host's cash screens; sent only while the gift-card switch is on.
  static void OpenCheckView();
  static void OpenPointView();
  static void OpenScrollScene(int scene);
  static void OpenDetail();
  // Asked once; later calls return the cached text.
  static std::string GetDevicesInfo();
  static std::string GetCampaign();
  // Waits for the host's RestoreNoAds answer; action(true) when something was restored.
  static void RestoreNoAds(std::function<void(bool)> action);
  static void OpenComment();
  // The platform's log viewer (the host switched logging on).
  static void OpenLogViewer();

  // The device-information cache ("" until fetched).
  static const std::string& m_devicesInfo();

 private:
  GameToHost() = delete;
};

}  // namespace tt
