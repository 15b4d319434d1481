/*
 * Sells tools one at a time for coins or a watched video. Refresh asks StoreControl what each row
 * offers and has the row's ToolAddBtn draw it; the button remembers that offer, and a click sends
 * it back to GetTool. A purchase that succeeds adds the tool, uses up one of the tool's daily
 * purchases and runs the callback, which redraws the rows and floats a label. The stored counts
 * live in GameModel and UserModel, so the dialog can be redrawn from them at any time.
 */
#include "game/meta/Store.h"

#include <string>

#include "common/config/ConfigMgr.h"
#include "common/res/ResMgr.h"
#include "common/seams/Tuning.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

// Title outlines: the first for a coin offer, the second for a video offer, the grey one for sold
// out and locked.
const Color kDefaultOutlineActive(0.09019608f, 0.7176471f, 0.41568628f, 1);
const Color kOutlineActive(0.92941177f, 0.6156863f, 0.06666667f, 1);
const Color kOutlineDisable(0.57254905f, 0.57254905f, 0.57254905f, 1);

std::shared_ptr<const Sprite> AtlasSprite(const char* atlas, const char* name) {
  auto a = ResMgr::Instance().LoadAtlas(atlas);
  return a ? a->GetSprite(name) : nullptr;
}

// Keys come from the buttons in the panel and are used as indexes, so they are checked here before
// any lookup.
bool IsToolKey(int key) { return key >= 0 && key < static_cast<int>(kAllToolTypes.size()); }

}  // namespace

// ---- StoreControl

bool StoreControl::IsToolUnLock(ToolType type) { return GameModel::Instance().IsToolUnLock(type); }
bool StoreControl::ToolWatchVideoAvailable(ToolType type) {
  return GameModel::Instance().GetWatchAdsToolTimes(type) > 0;
}
bool StoreControl::ToolCoinEnough() { return UserModel::Instance().CoinCount() >= toolCoins; }
bool StoreControl::PropNoAdsAvailable() { return GameModel::Instance().GetPropNoAdsTimes() > 0; }

// The order decides what the player sees: a locked tool says so even with no purchases left, and a
// sold-out one never shows a price. With the gift-card switch on the offer is a video whatever the
// balance; with it off, 1000 coins give the coin offer and 999 the video.
ToolAddBtnType StoreControl::OfferOf(ToolType type) {
  if (!IsToolUnLock(type)) return ToolAddBtnType::locked;
  if (!ToolWatchVideoAvailable(type)) return ToolAddBtnType::sellOut;
  if (Provider<ITuning>::Get().GiftCardSwitch() || !ToolCoinEnough()) return ToolAddBtnType::watchAd;
  return ToolAddBtnType::coins;
}

// The type is the offer last drawn on the button, not a fresh one. Sold-out and locked rows only
// show a toast, and their callback is not run.
void StoreControl::GetTool(ToolAddBtnType btnType, ToolType toolType, Callback callback) {
  switch (btnType) {
    case ToolAddBtnType::coins: GetToolCoins(toolType, std::move(callback)); break;
    case ToolAddBtnType::watchAd: GetToolWatchAd(toolType, std::move(callback)); break;
    case ToolAddBtnType::sellOut: ShowSellOutToast(); break;
    case ToolAddBtnType::locked: ShowUnlockToast(); break;
  }
}

void StoreControl::GetToolCoins(ToolType type, Callback callback) {
  UserModel& user = UserModel::Instance();
  // The offer is taken as shown only while the balance covers it.
  if (user.CoinCount() < toolCoins) {
    log::Warning("StoreControl.GetToolCoins: " + std::to_string(user.CoinCount()) + " coins, too few");
    return;
  }
  user.SetCoinCount(user.CoinCount() - toolCoins);
  AddToolType(type);
  GameModel::Instance().DecreaseWatchAdsToolTimes(type);
  // Runs last, so a redraw from it already sees the new balance and counts: 2500 coins have become
  // 1500.
  if (callback) callback(true);
}

