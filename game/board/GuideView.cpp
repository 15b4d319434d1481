/*
 * Runs one tutorial step at a time over another view: it raises the object to tap above its own
 * layer with a sorting canvas and points a finger at it. Show drops steps that may not be shown
 * and hands the game screen to OpenWithIndex; once the view opens, OnShow switches on the step's
 * panel and DisplayPhase sets the step up. The tile step advances on GameProgress notices, while
 * the tool and chest steps borrow a button's onClick until it is tapped. OnClose takes back lifts,
 * borrowed actions and tweens, and marks the step as shown.
 */
#include "game/board/GuideView.h"

#include "common/config/ConfigMgr.h"
#include "common/notice/NoticeCenter.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/board/GameControl.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "game/meta/UserModel.h"
#include "engine/text/Format.h"

#include <algorithm>

namespace tt {

// ---- GuideBaseView

void GuideBaseView::Open(IView* parent) {
  m_context = parent;
  BaseView::Open();
}

// The search starts at the root's parent, so a canvas on the root itself is not taken; without one
// above, the Guide type's order is used.
void GuideBaseView::TakeCanvasLayer() {
  GameObject* r = root();
  GameObject* above = r ? r->parent() : nullptr;
  ui::Canvas* c = above ? above->GetComponentInParent<ui::Canvas>() : nullptr;
  m_canvasLayer = c ? c->sortingOrder : UIMgr::SortingOrder(EViewType::Guide);
}

GameObject* GuideBaseView::FindInContext(const std::string& path) const {
  GameObject* r = m_context ? m_context->root() : nullptr;
  return r ? r->Find(path) : nullptr;
}

bool GuideBaseView::IsLifted(const GameObject* obj) const {
  for (const Lifted& l : m_lifted)
    if (l.obj.Get() == obj) return true;
  return false;
}

// Saves the object's sorting state before overriding it, for RemoveCanvasComponent to put back. An
// object already lifted is skipped, since a second save would record the raised values as its own.
void GuideBaseView::AddCanvasComponent(GameObject* obj) {
  if (!obj) return;
  for (Lifted& l : m_lifted)
    if (l.obj.Get() == obj) return;
  Lifted l;
  l.obj = obj;
  ui::Canvas* c = obj->GetComponent<ui::Canvas>();
  l.added = c == nullptr;
  if (c) {
    l.overrideSorting = c->overrideSorting;
    l.sortingOrder = c->sortingOrder;
  } else {
    c = obj->AddComponent<ui::Canvas>();
  }
  c->overrideSorting = true;
  // With this view at 500, the object goes to 501 and the pointers set up in Init stay above it at
  // 502.
  c->sortingOrder = m_canvasLayer + 1;
  l.canvas = c;
  if (auto* g = obj->GetComponent<ui::Graphic>()) l.raycastTarget = g->raycastTarget;
  m_lifted.push_back(std::move(l));
}

// Call it after AddCanvasComponent, which stores the old raycastTarget; the other way round, the
// true set here would be stored and later restored.
void GuideBaseView::AddRaycaster(GameObject* obj) {
  if (!obj) return;
  if (auto* g = obj->GetComponent<ui::Graphic>()) g->raycastTarget = true;
}

void GuideBaseView::RemoveCanvasComponent(GameObject* obj) {
  for (auto it = m_lifted.begin(); it != m_lifted.end(); ++it) {
    if (it->obj.Get() != obj) continue;
    if (obj)
      if (auto* g = obj->GetComponent<ui::Graphic>()) g->raycastTarget = it->raycastTarget;
    if (ui::Canvas* c = it->canvas.Get()) {
      if (it->added) {
        // Off at once: the removal itself only happens at the end of the frame.
        c->overrideSorting = false;
        c->SetEnabled(false);
        GameObject::Destroy(c);
      } else {
        c->overrideSorting = it->overrideSorting;
        c->sortingOrder = it->sortingOrder;
      }
    }
    m_lifted.erase(it);
    return;
  }
}

void GuideBaseView::LowerAll() {
  while (!m_lifted.empty()) {
    GameObject* o = m_lifted.back().obj.Get();
    if (o) {
      RemoveCanvasComponent(o);
    } else {
      m_lifted.pop_back();  // the object is gone, and its layer with it
    }
  }
}

// ---- GuideView

namespace {

constexpr std::array<const char*, GuideView::phaseCount> kPhasePaths{
    "Panel/Phase1", "Panel/Phase2", "Panel/Phase3", "Panel/Phase4", "Panel/Phase5", "Phase6"};
constexpr std::array<const char*, 5> kPhaseTexts{"guide_match_tiles", "guide_tool_a", "guide_tool_b", "guide_tool_c",
                                                 "guide_gift"};
constexpr int kTileStep = 0;
constexpr int kChestStep = 4;
constexpr int kRedeemStep = 5;
constexpr const char* kGameScreen = "GameView";

}  // namespace

GuideView* GuideView::OpenGuide() {
  UIMgr* mgr = UIMgr::Current();
  auto* g = mgr ? dynamic_cast<GuideView*>(mgr->FindView(ViewName)) : nullptr;
  return g && g->isOpen() ? g : nullptr;
}

// The redeem step is refused because its context is another view; it has to come through
// OpenWithIndex with that view as parent.
void GuideView::Show(int index) {
  UIMgr* mgr = UIMgr::Instance();
  if (!mgr) return;
  if (index == kRedeemStep) {
    log::Warning("GuideView: the cash step explains the balance dialog, not the game screen");
    return;
  }
  if (!PlayerPrefsMgr::Instance().CanShowGuide(index)) return;  // no view made for a step done long ago
  // Steps 0 to 4 explain the game screen; it is found by name, so the guide needs
  // nothing of the screen but its layout.
  if (GuideView* g = mgr->GetView<GuideView>()) g->OpenWithIndex(index, mgr->FindView(kGameScreen));
}

void GuideView::OpenWithIndex(int index, IView* parent) {
  if (index < 0 || index >= phaseCount) {
    log::Warning("GuideView: no tutorial step " + std::to_string(index));
    return;
  }
  if (m_open) return;  // one step at a time; the game screen asks again at every tap on 1-2
  if (!PlayerPrefsMgr::Instance().CanShowGuide(index)) return;
  if (!parent || !parent->root()) {
    log::Warning("GuideView: step " + std::to_string(index) + " has no view to explain");
    return;
  }
  // Set before opening, since OnShow reads it to choose the panel. The checks above come first, so
  // a refused call leaves a running step's index untouched.
  m_index = index;
  GuideBaseView::Open(parent);
}

GameObject* GuideView::phase(int i) const {
  return i >= 0 && i < phaseCount ? m_phases[static_cast<std::size_t>(i)].Get() : nullptr;
}

// TakeCanvasLayer has to run first, as the pointers' orders below are computed from m_canvasLayer.
void GuideView::Init() {
  TakeCanvasLayer();
  m_mask = Find("Mask");
  for (int i = 0; i < phaseCount; ++i) {
    auto k = static_cast<std::size_t>(i);
    m_phases[k] = Find(kPhasePaths[k]);
    GameObject* p = m_phases[k].Get();
    GameObject* pointer = p ? p->Find("Image") : nullptr;
    m_pointers[k] = pointer;
    if (pointer) {
      // Above whatever the step lifts, which sits one above this view.
      auto* c = pointer->GetOrAddComponent<ui::Canvas>();
      c->overrideSorting = true;
      c->sortingOrder = m_canvasLayer + 2;
    }
  }
  m_finger1 = m_pointers[0].Get();
  if (UIButton* b = Find<UIButton>("Phase6")) b->OnClick([this](UIButton*) { OnRedeemTap(); });
  // OnRedeemTap's tweens move and resize the frame and move the finger, so their layout values are
  // kept for ShowRedeem to start from again.
  if (GameObject* p = m_phases[kRedeemStep].Get()) {
    if (GameObject* t = p->Find("Target")) m_redeemFrame = {t->transform().anchoredPosition, t->transform().sizeDelta};
    if (GameObject* f = p->Find("Image")) m_redeemFinger = f->transform().anchoredPosition;
  }
}

void GuideView::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  for (std::size_t i = 0; i < kPhaseTexts.size(); ++i) {
    GameObject* p = m_phases[i].Get();
    GameObject* t = p ? p->Find("Text") : nullptr;
    if (auto* text = t ? t->GetComponent<ui::Text>() : nullptr) text->SetText(cfg.GetMessage(kPhaseTexts[i]));
  }
}

