/*
 * Connects the three tool buttons to the player's stock of tools and to GameControl. One number
 * serves as array index, button key and ToolType, so a press can be traced back to its tool.
 * RefreshTool shows whether a tool is unlocked and RefreshToolCount how many are left; both read
 * GameModel afresh. A press either opens the store or uses the tool and then charges for it.
 */
#include "game/board/ToolBar.h"

#include <optional>

#include "common/audio/AudioMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/BaseView.h"
#include "common/ui/UIButton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "common/core/Provider.h"
#include "game/board/MetaScreens.h"
#include "game/board/GameControl.h"
#include "game/board/Utils.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"

namespace tt {
namespace {

// The order has to match the ToolType values, because the index is cast straight to ToolType.
constexpr const char* kToolPaths[3] = {"Panel/Bottom/btn_undo", "Panel/Bottom/btn_reset", "Panel/Bottom/btn_match"};

}  // namespace

void ToolBar::Bind(const BaseView& view, std::function<void()> onUsed) {
  _onUsed = std::move(onUsed);
  for (int t = 0; t < 3; ++t) {
    auto i = static_cast<std::size_t>(t);
    std::string path = kToolPaths[t];
    btn_tools[i] = view.Find<UIButton>(path);
    img_tools[i] = view.Find<ui::Image>(path);
    tools_tips[i] = view.Find(path + "/tips");
    tools_add[i] = view.Find(path + "/tips/add");
    lb_tools[i] = view.Find<ui::Text>(path + "/tips/Text");
    if (UIButton* b = btn_tools[i].Get()) {
      b->SetKey(t);
      b->OnClick([this](UIButton* pressed) { OnClickTool(pressed); });
    }
  }
}

void ToolBar::UnlockOnFirstPlay(int chapter, int level) {
  LevelModel& lm = LevelModel::Instance();
  std::optional<ToolType> tool = lm.ToolUnlockedAt(chapter, level);
  if (!tool) return;
  GameModel& gm = GameModel::Instance();
  gm.SetToolUnlock(*tool);
  // Runs after SetToolUnlock because it reads the unlock state back from GameModel.
  RefreshTool(static_cast<int>(*tool));
  // The configured count replaces whatever the player had.
  gm.SetToolCount(*tool, lm.ToolsInitCount[static_cast<std::size_t>(*tool)]);
}

void ToolBar::RefreshAll() {
  for (int t = 0; t < 3; ++t) {
    RefreshTool(t);
    RefreshToolCount(t);
  }
}

void ToolBar::RefreshTool(int toolType) {
  if (!IsToolNumber(toolType)) return;
  auto i = static_cast<std::size_t>(toolType);
  bool unlocked = GameModel::Instance().IsToolUnLock(static_cast<ToolType>(toolType));
  if (GameObject* tips = tools_tips[i].Get()) tips->SetActive(unlocked);
  // If the sprite cannot be loaded, the button keeps its present picture.
  if (ui::Image* img = img_tools[i].Get())
    if (auto sp = ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Game", unlocked ? kToolSprites[i] : kLockSprite))
      img->sprite = sp;
  if (UIButton* b = btn_tools[i].Get()) {
    if (unlocked) b->SetEnabled();
    else b->SetDisabled("store_unlock", false, false);
  }
}

void ToolBar::RefreshToolCount(int toolType) {
  if (!IsToolNumber(toolType)) return;
  auto i = static_cast<std::size_t>(toolType);
  int count = GameModel::Instance().GetToolCount(static_cast<ToolType>(toolType));
  // A count of 3 shows "3" and hides the add sign; at 0 or below the sign appears and the text is
  // blank.
  if (GameObject* add = tools_add[i].Get()) add->SetActive(count <= 0);
  if (ui::Text* t = lb_tools[i].Get()) t->SetText(count <= 0 ? std::string() : std::to_string(count));
}

void ToolBar::OnClickTool(UIButton* button) {
  if (!button || !IsToolNumber(button->Key)) return;
  ToolType tool = static_cast<ToolType>(button->Key);
  GameModel& gm = GameModel::Instance();
  int count = gm.GetToolCount(tool);
  if (count <= 0) {
    Utils::Upload("tile_subui_show", "Game_ZeroItem", "StoreDialog");
    Provider<IMetaScreens>::Get().OpenToolStore(tool);
    return;
  }
  // A refused use ends here, so it costs nothing, makes no sound and does not trigger _onUsed.
  if (!GameControl::Instance().UseTool(tool)) return;
  // The notice that ends the tool's effect lifts the blocker (TileReset, MapInit, Match).
  if (_onUsed) _onUsed();
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(9);
  Utils::Upload("tile_item_use", "", ToolTypeName(tool), "", Utils::LevelLabel(_chapter, _level));
  // Charged from the count read at the start of the press: 3 becomes 2. The check above keeps the
  // result from going below 0.
  gm.SetToolCount(tool, count - 1);
}

}  // namespace tt