void StoreControl::GetToolWatchAd(ToolType type, Callback callback) {
  ViewControl::Instance().WatchVideo(
      [this, type, callback](bool ok) {
        GameModel& gm = GameModel::Instance();
        // A failed video still gives the tool if a no-ads use is left, and spends that use.
        // Without one, nothing is given and the callback does not run.
        if (!ok) {
          if (!PropNoAdsAvailable()) {
            Toast::Open("toast_network_error");
            return;
          }
          gm.DecreasePropNoAdsTimes();
        }
        AddToolType(type);
        gm.DecreaseWatchAdsToolTimes(type);
        if (callback) callback(true);
        if (!ok) Toast::Open("video_not_ready");
      },
      "get_tool");
}

void StoreControl::AddToolType(ToolType type) {
  GameModel& gm = GameModel::Instance();
  gm.SetToolCount(type, gm.GetToolCount(type) + 1);
}

void StoreControl::ShowUnlockToast() { Toast::Open("store_unlock"); }
void StoreControl::ShowSellOutToast() { Toast::Open("store_sold_out_tips"); }
void StoreControl::ShowCoinLackToast() { Toast::Open("store_coin_not_enough"); }

// ---- ToolAddBtn

void ToolAddBtn::Awake() {
  greenLongBg = AtlasSprite("Store", "btn_bg_green_long");
  yellowLongBg = AtlasSprite("Store", "btn_bg_yellow_long");
  grayLongBg = AtlasSprite("Store", "btn_bg_gary_long");
  iconCoin = AtlasSprite("Common", "icon_coins");
  iconAd = AtlasSprite("Store", "icon_ad");
}

void ToolAddBtn::refreshBtnWithType(ToolAddBtnType t, ToolType btnKey) {
  // Covers a refresh that comes before Awake, and tries the load again if the green background was
  // not found.
  if (!greenLongBg) Awake();
  type = t;
  ConfigMgr& cfg = ConfigMgr::Instance();
  // These defaults are the grey look without an icon; each case below changes only what differs.
  std::shared_ptr<const Sprite> bg = grayLongBg;
  std::shared_ptr<const Sprite> icon;
  Vec2 iconPos{};
  std::string title;
  float fontSize = 48;
  Color outline = kOutlineDisable;
  Vec2 titlePos{0, 4}, titleSize{481, 100};
  switch (t) {
    case ToolAddBtnType::coins:
      bg = greenLongBg, icon = iconCoin, iconPos = {-94, 0}, title = std::to_string(StoreControl::toolCoins);
      fontSize = 54, outline = kDefaultOutlineActive, titlePos = {37, 0}, titleSize = {481, 84.6f};
      break;
    case ToolAddBtnType::watchAd:
      bg = yellowLongBg, icon = iconAd, iconPos = {272, 35}, title = cfg.GetMessage("store_watchad");
      outline = kOutlineActive;
      break;
    case ToolAddBtnType::sellOut:
      title = cfg.GetMessage("store_sold_out"), titleSize = {481, 109};
      break;
    case ToolAddBtnType::locked: {
      const auto& levels = LevelModel::Instance().ToolsUnlockLevel;
      const int i = static_cast<int>(btnKey);
      // The title names the level that unlocks the tool; a key outside the tool list shows 0.
      title = cfg.GetMessageFormat("store_locked", IsToolKey(i) ? levels[static_cast<std::size_t>(i)] : 0);
      titlePos = {0, 0};
      break;
    }
  }
  if (btnBg) {
    btnBg->sprite = bg;
    btnBg->SetNativeSize();
  }
  if (iconImage) {
    // The object is switched both ways because the same button changes offers: a row that sells
    // out must lose its icon.
    iconImage->gameObject()->SetActive(icon != nullptr);
    if (icon) {
      iconImage->sprite = icon;
      iconImage->transform().anchoredPosition = iconPos;
      iconImage->SetNativeSize();
    }
  }
  if (btnTitle) {
    btnTitle->SetText(title);
    btnTitle->fontSize = fontSize;
    btnTitle->maxSize = fontSize;
    btnTitle->transform().anchoredPosition = titlePos;
    btnTitle->transform().sizeDelta = titleSize;
    if (auto* o = btnTitle->gameObject()->GetComponent<ui::Outline>()) o->effectColor = outline;
  }
}

// ---- Store

