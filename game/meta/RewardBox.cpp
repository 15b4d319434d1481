/*
 * Manages one treasure box from the moment it leaves the pool until it is opened or revealed. Take
 * resets a pooled box, EnableAnim and EnableAd dress it while it waits, and a click goes to
 * whatever handler the dialog put in OnBoxClick. OpenBox swaps the closed box for an opened one
 * and recycles it, while Lose keeps the box in place and only changes its look. Of these two ends,
 * only opening a tool box changes the player's stock.
 */
#include "game/meta/RewardBox.h"

#include <cmath>

#include "common/audio/AudioMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"

namespace tt {
namespace {

constexpr const char* kGameAtlas = "UI/Atlas/Game";
constexpr const char* kBoxAtlas = "UI/Atlas/RewardBox";

const char* ToolSprite(ToolType t) {
  switch (t) {
    case ToolType::Undo: return "tips_icon_undo";
    case ToolType::Reset: return "tips_icon_reset";
    case ToolType::Match: return "tips_icon_tips";
  }
  return "tips_icon_undo";
}

// A sprite that cannot be loaded leaves the image as it was.
void SetSprite(ui::Image* img, const char* atlas, const char* name) {
  if (!img) return;
  if (auto sp = ResMgr::Instance().LoadSpriteWithAtlas(atlas, name)) img->sprite = sp;
}

void PlaySound(int id) {
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(id);
}

}  // namespace

const char* StarRewardTypeName(StarRewardType t) {
  switch (t) {
    case StarRewardType::Coin: return "Coin";
    case StarRewardType::Undo: return "Undo";
    case StarRewardType::Reset: return "Reset";
    case StarRewardType::Match: return "Match";
  }
  return "";
}

// Pooled boxes may carry traces of their last use, so the scale, handler, lost mark, sprite and
// animation are all set back here. Returns null when the box cannot be built, which callers must
// check.
RewardBox* RewardBox::Take(GameObject* parent) {
  GameObject* o = ResMgr::Instance().GetObjectFromPool(kBoxClose, parent);
  if (!o) {
    log::Error(std::string("RewardBox: ") + kBoxClose + " cannot be built");
    return nullptr;
  }
  o->transform().localScale = {1, 1};
  auto* box = o->GetOrAddComponent<RewardBox>();
  box->Wake();
  box->OnBoxClick = nullptr;
  box->lost_ = false;
  box->lastShakeTime_ = -1;
  SetSprite(o->GetComponent<ui::Image>(), kBoxAtlas, "box_close");
  if (GameObject* f = o->Find("float")) f->SetActive(false);
  box->EnableAnim(false);
  box->EnableAd(false);
  return box;
}

// With a threshold of 80 the draws 81 to 99 give two tools, 19 chances in 100; with 90 it is 9 in
// 100.
int RewardBox::DrawAmount(int threshold) { return Random::Range(0, 100) > threshold ? 2 : 1; }

int RewardBox::ToolAmount() {
  if (LevelModel::Instance().GetTotalPlayedLevelCount() < 5) return 1;
  return DrawAmount(80);
}

std::string RewardBox::Plus(float value) {
  // Values within 0.005 of a whole number print without decimals, so 12.003 becomes "+12".
  if (std::fabs(value - std::round(value)) < 0.005f) return "+" + std::to_string(static_cast<long long>(std::lround(value)));
  // Two decimals, then trailing zeros go: 0.5 is formatted as "0.50" and ends as "+0.5".
  std::string s = text::Format("{0:f2}", value);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return "+" + s;
}

// Take calls this for each use of a pooled box, but the lookups and the click hookup are needed
// once per component, which woken_ ensures.
void RewardBox::Wake() {
  if (woken_) return;
  woken_ = true;
  GameObject* o = gameObject();
  if (auto* b = o->GetComponent<UIButton>()) {
    Ref<RewardBox> self(this);
    b->OnClick([self](UIButton*) {
      RewardBox* box = self.Get();
      if (box && box->OnBoxClick) {
        auto click = box->OnBoxClick;  // the handler may replace it
        click(box);
      }
    });
  }
  anim = o->GetComponent<ui::Animator>();
  ad_icon = o->Find("ad_icon");
  if (GameObject* f = o->Find("float")) {
    img_float = f->GetComponent<ui::Image>();
    if (GameObject* v = f->Find("value")) lb_value = v->GetComponent<ui::Text>();
  }
}

void RewardBox::EnableAnim(bool on) {
  ui::Animator* a = anim.Get();
  if (!a) return;
  a->SetEnabled(on);
  // Switching on a box that already plays does not restart its animation.
  if (on && !a->IsPlaying()) a->Play("shake");
  if (!on) {
    a->Stop();
    // Stopping in mid-shake could leave the box tilted, so it is set upright again.
    transform().localRotation = 0;
  }
  lastShakeTime_ = -1;
}

void RewardBox::EnableAd(bool on) {
  if (GameObject* g = ad_icon.Get()) g->SetActive(on);
}

bool RewardBox::AdShown() const {
  GameObject* g = ad_icon.Get();
  return g && g->activeSelf();
}

bool RewardBox::AnimOn() const {
  ui::Animator* a = anim.Get();
  return a && a->enabled();
}

void RewardBox::Shake() { PlaySound(kShakeSound); }

void RewardBox::Update() {
  // The rattle goes with each turn of the shake loop.
  ui::Animator* a = anim.Get();
  if (!a || !a->enabled() || !a->IsPlaying() || a->currentState() != "shake") return;
  const float t = a->stateTime();
  // A state time lower than the last one means the loop has started over: 0.9 followed by 0.1
  // rattles. The value -1 stands for no frame seen yet, so the first frame rattles too.
  if (lastShakeTime_ < 0 || t < lastShakeTime_) Shake();
  lastShakeTime_ = t;
}

GameObject* RewardBox::OpenToolBox(ToolType type, int amount) {
  return OpenBox(BoxType::Tool, text::Format("+{0}", amount), type, amount);
}

// The tool type and the amount 0 are fillers here; OpenBox looks at them only for a tool box.
GameObject* RewardBox::OpenCashBox(float value) { return OpenBox(BoxType::Cash, Plus(value), ToolType::Undo, 0); }

GameObject* RewardBox::OpenCoinBox(const std::string& text) { return OpenBox(BoxType::Coin, text, ToolType::Undo, 0); }

// Position and sibling index are read from the closed box, so it is recycled last. After that it
// belongs to the pool again, and callers take it off their lists before opening it. Returns null
// when the opened box cannot be built, but the closed one is recycled all the same.
GameObject* RewardBox::OpenBox(const char* boxType, const std::string& text, ToolType type, int amount) {
  PlaySound(kOpenSound);
  GameObject* closed = gameObject();
  GameObject* parent = closed->parent();
  const bool tool = std::string_view(boxType) == BoxType::Tool;
  // The tools are granted before anything can fail to show them.
  if (tool && amount > 0) {
    GameModel& gm = GameModel::Instance();
    gm.SetToolCount(type, gm.GetToolCount(type) + amount);
  }
  GameObject* opened = ResMgr::Instance().GetObjectFromPool(boxType, parent);
  if (opened) {
    opened->transform().localScale = {1, 1};
    opened->transform().anchoredPosition = closed->transform().anchoredPosition;
    if (GameObject* f = opened->Find("float")) {
      if (tool) SetSprite(f->GetComponent<ui::Image>(), kGameAtlas, ToolSprite(type));
      if (GameObject* v = f->Find("value"))
        if (auto* t = v->GetComponent<ui::Text>()) t->SetText(text);
    }
    if (auto* a = opened->GetComponent<ui::Animator>()) a->Play("open");
    opened->SetSiblingIndex(closed->GetSiblingIndex());
  } else {
    log::Error(std::string("RewardBox: ") + boxType + " cannot be built");
  }
  EnableAnim(false);
  OnBoxClick = nullptr;
  ResMgr::Instance().RecycleObject(closed);
  return opened;
}

// The amount is drawn only to be displayed; no tool count changes.
void RewardBox::ShowToolBox(ToolType type) { Lose(BoxType::Tool, text::Format("+{0}", ToolAmount()), type); }

void RewardBox::ShowCashOrCoinBox(const char* boxType, const std::string& text) { Lose(boxType, text, ToolType::Undo); }

void RewardBox::Lose(const char* boxType, const std::string& text, ToolType type) {
  // Compared as text, so the kind does not depend on which pointer the caller passes.
  const std::string_view kind = boxType;
  const char* sprite = kind == BoxType::Tool ? ToolSprite(type) : kind == BoxType::Cash ? "tips_icon_cash" : "tips_icon_coinheap";
  SetSprite(img_float.Get(), kGameAtlas, sprite);
  if (ui::Text* t = lb_value.Get()) t->SetText(text);
  SetSprite(gameObject()->GetComponent<ui::Image>(), kBoxAtlas, "box_lose");
  EnableAd(false);
  OnBoxClick = nullptr;
  // Unlike an opened box, this one stays in its dialog's list; the mark lets the dialog refuse
  // further clicks on it.
  lost_ = true;
  if (ui::Animator* a = anim.Get()) {
    a->SetEnabled(true);
    a->Play("lose");
  }
}

}  // namespace tt
