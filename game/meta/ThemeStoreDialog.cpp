/*
 * Draws the three theme cards and carries out presses on their buttons. Init attaches a BtnThemeAd
 * to each card, and Refresh works out every card's state from GameModel and hands it over through
 * SetSelected. A press goes from OnClickItem to OnBtnClick, which acts on the state stored at the
 * last draw, then reports back through a callback that saves the chosen theme and refreshes the
 * dialog. GameModel holds the lasting truth about unlocks, watched videos and the current theme,
 * while the button keeps only a copy for the next press.
 */
#include "game/meta/ThemeStoreDialog.h"

#include <string>

#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/seams/Analytics.h"
#include "common/seams/Tuning.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/meta/GameModel.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr const char* kThemeUnlock = "tile_theme_unlock";
constexpr const char* kThemeSelect = "tile_theme_select";

bool GiftCardOn() { return Provider<ITuning>::Get().GiftCardSwitch(); }

// Items are counted from 0 in code but from 1 in the layout, so index 0 finds "Item1".
std::string ItemPath(int i) { return "Panel/body/Scroll View/Viewport/Content/Item" + std::to_string(i + 1); }

const char* TitleKey(Theme t) {
  switch (t) {
    case Theme::Christmas: return "theme_christmas_title";
    case Theme::Food: return "theme_foods_title";
    default: return "theme_fruit_title";
  }
}

}  // namespace

// ---- BtnThemeAd

void BtnThemeAd::SetSelected(BtnThemeState state, Theme theme) {
  // Stores the state and theme before drawing, because OnBtnClick decides from these two fields
  // alone. Each part of the button is optional and is skipped when its pointer is null.
  state_ = state;
  theme_ = theme;
  if (decoration) {
    const char* name = theme == Theme::Christmas ? "chris_decoration" : theme == Theme::Food ? "food_decoration" : "";
    // An empty name hides the decoration and also skips the atlas lookup below.
    decoration->SetActive(*name != 0);
    if (*name)
      if (auto* img = decoration->GetComponent<ui::Image>()) {
        auto atlas = ResMgr::Instance().LoadAtlas("Store");
        img->sprite = atlas ? atlas->GetSprite(name) : nullptr;
      }
  }
  // The coin is switched off first and comes back on only in the locked, coin-priced case, so a
  // reused button never keeps an old coin.
  if (coinImg) coinImg->SetActive(false);
  ConfigMgr& cfg = ConfigMgr::Instance();
  std::string text;
  // The label is centred by default; it moves to x -20.07 when the select icon is shown and to x
  // 31.54 when the coin is shown.
  Vec2 pos{0, 8.1f};
  bool select = false, ad = false;
  switch (state) {
    case BtnThemeState::Selected:
      text = cfg.GetMessage("theme_selected"), pos = {-20.07f, 8.1f}, select = true;
      break;
    case BtnThemeState::UnLocked: text = cfg.GetMessage("theme_select"); break;
    case BtnThemeState::Locked:
      if (GiftCardOn()) {
        text = cfg.GetMessage("theme_unlock"), ad = true;
      } else {
        text = std::to_string(coinCost), pos = {31.54f, 8.1f};
        if (coinImg) coinImg->SetActive(true);
      }
      break;
  }
  if (iconSelect) iconSelect->SetActive(select);
  if (iconAd) iconAd->SetActive(ad);
  if (btnText) {
    btnText->SetText(text);
    btnText->transform().anchoredPosition = pos;
  }
}

void BtnThemeAd::OnBtnClick(std::function<void(bool isSelected)> callback) {
  GameModel& gm = GameModel::Instance();
  const Theme theme = theme_;
  const std::string name = ThemeName(theme);
  // Selected and UnLocked finish inside the switch; only Locked goes on to the video or coin
  // payment below.
  switch (state_) {
    case BtnThemeState::Selected: return;
    case BtnThemeState::UnLocked: {
      // The state changes before the callback runs, since the callback redraws the whole dialog
      // and sets the final state of every card.
      state_ = BtnThemeState::Selected;
      Toast::Open("theme_change_toast");
      const bool initial = PlayerPrefsMgr::Instance().InitialTheme() == static_cast<int>(theme);
      if (callback) callback(true);
      Provider<IAnalytics>::Get().Upload(kThemeSelect, "", name, initial ? "1" : "2", "");
      return;
    }
    case BtnThemeState::Locked: break;
  }
  if (GiftCardOn()) {
    const int watched = gm.GetWatchAdsThemeTimes(theme);
    if (watched > adCost - 1) return;
    // The video ends later, when the button may be gone, so the handler holds a Ref and checks it,
    // while the count and the unlock go to GameModel either way.
    Ref<BtnThemeAd> self(this);
    ViewControl::Instance().WatchVideo(
        [self, theme, watched, name, callback](bool ok) {
          if (!ok) {
            Toast::Open("toast_network_error");
            return;
          }
          GameModel& model = GameModel::Instance();
          model.SetWatchAdsThemeTimes(theme, watched + 1);
          // The count read before the video is used here: with adCost 3 and 2 already watched, 2 +
          // 1 >= 3 unlocks the theme, while 1 + 1 only saves the progress.
          const bool unlocked = watched + 1 >= adCost;
          if (unlocked) {
            model.SetThemeUnlock(theme);
            if (BtnThemeAd* b = self.Get()) b->state_ = BtnThemeState::UnLocked;
          }
          // The callback comes after the model is updated, so the redraw it starts already shows
          // the new count or the unlocked button.
          if (callback) callback(false);
          Provider<IAnalytics>::Get().Upload(kThemeUnlock, "", name, unlocked ? "2" : "1", "");
        },
        "watch_theme_ad");
    return;
  }
  UserModel& user = UserModel::Instance();
  // Exactly 8000 coins is enough; 7999 gives the toast and leaves coins and theme untouched.
  if (user.CoinCount() < coinCost) {
    Toast::Open("store_coin_not_enough");
    return;
  }
  user.SetCoinCount(user.CoinCount() - coinCost);
  gm.SetThemeUnlock(theme);
  state_ = BtnThemeState::UnLocked;
  // Passing false means the theme is now owned but not put on; choosing it takes another press.
  if (callback) callback(false);
}

