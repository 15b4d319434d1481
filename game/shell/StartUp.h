#pragma once
// From process start to the title screen: the initial scene (InitMgr), the splash scene
// with the loading screen (SplashMgr, LoadingView) and the main scene (MainMgr), and the
// application's pause, resume and quit.
#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "common/notice/ENotice.h"
#include "common/ui/FullView.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tt {

class AsyncOperation;
class SceneManager;
namespace ui {
class Text;
}

// The scenes "Init", "Splash" and "Main", each one object with its manager.
void RegisterStartUpScenes(SceneManager& scenes);

class InitMgr : public Component {
 public:
  static constexpr int kFrameRate = 60;
  void Awake() override;
  void Start() override;
};

class SplashMgr : public Component {
 public:
  void Start() override;
};

class MainMgr : public Component {
 public:
  // The main scene's manager while it runs.
  static MainMgr* Current();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The application lost (true) or regained (false) the foreground.
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();
};

// The application events of the platform, handed to the main scene when it runs.
struct ApplicationEvents {
  static void Pause(bool paused);
  static void Quit();
};

class LoadingView : public FullView {
 public:
  static constexpr const char* ViewName = "LoadingView";
  // Speed and its change at the start, per scaled second of bar time.
  static constexpr float kStartSpeed = 0.2f;
  static constexpr float kStartAcc = -0.02f;
  // Frame time is divided by this to give bar time.
  static constexpr float kTimeUnit = 1.5f;

  std::string Path() const override { return "UI/LoadingView"; }
  bool IsHome() const override { return true; }
  bool NeedUpdate() const override { return true; }
  void Init() override;
  void OnShow() override;
  void UpdateFrame() override;
  void OnClose() override;

  // The first theme: from the campaign name, else the A/B value; case-insensitive.
  static int ChooseTheme(const std::string& campaign, const std::string& abTheme);

  float progress() const { return m_Progress; }
  bool barFull() const { return bProgress; }
  bool timeKnown() const { return bGetTime; }
  bool userInfoKnown() const { return bUserInfo; }
  float barWidth() const;
  const std::string& label() const;

  void OnABDataChange(ENotice type);

 private:
  void OnNotice(ENotice type, const std::any& payload);
  void FirstCheck();
  void TryGetUserInfo();
  void GetCurrency();
  void TryToMainScene();

  Ref<GameObject> _slider;
  Ref<ui::Text> lb_slider;
  float m_originBarWidth = 0;
  std::shared_ptr<AsyncOperation> m_Operation;
  float m_Progress = 0;
  float m_Speed = kStartSpeed;
  float acc1 = kStartAcc;
  bool bGetTime = false;
  bool bProgress = false;
  bool bUserInfo = false;
  bool needAcc = false;
  bool _hasTryGetUserInfo = false;
  bool _registered = false;
  bool _switched = false;
  // Service answers arriving after the view is gone see it expired.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace tt
