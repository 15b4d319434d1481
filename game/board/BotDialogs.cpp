/*
 * Gets the built-in player past open dialogs by walking one ordered table of view names and button
 * paths. Act and ActAbove share the same search: the first row whose view is open decides, by a
 * tap, by opening a box or by waiting. Nothing is remembered between calls, so a dialog that needs
 * several taps is worked through by calling again.
 */
#include "game/board/BotDialogs.h"

#include <algorithm>
#include <string_view>

#include "common/ui/UIMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "game/meta/RewardBox.h"

namespace tt {
// Row order is the priority. A dialog that can open over another must stand above it, or the bot
// would tap the covered one. Rows below the name given to ActAbove are not looked at, so a new row
// after CompleteDialog would go unseen when the result card is asked about.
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
      {"StarRewardBoxDialog", "Panel/btn_continue", "open the free box and take the star chest", "Panel/Content"},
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

namespace {

// The first closed box under `content`, while none there has been opened (an opened box
// takes its closed box's place) and none waits for a video.
GameObject* FirstClosedBox(GameObject* content) {
  if (!content) return nullptr;
  GameObject* first = nullptr;
  for (std::size_t i = 0; i < content->childCount(); ++i) {
    GameObject* c = content->GetChild(i);
    if (!c || !c->activeInHierarchy()) continue;
    RewardBox* box = c->GetComponent<RewardBox>();
    // One such child rules out the whole container, even when a closed box was found before it.
    // With the first box closed and the second lost, the answer is nullptr, so no further box is
    // opened.
    if (!box || box->lost() || box->AdShown()) return nullptr;
    if (!first) first = c;
  }
  return first;
}

}  // namespace

bool BotDialogs::ActAbove(const char* view, const std::function<void(Vec2)>& tap) {
  UIMgr* ui = UIMgr::Current();
  if (!ui) return false;
  for (const Known& k : Table()) {
    // The search ends at the named row before its own state is looked at. With null, or a name
    // that no row has, the whole table is tried.
    if (view && std::string_view(k.view) == view) return false;
    if (ui->GetState(k.view) != EViewState::Open) continue;
    if (!k.button) return true;
    IView* v = ui->FindView(k.view);
    GameObject* root = v ? v->root() : nullptr;
    GameObject* button = root ? root->Find(k.button) : nullptr;
    // An active button scaled below half counts as not showing: at 0.3 the bot turns to the boxes,
    // at 0.5 it taps the button.
    const bool shows = button && button->activeInHierarchy() && button->transform().localScale.x >= 0.5f;
    if (!tap) return true;
    // The scale matters only for rows with openBox. The others tap as soon as the button is
    // active.
    if (shows || !k.openBox) {
      if (button && button->activeInHierarchy()) tap(button->transform().worldRect().center());
    } else if (GameObject* box = FirstClosedBox(root->Find(k.openBox))) {
      tap(box->transform().worldRect().center());
    }
    // True even when nothing could be tapped, so that the caller waits instead of playing tiles
    // under the dialog.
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
    // Views of other types, such as toasts, do not hold up the bot and are left out.
    if (t == EViewType::SubDialog || t == EViewType::Dialog || t == EViewType::Other || t == EViewType::Middle)
      out.push_back(name);
  }
  return out;
}

}  // namespace tt
