/*
 * Shows the gold tile stock and lets the player trade it. GoldMahjong draws one kind and its
 * count, and is attached to layout objects through a registered factory; CollectionDialog draws
 * the six trade buttons and passes presses to CollectControl::GetReward. Both read the stock
 * afresh on each draw and keep no copy of it. Both listen for GotGoldMahjong while enabled or
 * shown, with subscribed_ pairing each Register with one Remove.
 */
#include "game/meta/CollectionDialog.h"

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "common/config/ConfigMgr.h"
#include "common/notice/NoticeCenter.h"
#include "common/res/ResMgr.h"
#include "common/seams/Tuning.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/core/GameObject.h"
#include "engine/res/LayoutLoader.h"
#include "engine/res/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/meta/CollectControl.h"

namespace tt {
namespace {

constexpr const char* kContent = "Panel/Scroll View/Viewport/Content/";
const Color kGreyOutline(0.572549f, 0.572549f, 0.572549f, 1);
const Color kGreenOutline(0.09019608f, 0.7176471f, 0.41568628f, 1);
// The count's colour of each affordable trade.
const Color kCountColors[6] = {Color(0.23f, 0.45f, 0.86f, 1),           Color(1, 0.4352941f, 0.0588235f, 1),
                               Color(1, 1, 1, 1),                       Color(0.2392157f, 0.4588235f, 0.8627451f, 1),
                               Color(1, 0.4352941f, 0.0588235f, 1),     Color(1, 0.4352941f, 0.0588235f, 1)};

// Returns null when the atlas cannot be loaded, and RefreshButtons then assigns that null as the
// sprite.
std::shared_ptr<const Sprite> StoreSprite(const char* name) {
  auto atlas = ResMgr::Instance().LoadAtlas("Store");
  return atlas ? atlas->GetSprite(name) : nullptr;
}

}  // namespace

// ---- GoldMahjong

void GoldMahjong::OnEnable() {
  // Drawing comes first because awards and trades made while the component was disabled did not
  // reach it.
  Draw();
  if (!subscribed_) {
    NoticeCenter::Instance().Register(ENotice::GotGoldMahjong, NoticeHandler::Of(this, &GoldMahjong::OnGot));
    subscribed_ = true;
  }
}

void GoldMahjong::OnDisable() {
  // The handler is rebuilt from the same object and method as in OnEnable, and that pair is what
  // identifies the registration to remove. Exists is asked first, since the notice center may
  // already be gone at shutdown.
  if (subscribed_ && NoticeCenter::Exists())
    NoticeCenter::Instance().Remove(ENotice::GotGoldMahjong, NoticeHandler::Of(this, &GoldMahjong::OnGot));
  subscribed_ = false;
}

void GoldMahjong::OnGot(ENotice, const std::any& payload) {
  // The pointer form of any_cast gives null for a payload that is not an int, instead of throwing.
  // Other kinds are ignored because their counts do not appear here.
  if (const int* kind = std::any_cast<int>(&payload); kind && *kind == Type) Draw();
}

void GoldMahjong::Draw() {
  GameObject* self = gameObject();
  auto* bg = self->GetComponent<ui::Image>();
  GameObject* iconObj = self->Find("icon");
  auto* icon = iconObj ? iconObj->GetComponent<ui::Image>() : nullptr;
  auto* count = self->GetComponentInChildren<ui::Text>(true);
  if (icon) icon->sprite = CollectControl::TileSprite(Type);
  const int owned = CollectModel::Instance().Get(Type);
  // Background and icon share one state: grey at 0 owned, normal from 1 up. The casts give both
  // the common base type, and a missing part is skipped.
  for (ui::Graphic* g : {static_cast<ui::Graphic*>(bg), static_cast<ui::Graphic*>(icon)}) {
    if (!g) continue;
    if (owned == 0) UIMgr::SetToGrey(g);
    else UIMgr::ResetGraphic(g);
  }
  if (count) {
    count->gameObject()->SetActive(owned > 0);
    count->SetText("x" + std::to_string(owned));
  }
}

// The once_flag makes repeated calls harmless, so an explicit call may follow the one made during
// static initialization below.
void RegisterCollectLayoutComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    LayoutComponentRegistry::Register("GoldMahjong", [](GameObject& o, const nlohmann::json& j, LayoutContext& c) {
      if (!c.Fields(j, {"kind"})) return false;
      auto* g = o.AddComponent<GoldMahjong>();
      // The kind is read straight into the component and checked afterwards. Kind 6, for example,
      // fails with a message rather than showing a tile that CollectModel::Get would report as 0
      // owned.
      if (!c.Int(j, "kind", g->Type)) return false;
      if (g->Type < CollectModel::kMinKind || g->Type > CollectModel::kMaxKind)
        return c.Fail("field 'kind': a gold kind is 1 to 5");
      return true;
    });
  });
}