void GuideView::OnShow() {
  // Set before DisplayPhase, which closes the guide when the step's object is missing; OnClose
  // does nothing while this is false.
  m_open = true;
  for (int i = 0; i < phaseCount; ++i)
    if (GameObject* p = phase(i)) p->SetActive(i == m_index);
  if (!m_registered) {
    NoticeCenter::Instance().Register(ENotice::GameProgress, NoticeHandler::Of(this, &GuideView::OnNotice));
    m_registered = true;
  }
  if (GameObject* m = m_mask.Get()) m->SetActive(m_index != kRedeemStep);
  DisplayPhase(m_index, true);
}

void GuideView::SetPhase(int index) {
  m_index = index;
  for (int i = 0; i < phaseCount; ++i)
    if (GameObject* p = phase(i)) p->SetActive(i == index);
}

void GuideView::DisplayPhase(int index, bool show) {
  if (!show) {
    if (GameObject* p = phase(index)) p->SetActive(false);
    return;
  }
  switch (index) {
    case kTileStep: {
      m_count = 0;
      GameObject* box = GameControl::Instance().BoxLayer.Get();
      m_trayParent = box ? box->parent() : nullptr;
      AddCanvasComponent(m_trayParent.Get());
      // ShowTile shrinks the finger to nothing after the last tile, so a step shown again needs
      // its scale back.
      if (GameObject* f = m_finger1.Get()) f->transform().localScale = {1, 1};
      ShowTile(0);
      break;
    }
    case 1:
    case 2:
    case 3: ShowTool(index); break;
    case kChestStep: ShowChest(); break;
    case kRedeemStep: ShowRedeem(); break;
    default: break;
  }
}