// ---- ThemeStoreDialog

void ThemeStoreDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  for (int i = 0; i < 3; ++i) {
    GameObject* btn = Find(ItemPath(i) + "/BtnThemeAd");
    if (!btn) continue;
    auto* t = btn->GetComponent<BtnThemeAd>();
    // The component is added when the layout has none, because Refresh and OnClickItem skip a
    // button without it.
    if (!t) t = btn->AddComponent<BtnThemeAd>();
    GameObject* text = btn->Find("Text");
    t->btnText = text ? text->GetComponent<ui::Text>() : nullptr;
    t->decoration = btn->Find("decoration");
    t->iconAd = btn->Find("icon");
    t->iconSelect = btn->Find("select_icon");
    t->coinImg = btn->Find("coin");
    if (auto* u = btn->GetComponent<UIButton>()) u->OnClick([this, i](UIButton*) { OnClickItem(i); });
  }
}

void ThemeStoreDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("theme_title"));
  if (auto* t = Find<ui::Text>("Panel/body/lb_tiles")) t->SetText(cfg.GetMessage("theme_tiles"));
  for (int i = 0; i < 3; ++i) {
    if (auto* t = Find<ui::Text>(ItemPath(i) + "/get_desc")) t->SetText(cfg.GetMessage("theme_owned"));
    if (auto* t = Find<ui::Text>(ItemPath(i) + "/title")) t->SetText(cfg.GetMessage(TitleKey(kItemThemes[i])));
  }
  // The button labels and the video counter also contain translated text, and those are written
  // only through Refresh.
  Refresh();
}

void ThemeStoreDialog::OnShow() {
  GameModel& gm = GameModel::Instance();
  // The theme in use is marked as unlocked, so that it is still offered as owned after the player
  // switches to another one.
  gm.SetThemeUnlock(gm.GameTheme());
  Refresh();
}

// Brings all cards in line with GameModel and can be called at any time. The current theme is
// tested first, so it shows as selected whatever its unlock flag says.
void ThemeStoreDialog::Refresh() {
  GameModel& gm = GameModel::Instance();
  const Theme current = gm.GameTheme();
  const bool giftCard = GiftCardOn();
  for (int i = 0; i < 3; ++i) {
    const Theme t = kItemThemes[i];
    const std::string item = ItemPath(i);
    GameObject* progress = Find(item + "/ad_progress");
    GameObject* owned = Find(item + "/get_desc");
    BtnThemeState state;
    if (t == current) {
      if (progress) progress->SetActive(false);
      if (owned) owned->SetActive(true);
      state = BtnThemeState::Selected;
    } else {
      if (owned) owned->SetActive(false);
      if (gm.IsThemeUnlock(t)) {
        if (progress) progress->SetActive(false);
        state = BtnThemeState::UnLocked;
      } else {
        if (progress) {
          // The counter makes sense only when videos are the price; with coins it stays hidden.
          // After one video it starts with "1/3".
          progress->SetActive(giftCard);
          if (auto* text = progress->GetComponent<ui::Text>())
            text->SetText(std::to_string(gm.GetWatchAdsThemeTimes(t)) + "/" + std::to_string(BtnThemeAd::adCost) +
                          ConfigMgr::Instance().GetMessage("theme_ads"));
        }
        state = BtnThemeState::Locked;
      }
    }
    if (GameObject* btn = Find(item + "/BtnThemeAd"))
      if (auto* b = btn->GetComponent<BtnThemeAd>()) b->SetSelected(state, t);
  }
}

void ThemeStoreDialog::OnClickItem(int item) {
  GameObject* btn = Find(ItemPath(item) + "/BtnThemeAd");
  auto* b = btn ? btn->GetComponent<BtnThemeAd>() : nullptr;
  if (!b) return;
  const Theme theme = b->currentTheme();
  // The callback may run after the dialog has closed, so it captures the theme instead of this and
  // looks the dialog up again, refreshing it only if it still has a root.
  b->OnBtnClick([theme](bool selected) {
    // The theme is saved before Refresh, which reads it back to decide which card is selected.
    if (selected) GameModel::Instance().SetGameTheme(theme);
    UIMgr* mgr = UIMgr::Instance();
    if (auto* d = mgr ? mgr->GetView<ThemeStoreDialog>() : nullptr; d && d->root()) d->Refresh();
  });
}

}  // namespace tt