// The comma expression runs the registration while this file's statics are initialized, and its
// value, true, only serves to initialize the constant.
[[maybe_unused]] static const bool kRegistered = (RegisterCollectLayoutComponents(), true);

// ---- CollectionDialog

void CollectionDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/title/Button")) b->OnClick([this](UIButton*) { Close(); });
  // One handler serves the six buttons and passes on the button's Key as the trade index, so the
  // layout keys must follow the order of kItems. A null button becomes -1, which GetReward
  // refuses.
  for (const char* item : kItems)
    if (auto* b = Find<UIButton>(std::string(kContent) + item + "/Button"))
      b->OnClick([this](UIButton* btn) { OnClickTrade(btn ? btn->Key : -1); });
}

void CollectionDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("collection_title"));
  if (auto* t = Find<ui::Text>("Panel/bottom/Text")) t->SetText(cfg.GetMessage("collection_desc"));
  for (const char* item : kItems)
    if (auto* t = Find<ui::Text>(std::string(kContent) + item + "/Button/title")) t->SetText(cfg.GetMessage("redeem"));
}

void CollectionDialog::OnShow() {
  // The clips item and the content height change together: 2761 with the item, 2294 without it, so
  // the scroll area does not keep 467 units of empty space. Both are set on each show because the
  // switch may have changed.
  const bool giftCard = Provider<ITuning>::Get().GiftCardSwitch();
  if (GameObject* clips = Find(std::string(kContent) + "ItemClips")) clips->SetActive(giftCard);
  if (GameObject* content = Find("Panel/Scroll View/Viewport/Content"))
    content->transform().sizeDelta.y = giftCard ? kContentHeightWithClips : kContentHeight;
  RefreshButtons();
  if (!subscribed_) {
    NoticeCenter::Instance().Register(ENotice::GotGoldMahjong, NoticeHandler::Of(this, &CollectionDialog::OnGot));
    subscribed_ = true;
  }
}

void CollectionDialog::OnClose() {
  if (subscribed_ && NoticeCenter::Exists())
    NoticeCenter::Instance().Remove(ENotice::GotGoldMahjong, NoticeHandler::Of(this, &CollectionDialog::OnGot));
  subscribed_ = false;
}

// The kind in the payload is not used, because one tile can affect several trades: kind 3 is part
// of trades 0 to 3.
void CollectionDialog::OnGot(ENotice, const std::any&) { RefreshButtons(); }

void CollectionDialog::RefreshButtons() {
  CollectControl& cc = CollectControl::Instance();
  for (int i = 0; i < 6; ++i) {
    const std::string base = std::string(kContent) + kItems[i] + "/Button";
    const bool able = cc.IsGoldMahjongEnough(i);
    if (auto* bg = Find<ui::Image>(base)) bg->sprite = StoreSprite(able ? "btn_bg_green_long" : "btn_bg_gary_long");
    if (auto* o = Find<ui::Outline>(base + "/title")) o->effectColor = able ? kGreenOutline : kGreyOutline;
    // The lives trade shows its amount as a picture, so its sprite is swapped where the other
    // trades recolour text. The continue also means entry 2 of kCountColors is not read.
    if (i == 2) {
      if (auto* img = Find<ui::Image>(base + "/count"))
        img->sprite = StoreSprite(able ? "img_collection_max" : "img_collection_gray_max");
      continue;
    }
    if (auto* t = Find<ui::Text>(base + "/count")) t->color = able ? kCountColors[i] : Color(1, 1, 1, 1);
    if (auto* o = Find<ui::Outline>(base + "/count")) o->effectColor = able ? Color(1, 1, 1, 1) : kGreyOutline;
  }
}

void CollectionDialog::OnClickTrade(int index) {
  // A refused trade leaves the dialog open under the toast. CollectModel::Set sends no notice, so
  // after a successful trade the buttons are brought up to date by the next OnShow.
  if (CollectControl::Instance().GetReward(index)) Close();
}

}  // namespace tt