// Two lookups: t picks an entry of tileIndexes, and that entry is a position in TileLists[1]. If
// tileIndexes[1] were 4, step tile 1 would be the fifth tile of that list. Anything out of range
// gives null.
GameObject* GuideView::StepTile(int t) const {
  if (t < 0 || t >= static_cast<int>(tileIndexes.size())) return nullptr;
  auto& list = LevelControl::Instance().TileLists[1];
  auto pos = static_cast<std::size_t>(tileIndexes[static_cast<std::size_t>(t)]);
  Tile* tile = pos < list.size() ? list[pos] : nullptr;
  return tile ? tile->gameObject() : nullptr;
}

// tileIndex equals the number of taps so far: 0 lifts the first tile, 1 lowers it and lifts the
// second. Past the last tile the finger is hidden, but the tray stays lifted and the step open
// until a match.
void GuideView::ShowTile(int tileIndex) {
  if (tileIndex > 0) RemoveCanvasComponent(StepTile(tileIndex - 1));
  if (tileIndex >= static_cast<int>(tileIndexes.size())) {
    if (m_slide) m_slide->Kill();
    if (GameObject* f = m_finger1.Get()) f->transform().localScale = {0, 0};
    m_pointTarget.Reset();
    return;
  }
  GameObject* tile = StepTile(tileIndex);
  if (!tile) {
    log::Warning("GuideView: the tutorial tile " + std::to_string(tileIndex) + " is not on the board");
    Close();
    return;
  }
  AddCanvasComponent(tile);
  AddRaycaster(tile);
  PointAt(kTileStep, tile, tileIndex > 0);
}

// phaseIndex must be a valid step, as it indexes m_pointers directly. The pointer goes
// kPointerLift beyond half the target's height from its centre: a target centred at y 300 and 80
// high gives 340 plus the lift. A running slide is killed first so it cannot pull the pointer
// elsewhere.
void GuideView::PointAt(int phaseIndex, GameObject* target, bool slide) {
  GameObject* pointer = m_pointers[static_cast<std::size_t>(phaseIndex)].Get();
  m_pointTarget = target;
  if (!pointer || !target) return;
  Rect r = target->transform().worldRect();
  Vec2 to{r.center().x, r.center().y + r.h / 2 + kPointerLift};
  if (m_slide) m_slide->Kill();
  m_slide.reset();
  if (slide) m_slide = tweens::Move(pointer->transform(), to, kSlide);
  else pointer->transform().SetPosition(to);
}

