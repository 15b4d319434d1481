/*
 * Ties the chest button to the current level's reward: ShowFor picks the picture from the chest
 * type, a tap opens the reward dialog, and a positive answer closes that dialog, pays and hides
 * the button. Bind must run first, since the other methods reach the button through the references
 * it fills. The stored chapter and level decide what a tap offers.
 */
#include "game/board/LevelChest.h"

#include "common/res/ResMgr.h"
#include "common/ui/BaseView.h"
#include "common/ui/UIButton.h"
#include "engine/ui/Graphic.h"
#include "common/core/Provider.h"
#include "game/board/MetaScreens.h"
#include "game/board/Utils.h"
#include "game/meta/Rewards.h"

namespace tt {

void LevelChest::Bind(const BaseView& view) {
  chest = view.Find("Panel/Top/reward");
  img_chest = view.Find<ui::Image>("Panel/Top/reward/btn_chest");
  // The handler keeps a bare this, so this object must outlive the button's use of it.
  if (UIButton* b = view.Find<UIButton>("Panel/Top/reward/btn_chest"))
    b->OnClick([this](UIButton*) { OnClickChest(); });
}

bool LevelChest::shown() const {
  GameObject* c = chest.Get();
  return c && c->activeSelf();
}

void LevelChest::ShowFor(int chapter, int level) {
  _chapter = chapter;
  _level = level;
  GameObject* c = chest.Get();
  if (!c) return;
  RewardType type = LevelModel::Instance().GetChestType(_chapter, _level);
  const char* sprite = type == RewardType::Coin ? "icon_chest" : type == RewardType::Cash ? "icon_bagmoney" : nullptr;
  c->SetActive(sprite != nullptr);
  if (!sprite) return;
  if (ui::Image* img = img_chest.Get()) {
    if (auto sp = ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Game", sprite)) {
      img->sprite = sp;
      img->SetNativeSize();
    }
  }
}

void LevelChest::OnClickChest() {
  // Copies of the level at the tap: if ShowFor moves to another level before the answer comes,
  // this one is still booked and the new level's button stays.
  const int c = _chapter, l = _level;
  RewardType type = LevelModel::Instance().GetChestType(c, l);
  if (type == RewardType::None) return;
  if (type == RewardType::Coin) Utils::Upload("tile_subui_show", "Game_Chest", "RewardBoxDialog");
  else Utils::Upload("tile_subui_show", "Game_CoinBag", "BalanceDialog");
  Provider<IMetaScreens>::Get().OpenLevelRewardDialog(type, [this, type, c, l](bool ok) {
    if (!ok) return;  // the offer stays open, the chest unopened
    Provider<IMetaScreens>::Get().CloseLevelRewardDialog();
    PayChest(type);
    LevelModel::Instance().GetChest(c, l);
    if (_chapter == c && _level == l)
      if (GameObject* ch = chest.Get()) ch->SetActive(false);
  });
}

void LevelChest::PayChest(RewardType type) {
  IRewards& hooks = Provider<IRewards>::Get();
  // Cash goes to the reward box dialog, as coins do, when CanRewardCash says no.
  if (type == RewardType::Cash && hooks.CanRewardCash()) {
    hooks.SetCashGetType("BagInGame");
    hooks.ReceiveCashReward(hooks.GetCashReward(), [](float amount) {
      Provider<IRewards>::Get().OpenBalanceDialog(amount, false);
    });
    return;
  }
  Provider<IMetaScreens>::Get().OpenRewardBoxDialog();
}

}  // namespace tt
