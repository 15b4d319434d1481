#pragma once
// The tool store: each tool for coins or a video, within a daily number of purchases per
// tool (coins and videos together), and only once the tool is unlocked in play.
#include <functional>
#include <memory>

#include "common/core/GameTypes.h"
#include "common/core/Singleton.h"
#include "common/ui/Dialog.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace tt {

struct Sprite;
namespace ui {
class Image;
class Text;
}  // namespace ui

enum class ToolAddBtnType { coins = 0, watchAd = 1, sellOut = 2, locked = 3 };

class StoreControl : public Singleton<StoreControl> {
 public:
  static constexpr int toolCoins = 1000;
  using Callback = std::function<void(bool)>;

  bool IsToolUnLock(ToolType type);
  // Purchases left today (> 0).
  bool ToolWatchVideoAvailable(ToolType type);
  bool ToolCoinEnough();
  // What the row of a tool offers now.
  ToolAddBtnType OfferOf(ToolType type);
  void GetTool(ToolAddBtnType btnType, ToolType toolType, Callback callback);
  void GetToolCoins(ToolType type, Callback callback);
  void GetToolWatchAd(ToolType type, Callback callback);
  void AddToolType(ToolType type);
  bool PropNoAdsAvailable();
  void ShowUnlockToast();
  void ShowSellOutToast();
  void ShowCoinLackToast();
};

// The buy button of one tool row: its look follows what it offers.
class ToolAddBtn : public Component {
 public:
  std::shared_ptr<const Sprite> greenLongBg, yellowLongBg, grayLongBg, iconCoin, iconAd;
  ui::Image* btnBg = nullptr;
  ui::Image* iconImage = nullptr;
  ui::Text* btnTitle = nullptr;
  ToolAddBtnType type = ToolAddBtnType::locked;

  void Awake() override;
  void refreshBtnWithType(ToolAddBtnType t, ToolType btnKey);
};

class Store : public Dialog {
 public:
  static constexpr const char* ViewName = "Store";
  static constexpr const char* kRows[3] = {"Panel/take_back", "Panel/reset", "Panel/auto_pick"};

  static void OpenDialog();

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnBack() override { Close(); }
  void Refresh();

  // The running float-up of a row's label.
  TweenPtr sq;

 private:
  void OnClickBuy(int key);
  void FloatText(int row);
};

}  // namespace tt