void Store::OpenDialog() {
  UIMgr* mgr = UIMgr::Instance();
  Store* d = mgr ? mgr->GetView<Store>() : nullptr;
  if (!d) {
    log::Error("Store: no view manager; the store cannot open");
    return;
  }
  d->BaseView::Open();
}

void Store::Init() {
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  for (const char* row : kRows) {
    GameObject* btn = Find(std::string(row) + "/btn_default");
    if (!btn) continue;
    auto* add = btn->GetComponent<ToolAddBtn>();
    // Refresh and OnClickBuy skip a row without this component, so one is added where the panel
    // has none.
    if (!add) add = btn->AddComponent<ToolAddBtn>();
    add->btnBg = btn->GetComponent<ui::Image>();
    GameObject* icon = btn->Find("icon");
    add->iconImage = icon ? icon->GetComponent<ui::Image>() : nullptr;
    GameObject* title = btn->Find("Text");
    add->btnTitle = title ? title->GetComponent<ui::Text>() : nullptr;
    // The key is read at the click; -1 for a missing button ends in the logged branch of
    // OnClickBuy.
    if (auto* b = btn->GetComponent<UIButton>()) b->OnClick([this](UIButton* u) { OnClickBuy(u ? u->Key : -1); });
  }
}

void Store::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  auto label = [&](const std::string& path, const char* key) {
    if (auto* t = Find<ui::Text>(path)) t->SetText(cfg.GetMessage(key));
  };
  label("Panel/title/Text", "store_title");
  label("Panel/take_back/title", "store_undo_desc");
  label("Panel/reset/title", "store_restart_desc");
  label("Panel/auto_pick/title", "store_auto_desc");
  // The button titles are translated too, so they are redrawn with the labels.
  Refresh();
}

void Store::OnShow() { Refresh(); }

void Store::Refresh() {
  StoreControl& sc = StoreControl::Instance();
  for (const char* row : kRows) {
    GameObject* btn = Find(std::string(row) + "/btn_default");
    auto* u = btn ? btn->GetComponent<UIButton>() : nullptr;
    auto* add = btn ? btn->GetComponent<ToolAddBtn>() : nullptr;
    if (!u || !add || !IsToolKey(u->Key)) continue;
    const ToolType t = static_cast<ToolType>(u->Key);
    add->refreshBtnWithType(sc.OfferOf(t), t);
  }
}

void Store::OnClickBuy(int key) {
  if (!IsToolKey(key)) {
    log::Error("Store: a buy button without a tool (key " + std::to_string(key) + ")");
    return;
  }
  int row = key;
  // The key serves as tool and as row, so the button in kRows[i] must carry key i; otherwise the
  // offer and the floating label would come from another row.
  GameObject* btn = Find(std::string(kRows[row]) + "/btn_default");
  auto* add = btn ? btn->GetComponent<ToolAddBtn>() : nullptr;
  if (!add) return;
  // A video may answer after the store has closed, so the callback keeps only the row number and
  // looks the store up again.
  StoreControl::Instance().GetTool(add->type, static_cast<ToolType>(key), [row](bool ok) {
    if (!ok) return;
    UIMgr* mgr = UIMgr::Instance();
    Store* s = mgr ? mgr->GetView<Store>() : nullptr;
    if (!s || !s->root()) return;
    s->Refresh();
    s->FloatText(row);
  });
}

void Store::FloatText(int row) {
  GameObject* label = Find(std::string(kRows[row]) + "/text");
  if (!label) return;
  // One sequence is kept for all rows, and the previous one stops before a new one starts, so two
  // never move the same label.
  if (sq) sq->Kill();
  label->SetActive(true);
  RectTransform& rt = label->transform();
  rt.SetLocalPosition({-157, 20});
  auto* g = label->GetComponent<ui::Text>();
  // The last run may have faded the text to 0, so it is made opaque again.
  if (g) g->SetAlpha(1);
  auto seq = tweens::Sequence();
  seq->Append(tweens::AnchorPos(rt, {-157, 100}, 1.8f));
  // Appended steps follow one another: the label rises from 20 to 100 in 1.8 seconds, then fades
  // for another 1.8.
  if (g) seq->Append(tweens::Fade(*g, 0, 1.8f));
  seq->SetEase(Ease::OutExpo);
  seq->SetTarget(label);
  sq = seq;
}

}  // namespace tt
