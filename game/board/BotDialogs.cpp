#include "game/board/BotDialogs.h"

#include <algorithm>
#include <string_view>

#include "common/ui/UIMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace tt {
const std::vector<BotDialogs::Known>& BotDialogs::Table() {
  static const std::vector<Known> table{
      {"NetworkErrorDialog", "Panel/btn_retry", "retry the failed request"},
      {"WaitingView", nullptr, "a request is running"},
      // Above the dialog that asked for a life.
      {"GetLivesDialog", "Panel/btn_close", "decline the lives offer"},
      {"FreezeTimeDialog", "Panel/title/btn_close", "decline the freeze offer"},
      {"PauseDialog", "Panel/btn_continue", "go on playing"},
      // The reward boxes (above the dialogs that open them): their buttons show once the
      // boxes have paid.
      {"StarRewardBoxDialog", "Panel/btn_continue", "take the star chest"},
      {"RewardBoxDialog", "Panel/btn_claim", "take the level chest"},
      {"SigninRewardBoxDialog", "Panel/btn_continue", "take the daily boxes"},
      {"DailyRewardDialog", "Panel/btn_close", "leave the daily reward"},
      {"RewardView", "Panel/btn_claim", "take the reward"},
      {"LevelRewardDialog", "Panel/btn_close", "decline the chest offer"},
      {"RateDialog", "Panel/btn_close", "decline to rate"},
      {"HelpDialog", "Panel/close_btn", "close the help"},
      {"SettingDialog", "Panel/btn_close", "close the settings"},
      // The collection and the stores.
      {"GoldRewardDialog", "Panel/btn_continue", "take the gold tile"},
      {"CollectionDialog", "Panel/title/Button", "close the collection"},
      {"Store", "Panel/btn_close", "close the tool store"},
      {"ThemeStoreDialog", "Panel/btn_close", "close the theme store"},
      {"BalanceDialog", "Panel/btn_close", "close the balance"},
      {"RedeemDialog", "Panel/btn_close", "close the redeem targets"},
      {"BalanceCompleteDialog", "Panel/btn_close", "close the full balance"},
      // Last: a dialog opened over the result (rating, balance, boxes) comes first.
      {"CompleteDialog", nullptr, "the run takes the next level"},
  };
  return table;
}

const BotDialogs::Known* BotDialogs::Find(std::string_view view) {
  for (const Known& k : Table())
    if (view == k.view) return &k;
  return nullptr;
}

bool BotDialogs::Act(const std::function<void(Vec2)>& tap) { return ActAbove(nullptr, tap); }

bool BotDialogs::ActAbove(const char* view, const std::function<void(Vec2)>& tap) {
  UIMgr* ui = UIMgr::Current();
  if (!ui) return false;
  for (const Known& k : Table()) {
    if (view && std::string_view(k.view) == view) return false;
    if (ui->GetState(k.view) != EViewState::Open) continue;
    if (!k.button) return true;
    IView* v = ui->FindView(k.view);
    GameObject* button = v && v->root() ? v->root()->Find(k.button) : nullptr;
    if (button && button->activeInHierarchy() && tap) tap(button->transform().worldRect().center());
    return true;
  }
  return false;
}

std::vector<std::string> BotDialogs::Unknown() {
  std::vector<std::string> out;
  UIMgr* ui = UIMgr::Current();
  if (!ui) return out;
  for (const std::string& name : ui->OpenViewNames()) {
    const bool known = std::any_of(Table().begin(), Table().end(), [&](const Known& k) { return name == k.view; });
    IView* v = ui->FindView(name);
    if (known || !v) continue;
    const EViewType t = v->ViewType();
    if (t == EViewType::SubDialog || t == EViewType::Dialog || t == EViewType::Other || t == EViewType::Middle)
      out.push_back(name);
  }
  return out;
}

}  // namespace tt