// Steps 1 to 3 map to entries 0 to 2 of toolBtn and to the ToolType of the same value, so step 2
// uses toolBtn[1] and tool 1; the two orders must agree.
void GuideView::ShowTool(int index) {
  const std::string name = toolBtn[static_cast<std::size_t>(index - 1)];
  GameObject* btnObj = FindInContext("Panel/Bottom/" + name);
  UIButton* button = btnObj ? btnObj->GetComponent<UIButton>() : nullptr;
  if (!button) {
    log::Warning("GuideView: the game screen has no button " + name);
    Close();
    return;
  }
  Ref<GameObject> blank = FindInContext("Blank");
  m_button = button;
  m_buttonAction = button->onClick;
  AddCanvasComponent(btnObj);
  AddRaycaster(btnObj);
  PointAt(index, btnObj, false);
  const auto tool = static_cast<ToolType>(index - 1);
  // For this one tap the tool is used directly, bypassing the button's own action. The blocker
  // goes up before UseTool, so a notice sent during the call can still lift it.
  button->onClick = [this, blank, tool](UIButton* b) {
    // The notice that ends the tool's effect lifts the blocker, as after a paid use.
    if (GameObject* bl = blank.Get()) bl->transform().localScale = {1, 1};
    if (!GameControl::Instance().UseTool(tool))
      if (GameObject* bl = blank.Get()) bl->transform().localScale = {0, 0};
    RemoveCanvasComponent(b->gameObject());
    b->onClick = m_buttonAction;
    m_button.Reset();
    Close();
  };
}

void GuideView::ShowChest() {
  GameObject* btnObj = FindInContext("Panel/Top/reward/btn_chest");
  UIButton* button = btnObj ? btnObj->GetComponent<UIButton>() : nullptr;
  if (!button) {
    log::Warning("GuideView: the game screen has no chest button");
    Close();
    return;
  }
  // The glow is optional art: without it the button alone is lifted.
  if (GameObject* glow = FindInContext("Panel/Top/reward/baoxianglizi")) {
    // The glow is raised one higher than the button, so its old state is kept in members of its
    // own instead of m_lifted, whose entries go to one above the view.
    ui::Canvas* c = glow->GetComponent<ui::Canvas>();
    m_glowAdded = c == nullptr;
    if (c) {
      m_glowOverride = c->overrideSorting;
      m_glowOrder = c->sortingOrder;
    } else {
      c = glow->AddComponent<ui::Canvas>();
    }
    c->overrideSorting = true;
    c->sortingOrder = m_canvasLayer + 2;
    m_glow = c;
  }
  m_button = button;
  m_buttonAction = button->onClick;
  AddCanvasComponent(btnObj);
  AddRaycaster(btnObj);
  PointAt(kChestStep, btnObj, false);
  button->onClick = [this](UIButton* b) {
    // A local copy is needed: OnClose clears m_buttonAction and, for this step, has the view
    // deleted, so the action run after Close must not depend on members.
    auto own = m_buttonAction;
    // The overlay goes first: the chest's own action opens a dialog below this layer.
    RemoveCanvasComponent(b->gameObject());
    b->onClick = own;
    m_button.Reset();
    Close();
    if (own) own(b);
  };
}

void GuideView::ShowRedeem() {
  GameObject* step = phase(kRedeemStep);
  if (!step) {
    Close();
    return;
  }
  m_redeemTaps = 0;
  GameObject* frame = step->Find("Target");
  GameObject* finger = m_pointers[kRedeemStep].Get();
  if (frame) {
    frame->transform().anchoredPosition = m_redeemFrame.first;
    frame->transform().sizeDelta = m_redeemFrame.second;
  }
  if (finger) finger->transform().anchoredPosition = m_redeemFinger;
  if (GameObject* t = step->Find("Text"))
    if (auto* text = t->GetComponent<ui::Text>()) text->SetText(ConfigMgr::Instance().GetMessage("guide_cash_get"));
  // The balance dialog draws above the tutorial's own layer: the step is drawn above the
  // dialog, and its pointer above the step.
  GameObject* ctx = m_context ? m_context->root() : nullptr;
  ui::Canvas* ctxCanvas = ctx ? ctx->GetComponentInParent<ui::Canvas>() : nullptr;
  // With the dialog at 700 and this view at 500, the step is drawn at 701 and its pointer at 702;
  // a context without a canvas counts as 0, which leaves 501 and 502.
  const int over = std::max(ctxCanvas ? ctxCanvas->sortingOrder : 0, m_canvasLayer);
  auto* c = step->GetOrAddComponent<ui::Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = over + 1;
  if (finger)
    if (auto* fc = finger->GetComponent<ui::Canvas>()) fc->sortingOrder = over + 2;
  m_pointTarget = step;
}

