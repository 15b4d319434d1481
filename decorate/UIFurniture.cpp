/*
 * Drives the decorating screens, from trying a colour to browsing finished rooms. OpenColorChange
 * keeps the piece in objRef and slides the panel in; ItemClick tries swatches, then YesClick
 * charges and applies one or NoClick goes back to the starting index, and both clear objRef.
 * Palette and goods counts live in GamePrefs, so code that changes them calls RefreshPalette to
 * update the labels. FinishClick passes the room to UIFinish, whose tap sends a copy of the photo
 * flying to the main screen's album button. UIAlbum rebuilds its list whenever it is shown, and a
 * tap there changes the room.
 */
#include "decorate/UIFurniture.h"

#include <algorithm>
#include <cstdio>

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/host/AppFace.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "decorate/AppFace.h"
#include "decorate/DecorateCfg.h"
#include "decorate/Furniture.h"
#include "decorate/GamePrefs.h"
#include "decorate/LanguageMgr.h"
#include "decorate/Util.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/text/Utf8.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tt::decorate {
namespace {

constexpr float kSlide = 0.5f;
constexpr int kAudioCamera = 24;
constexpr const char* kPhotoItem = "Prefabs/DecoratePhotoItem";

// A path without a UIButton is skipped without a message, so renaming a node in the layout leaves
// its button dead. The sound plays before fn, which may close the view.
void Bind(BaseView& v, const char* path, std::function<void()> fn) {
  auto* b = v.Find<UIButton>(path);
  if (!b) return;
  b->OnClick([fn = std::move(fn)](UIButton*) {
    AppFace::Instance().PlayClickSound();
    fn();
  });
}

void SetActive(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

// Opaque white becomes "RGBA(1.000, 1.000, 1.000, 1.000)", 32 characters, well inside the buffer;
// snprintf would cut a longer text rather than overrun.
std::string ColorText(Color c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

// Drops the fraction of a float amount: 99.9 shows as "99".
std::string IntText(float v) { return std::to_string(static_cast<long long>(v)); }

// Looks the screen up anew for each call instead of keeping a pointer, so callers must test for
// null: there may be no manager or no such view.
UIFurnitureMain* MainView() {
  UIMgr* ui = UIMgr::Current();
  return ui ? dynamic_cast<UIFurnitureMain*>(ui->FindView(UIFurnitureMain::ViewName)) : nullptr;
}

void Upload(const std::string& code, const std::string& entrance, const std::string& tab, const std::string& remark) {
  common::AppFace::Instance().Upload(code, entrance, tab, remark);
}

}  // namespace

// ---- UIFurnitureMain

FurnitureItem* UIFurnitureMain::obj() const {
  // A piece destroyed while its panel is open gives null here, which makes ItemClick and YesClick
  // return early.
  GameObject* o = objRef.Get();
  return o ? o->GetComponent<FurnitureItem>() : nullptr;
}

void UIFurnitureMain::Init() {
  Bind(*this, "Panel/Top/CloseBt", [this] { Leave(); });
  Bind(*this, "Panel/ColorChangePanel/Mask", [this] { NoClick(); });
  Bind(*this, "Panel/ColorChangePanel/AnimPanel/NoBt", [this] { NoClick(); });
  Bind(*this, "Panel/ColorChangePanel/AnimPanel/YesBt", [this] { YesClick(); });
  Bind(*this, "Panel/Top/Layou/Palette", [] {
    if (UIMgr* ui = UIMgr::Instance()) ui->Open<UIGetMorePalette>();
  });
  Bind(*this, "Panel/RedecorateBt", [] {
    if (UIMgr* ui = UIMgr::Instance()) ui->Open<UIRedecorateThisRoom>();
  });
  Bind(*this, "Panel/Top/AlbumBt", [this] {
    if (UIMgr* ui = UIMgr::Instance()) ui->Open<UIAlbum>();
    TopClick();
  });
  Bind(*this, "Panel/FinishBt", [this] { FinishClick(); });

  items.clear();
  // Swatches are named "Item (0)" to "Item (3)". A missing one is still pushed as null, so that a
  // position in items stays equal to the colour index that its button passes to ItemClick.
  for (int i = 0; i < 4; ++i) {
    const std::string path = "Panel/ColorChangePanel/AnimPanel/Layout/Item (" + std::to_string(i) + ")";
    GameObject* it = Find(path);
    items.push_back(it);
    Bind(*this, path.c_str(), [this, i] { ItemClick(i); });
  }
  colorChangePanel = Find("Panel/ColorChangePanel");
  colorChangePanel_Mask = Find("Panel/ColorChangePanel/Mask");
  colorChangeAnimPanel = Find("Panel/ColorChangePanel/AnimPanel");
  finishBt = Find("Panel/FinishBt");
  redecorateBt = Find("Panel/RedecorateBt");
  album = Find("Panel/Top/AlbumBt");
  pool = Find("Panel/Pool");
  needPalettePanel = Find("Panel/ColorChangePanel/AnimPanel/NeedPalette");
  text = Find<ui::Text>("Panel/Text");
  goodText = Find<ui::Text>("Panel/Top/Layou/Goods/Text");
  paletteText = Find<ui::Text>("Panel/Top/Layou/Palette/Text");
  needPaletteCount = Find<ui::Text>("Panel/ColorChangePanel/AnimPanel/NeedPalette/Count");
  SetActive(Find("Panel/Test"), false);
  ShowColorChangePanel(false, true);
  SetActive(album, GamePrefs::Instance().PD_IsFinish());
  RefreshPalette();
}

void UIFurnitureMain::OnShow() {
  SetActive(album, GamePrefs::Instance().PD_IsFinish());
  RefreshPalette();
}

void UIFurnitureMain::OnLanguage() { LanguageText::ResetAll(); }

// Shows the panel for one piece. The price part appears only while the piece has no colour yet,
// since recolouring is free in YesClick.
void UIFurnitureMain::OpenColorChange(FurnitureItem* item, int id, int index, const std::vector<std::string>& styleHexs) {
  if (!item) return;
  GamePrefs& prefs = GamePrefs::Instance();
  const bool coloured = item->IsSetColor();
  SetActive(needPalettePanel, !coloured);
  if (!coloured) {
    // The first row whose stuff equals id sets the price; without such a row it stays 0. A
    // coloured piece leaves the old cost in place, which does no harm because YesClick then never
    // compares it.
    cost = 0;
    for (const DecorateStuffCfg* c : ConfigMgr::Instance().GetAllConfig<DecorateStuffCfg>()) {
      if (c->stuff == id) {
        cost = c->cost;
        break;
      }
    }
    if (needPaletteCount) {
      needPaletteCount->SetText("x" + std::to_string(cost));
      // Red warns that the player holds too few, for example 2 palettes against a cost of 3.
      needPaletteCount->color = prefs.PaletteCount() < cost ? Color(1, 0.25f, 0.2f, 1) : Color::White();
    }
  }
  objRef = item->gameObject();
  // Both start equal, so confirming without touching a swatch applies the index the panel was
  // opened with.
  curIndex = clickIndex = index;
  for (int b = 0; b < 4 && b < static_cast<int>(items.size()); ++b) {
    GameObject* sw = items[b];
    if (!sw) continue;
    // With three styles the fourth swatch falls back to white.
    const Color c = b < static_cast<int>(styleHexs.size()) ? Util::HexToColor(styleHexs[b]) : Color::White();
    if (GameObject* img = sw->Find("Image"))
      if (auto* g = img->GetComponent<ui::Image>()) g->color = c;
    if (GameObject* t = sw->Find("Text"))
      if (auto* tx = t->GetComponent<ui::Text>()) tx->SetText(ColorText(c));
  }
  ShowColorChangePanel(true, false);
  SetActive(text ? text->gameObject() : nullptr, false);
  SetActive(finishBt, false);
  SetActive(redecorateBt, false);
}

// Tries a swatch without charging. Only clickIndex moves; curIndex must stay as it was, because
// NoClick needs it to go back.
void UIFurnitureMain::ItemClick(int i) {
  FurnitureItem* item = obj();
  if (!item) return;
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->ClearMask();
  clickIndex = i;
  item->SetIndexColor(i, false, false);
}

// Cancels the choice: opened at index 1 and tried at 3, the piece is set to 1 again. objRef is
// cleared last because obj() reads it, and the panel closes even if the piece is gone.
void UIFurnitureMain::NoClick() {
  ShowColorChangePanel(false, false);
  SetActive(text ? text->gameObject() : nullptr, true);
  if (FurnitureItem* item = obj()) item->SetIndexColor(curIndex, false, true);
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->ClearFurnitureItem();
  objRef.Reset();
}

// Confirms the swatch in clickIndex. A coloured piece passes without payment, an uncoloured one
// costs palettes, and too few palettes turn the confirmation into a cancel.
void UIFurnitureMain::YesClick() {
  FurnitureItem* item = obj();
  if (!item) return;
  GamePrefs& prefs = GamePrefs::Instance();
  if (item->IsSetColor()) {
    Upload("decorate_color", std::to_string(clickIndex), "2", std::to_string(item->id));
  } else if (prefs.PaletteCount() < cost) {
    // Reached with, say, 2 palettes and a cost of 3. NoClick runs before the dialog opens, so the
    // tried colour is taken back and the panel is not left open behind it. Nothing is charged.
    Toast::OpenMsg(LanguageMgr::Instance().GetWord(30001));
    NoClick();
    if (UIMgr* ui = UIMgr::Instance()) ui->Open<UIGetMorePalette>();
    return;
  } else {
    Upload("decorate_color", std::to_string(clickIndex), "1", std::to_string(item->id));
    prefs.SetPaletteCount(prefs.PaletteCount() - cost);
    RefreshPalette();
  }
  ShowColorChangePanel(false, false);
  SetActive(text ? text->gameObject() : nullptr, true);
  // The payment is settled above this call because IsSetColor decides whether to charge, so it has
  // to be asked before the chosen colour is applied.
  item->SetIndexColor(clickIndex, true, false);
  objRef.Reset();
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->ClearFurnitureItem();
}

void UIFurnitureMain::TopClick() {
  if (obj()) NoClick();
}

// The mask switches at once while the panel slides between kPanelHidden and 0. init matters only
// when o is false: it places the panel at its hidden position without a tween, as Init needs
// before the first frame.
void UIFurnitureMain::ShowColorChangePanel(bool o, bool init) {
  SetActive(colorChangePanel_Mask, o);
  if (!colorChangeAnimPanel) return;
  RectTransform& rt = colorChangeAnimPanel->transform();
  if (o) {
    // An unfinished slide must be stopped first, or two tweens would write the same position.
    tweens::KillTweensOf(colorChangeAnimPanel);
    rt.anchoredPosition.y = kPanelHidden;
    tweens::AnchorPos(rt, {rt.anchoredPosition.x, 0}, kSlide);
  } else if (init) {
    rt.anchoredPosition.y = kPanelHidden;
  } else {
    tweens::KillTweensOf(colorChangeAnimPanel);
    // Starts from the current height, so a panel closed halfway through opening turns back without
    // a jump.
    tweens::AnchorPos(rt, {rt.anchoredPosition.x, kPanelHidden}, kSlide);
  }
}

void UIFurnitureMain::ShowFinishBt(bool o) {
  SetActive(text ? text->gameObject() : nullptr, !o);
  SetActive(finishBt, o);
  SetActive(redecorateBt, false);
}

void UIFurnitureMain::ShowRedecorateBt() {
  SetActive(text ? text->gameObject() : nullptr, false);
  ShowColorChangePanel(false, false);
  SetActive(finishBt, false);
  SetActive(redecorateBt, true);
}

void UIFurnitureMain::RefreshUI(int) {
  SetActive(redecorateBt, false);
  SetActive(text ? text->gameObject() : nullptr, true);
}

void UIFurnitureMain::RefreshPalette() {
  GamePrefs& prefs = GamePrefs::Instance();
  if (paletteText) paletteText->SetText(std::to_string(prefs.PaletteCount()));
  if (goodText) goodText->SetText(IntText(prefs.GoodsCount()));
}

void UIFurnitureMain::FinishClick() {
  FurnitureMgr* mgr = FurnitureMgr::Instance();
  if (!mgr) return;
  // The room is read and handed over before NextRoom is called, so the photo and caption belong to
  // the room just finished.
  UIFinish::Open(mgr->GetRoom());
  mgr->NextRoom();
  SetActive(finishBt, false);
  SetActive(album, true);
  GamePrefs::Instance().SetPD_IsFinish(true);
}

// An open choice is cancelled first, so an unconfirmed colour is taken back before the manager's
// Exit and the closing of the view.
void UIFurnitureMain::Leave() {
  TopClick();
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->Exit();
  Close();
}

// Flies photo to the album button and destroys it there; the caller gives it up. The new parent is
// set first, and scale, angle and position are then written under that parent.
void UIFurnitureMain::PhotoFlyAnim(GameObject* photo, float angle, Vec2 position) {
  if (!photo) return;
  if (pool) photo->SetParent(pool, false);
  RectTransform& rt = photo->transform();
  rt.localScale = {1, 1};
  rt.localRotation = angle;
  rt.SetPosition(position);
  // Without an album button the photo shrinks where it stands.
  const Vec2 to = album ? album->transform().position() : position;
  tweens::Move(rt, to, 1.f)->SetEase(Ease::InCubic);
  // Move and scale both last one second, so the end of the scaling is also the end of the flight.
  // The Ref covers a photo destroyed earlier, for instance together with its parent.
  tweens::Scale(rt, 0.f, 1.f)->SetEase(Ease::Linear).OnComplete([id = Ref<GameObject>(photo)] {
    if (GameObject* o = id.Get()) GameObject::Destroy(o);
  });
}

void UIFurnitureMain::TestColorAll() {
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->SetAllColor(10);
}
void UIFurnitureMain::TestAddPalettes() {
  GamePrefs::Instance().SetPaletteCount(GamePrefs::Instance().PaletteCount() + 10);
  RefreshPalette();
}
void UIFurnitureMain::TestPhoto() {
  ScreenshotMgr* s = ScreenshotMgr::Instance();
  FurnitureMgr* mgr = FurnitureMgr::Instance();
  if (!s || !mgr) return;
  s->Finish_Test(mgr->GetRoom());
  if (auto photo = s->GetCameraTex(s->rect)) GamePrefs::SavePng(*photo, mgr->GetRoom(), "Test");
}
void UIFurnitureMain::TestAddGoods() {
  GamePrefs::Instance().SetGoodsCount(GamePrefs::Instance().GoodsCount() + 5000);
  RefreshPalette();
}

// ---- UIGetMorePalette

void UIGetMorePalette::Init() {
  Bind(*this, "Panel/CloseBt", [this] { Close(); });
  Bind(*this, "Panel/Layou/GoodsBt", [this] { GoodsClick(); });
  Bind(*this, "Panel/Layou/AdBt", [this] { AdClick(); });
  goodsBt = Find("Panel/Layou/GoodsBt");
  adBt = Find("Panel/Layou/AdBt");
  // "1" hides the goods button and "2" hides the ad button; another value leaves both visible.
  type = DecorateSystemCfg::GetValue(1);
  SetActive(goodsBt, type != "1");
  SetActive(adBt, type != "2");
  reward = DecorateSystemCfg::GetInt(2, 0);
}

// The price grows with each purchase made with goods. With a base of 100 and a step of 50, two
// earlier purchases give 100 + 50 * 2 = 200.
int UIGetMorePalette::GetNeedGoodsCount() {
  return DecorateSystemCfg::GetInt(3, 100) + DecorateSystemCfg::GetInt(4, 0) * GamePrefs::Instance().GetMorePaletteCount();
}

// Fixes the price for this showing. GoodsClick charges this stored value, so the player pays what
// the button says.
void UIGetMorePalette::OnShow() {
  needGoods = static_cast<float>(GetNeedGoodsCount());
  if (auto* t = Find<ui::Text>("Panel/Layou/GoodsBt/Text")) t->SetText(IntText(needGoods));
  if (auto* t = Find<ui::Text>("Panel/NeedImg/Text")) t->SetText("x" + std::to_string(reward));
}

void UIGetMorePalette::GoodsClick() {
  GamePrefs& prefs = GamePrefs::Instance();
  if (prefs.GoodsCount() >= needGoods) {
    prefs.SetGoodsCount(prefs.GoodsCount() - needGoods);
    prefs.SetPaletteCount(prefs.PaletteCount() + reward);
    // Counted after paying, so the rise applies from the next showing.
    prefs.SetGetMorePaletteCount(prefs.GetMorePaletteCount() + 1);
    Upload("decorate_palette_get", "1", "", "1");
    Close();
    if (UIFurnitureMain* v = MainView()) v->RefreshPalette();
  } else {
    Toast::OpenMsg(LanguageMgr::Instance().GetWord(30002));
  }
}

void UIGetMorePalette::AdClick() {
  // The video's answer can arrive after the dialog is gone. The palette is credited either way,
  // but Close runs only while the root object still exists.
  Ref<GameObject> alive = root();
  common::AppFace::Instance().WatchVideo(
      [this, alive](bool ok) {
        if (!ok) return;
        GamePrefs& prefs = GamePrefs::Instance();
        prefs.SetPaletteCount(prefs.PaletteCount() + 1);
        Upload("decorate_palette_get", "2", "", "1");
        if (alive) Close();
        if (UIFurnitureMain* v = MainView()) v->RefreshPalette();
      },
      "GetMorePalette");
}

// ---- UIRedecorateThisRoom

void UIRedecorateThisRoom::Init() {
  Bind(*this, "Panel/CloseBt", [this] { Close(); });
  Bind(*this, "Panel/RedecorateBt", [this] {
    Close();
    if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->ClearScene();
  });
}

// ---- UIFinish

namespace {

// Types the caption by whole code points, since cutting UTF-8 between bytes would show broken
// characters. After 0.8 s one appears every 0.2 s, so the fifth comes at 0.8 + 4 * 0.2 = 1.6 s.
Routine TypeCaption(ui::Text* caption, std::string full) {
  co_await Wait(0.8f);
  std::string shown;
  for (char32_t cp : text::Utf8ToUtf32(full)) {
    text::AppendUtf8(shown, cp);
    caption->SetText(shown);
    co_await Wait(0.2f);
  }
}

}  // namespace

void UIFinish::Open(int id) {
  UIMgr* ui = UIMgr::Instance();
  if (!ui) return;
  if (UIFinish* v = ui->GetView<UIFinish>()) {
    // Must be set before the view opens, because OnShow picks photo and caption by it.
    v->roomId = id;
    v->BaseView::Open();
  }
}

void UIFinish::Init() {
  photoImg = Find("Panel/PhotoFrame/Photo");
  Bind(*this, "Panel/TapBt", [this] { TapClick(); });
}

void UIFinish::OnShow() {
  if (ScreenshotMgr* s = ScreenshotMgr::Instance()) {
    auto sprite = s->Finish(roomId);
    if (photoImg)
      if (auto* img = photoImg->GetComponent<ui::Image>()) img->sprite = sprite;
  }
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(kAudioCamera);
  if (auto* caption = Find<ui::Text>("Panel/PhotoFrame/Text")) {
    caption->SetText("");
    // If the screen is shown again during typing, the old routine would keep writing to the same
    // label.
    if (typing_.running()) StopRoutine(typing_);
    // Room names start after key 10100, so room 3 reads key 10103; the album uses the same rule.
    typing_ = StartRoutine(caption->gameObject(), TypeCaption(caption, LanguageMgr::Instance().GetWord(roomId + 10100)));
  }
}

// Builds a copy of the framed photo because this view is about to close. PhotoFlyAnim moves the
// copy to the main screen's pool, where it outlives the frame. Without the frame or the main
// screen the flight is skipped, but the scene is still refreshed and the view closed.
void UIFinish::TapClick() {
  GameObject* frame = Find("Panel/PhotoFrame");
  UIFurnitureMain* main = MainView();
  if (frame && main) {
    // The flying copy: the frame's photo in the frame's place.
    GameObject* copy = GameObject::Create("PhotoFly", frame);
    copy->transform().sizeDelta = frame->transform().sizeDelta;
    auto* bg = copy->AddComponent<ui::Image>();
    if (auto* fi = frame->GetComponent<ui::Image>()) {
      bg->sprite = fi->sprite;
      bg->type = fi->type;
    }
    // Keeps the flying picture from catching taps meant for the buttons below.
    bg->raycastTarget = false;
    if (photoImg) {
      GameObject* p = GameObject::Create("Photo", copy);
      p->transform() = photoImg->transform();
      auto* pi = p->AddComponent<ui::Image>();
      if (auto* src = photoImg->GetComponent<ui::Image>()) pi->sprite = src->sprite;
      pi->raycastTarget = false;
    }
    main->PhotoFlyAnim(copy, frame->transform().localRotation, frame->transform().position());
  }
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->RefreshScene(false);
  Close();
}

// ---- UIAlbum

void UIAlbum::Init() {
  Bind(*this, "Panel/CloseBt", [this] { Close(); });
  photoItemTemplate = Find("Panel/Scr/Layou/PhotoItem");
  SetActive(photoItemTemplate, false);
  scrollRect = Find<ui::ScrollRect>("Panel/Scr");
  if (scrollRect)
    scrollRect->onValueChanged.push_back([this](Vec2 v) {
      if (!restoring_) GamePrefs::Instance().SetUIAlbumScrV(v.y);
    });
}

// Counts only entries whose object still exists, so it can be lower than the size of photoItems.
int UIAlbum::PhotoCount() const {
  return static_cast<int>(std::count_if(photoItems.begin(), photoItems.end(), [](const Ref<GameObject>& r) { return r.Get(); }));
}

namespace {

// Waits 0.1 s before touching the scroll position, giving the new items time to be laid out, and
// stops if the album has gone meanwhile. Later openings return to the saved position. The first
// opening sets position 1 only with more than four photos and a lowest unfinished room from 1 to
// 4.
Routine RestoreScroll(UIAlbum* album, Ref<GameObject> alive, int min) {
  co_await Wait(0.1f);
  if (!alive || !album->scrollRect) co_return;
  GamePrefs& prefs = GamePrefs::Instance();
  if (prefs.UIAlbumOneOpen()) {
    album->scrollRect->SetVerticalNormalizedPosition(prefs.UIAlbumScrV());
    album->scrollRect->StopMovement();
  } else {
    prefs.SetUIAlbumOneOpen(true);
    if (album->PhotoCount() > 4 && min - 1 >= 0 && min - 1 < album->PhotoCount() && min < 5)
      album->scrollRect->SetVerticalNormalizedPosition(1);
  }
}

}  // namespace

void UIAlbum::OnShow() {
  for (auto& r : photoItems)
    if (GameObject* o = r.Get()) GameObject::Destroy(o);
  photoItems.clear();
  // Larger than the limit of 5 in RestoreScroll, so it stands for "no unfinished room with a
  // photo".
  int min = 100;
  GameObject* parent = photoItemTemplate ? photoItemTemplate->parent() : nullptr;
  ScreenshotMgr* shots = ScreenshotMgr::Instance();
  GamePrefs& prefs = GamePrefs::Instance();
  for (int n = 1; n <= FurnitureMgr::roomMaxCount && parent; ++n) {
    auto photo = shots ? shots->GetRoomPng(n) : nullptr;
    // Rooms without a photo get no entry, so a place in the list is not a room number; the button
    // therefore captures n itself.
    if (!photo) continue;
    GameObject* item = Resources::Get().Instantiate(kPhotoItem, parent);
    if (!item) break;
    item->SetActive(true);
    photoItems.emplace_back(item);
    if (auto* b = item->GetComponent<UIButton>()) b->OnClick([this, n](UIButton*) { PhotoClick(n); });
    if (GameObject* p = item->Find("Photo"))
      if (auto* img = p->GetComponent<ui::Image>()) img->sprite = photo;
    if (GameObject* t = item->Find("Text"))
      if (auto* tx = t->GetComponent<ui::Text>()) {
        tx->SetText(LanguageMgr::Instance().GetWord(n + 10100));
        const bool finished = prefs.FurnitureRoomIsFinish(n);
        // Finished rooms get the darker caption, unfinished ones a mid grey.
        const float g = finished ? 0.19f : 0.5f;
        tx->color = Color(g, g, g, 1);
        if (!finished) min = std::min(min, n);
      }
  }
  StartRoutine(root(), RestoreScroll(this, root(), min));
}

void UIAlbum::PhotoClick(int room) {
  // The log counts from zero: room 3 prints "Click 2".
  log::Info("Click " + std::to_string(room - 1));
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->ChangeScene(room);
  Close();
}

}  // namespace tt::decorate