// The first tap swaps the text and slides the frame and finger to their second place; the second
// tap closes the step. ShowRedeem resets the count.
void GuideView::OnRedeemTap() {
  if (!m_open || m_index != kRedeemStep) return;
  if (++m_redeemTaps >= 2) {
    Close();
    return;
  }
  GameObject* step = phase(kRedeemStep);
  if (!step) return;
  UserModel& user = UserModel::Instance();
  if (GameObject* t = step->Find("Text"))
    if (auto* text = t->GetComponent<ui::Text>())
      text->SetText(ConfigMgr::Instance().GetMessageFormat(
          "guide_cash_redeem", text::Format("{0}{1}", user.Currency, user.CurrencyRate * 100)));
  if (m_slide) m_slide->Kill();
  m_slide.reset();
  if (GameObject* frame = step->Find("Target")) {
    RectTransform& rt = frame->transform();
    m_redeemTweens.push_back(tweens::AnchorPos(rt, {rt.anchoredPosition.x, kRedeemFrameY}, kSlide));
    Ref<GameObject> f(frame);
    m_redeemTweens.push_back(tweens::To(
        frame, [f] { return f ? f->transform().sizeDelta : Vec2{}; },
        [f](Vec2 s) {
          if (GameObject* g = f.Get()) g->transform().sizeDelta = s;
        },
        kRedeemFrameSize, kSlide));
  }
  if (GameObject* finger = m_pointers[kRedeemStep].Get()) {
    RectTransform& rt = finger->transform();
    m_redeemTweens.push_back(tweens::AnchorPos(rt, {rt.anchoredPosition.x, kRedeemFingerY}, kSlide));
  }
}

// Serves only the tile step. The payload does not say which tile was clicked, so every TileClick
// counts until the tiles run out, while a match closes the step at any count.
void GuideView::OnNotice(ENotice, const std::any& payload) {
  if (!m_open || m_index != kTileStep) return;
  const GameProgress* p = std::any_cast<GameProgress>(&payload);
  if (!p) return;
  if (*p == GameProgress::TileClick) {
    if (m_count >= static_cast<int>(tileIndexes.size())) return;
    ++m_count;
    ShowTile(m_count);
  } else if (*p == GameProgress::Match) {
    Close();
  }
}

// A second close returns early, so a step is restored and marked once per opening.
void GuideView::OnClose() {
  if (!m_open) return;
  m_open = false;
  const int step = m_index;
  if (m_slide) m_slide->Kill();
  m_slide.reset();
  // Whatever is still lifted (a step cut short) goes back below, and a borrowed button
  // gets its own action back.
  if (UIButton* b = m_button.Get()) b->onClick = m_buttonAction;
  m_button.Reset();
  m_buttonAction = nullptr;
  if (ui::Canvas* c = m_glow.Get()) {
    if (m_glowAdded) {
      c->overrideSorting = false;
      GameObject::Destroy(c);
    } else {
      c->overrideSorting = m_glowOverride;
      c->sortingOrder = m_glowOrder;
    }
  }
  m_glow.Reset();
  for (TweenPtr& t : m_redeemTweens)
    if (t) t->Kill();
  m_redeemTweens.clear();
  // The canvas ShowRedeem uses stays on the step; dropping its override returns the step to its
  // parent's sorting.
  if (step == kRedeemStep)
    if (GameObject* p = phase(kRedeemStep))
      if (auto* c = p->GetComponent<ui::Canvas>()) c->overrideSorting = false;
  LowerAll();
  m_trayParent.Reset();
  PlayerPrefsMgr::Instance().SetGuideShowed(step);
  if (m_registered) {
    NoticeCenter::Instance().Remove(ENotice::GameProgress, NoticeHandler::Of(this, &GuideView::OnNotice));
    m_registered = false;
  }
  // No game-screen step follows the chest.
  if (step == kChestStep)
    if (UIMgr* mgr = UIMgr::Current()) mgr->DelView<GuideView>();
}

}  // namespace tt
