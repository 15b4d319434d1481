/*
 * Plays a timed celebration: star effects light in turn, the amount counts up one step per star,
 * and the redeem button then keeps pulsing. OnShow stops what an earlier showing left running,
 * resets the widgets and starts the routine. The routine collects its tweens in a shared list, so
 * StopAnim can end routine and tweens together, on a new showing as well as on closing.
 */
#include "game/cash/BalanceCompleteDialog.h"

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIButton.h"
#include "engine/text/Format.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/board/LevelChoice.h"
#include "game/cash/CashHost.h"

namespace tt {
namespace {

constexpr float kPulse = 0.25f;
// Growing and shrinking take 2 * 0.25 = 0.5 s, the same as wait, so a pulse ends together with its
// count.
constexpr float kPulseScale = 1.5f;

}  // namespace

std::string BalanceCompleteDialog::AmountText(float value) { return "$ " + text::Format("{0:f2}", value); }

void BalanceCompleteDialog::Init() {
  for (int i = 0; i < 3; ++i) {
    auto k = static_cast<std::size_t>(i);
    m_stars[k] = Find(text::Format("Panel/Stars/star{0}", i + 1));
    m_effects[k] = Find(text::Format("Panel/Star{0}", i + 1));
  }
  m_redeem = Find("Panel/btn_redeem");
  m_money = Find<ui::Text>("Panel/money_bg/cash/money");
  m_moneyFx = Find("Panel/money");
  if (auto* b = Find<UIButton>("Panel/btn_redeem"))
    b->OnClick([](UIButton*) { Provider<ICashHost>::Get().OpenCheckView(); });
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { OnClickClose(); });
}

void BalanceCompleteDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title")) t->SetText(cfg.GetMessage("balance"));
  if (auto* t = Find<ui::Text>("Panel/btn_redeem/Text")) t->SetText(cfg.GetMessage("redeem"));
}

void BalanceCompleteDialog::OnShow() {
  // Comes first, or a second showing would have two routines working on the same widgets. A tween
  // stopped midway can leave a scale between its ends, hence the resets to 1.
  StopAnim();
  if (ui::Text* t = m_money.Get()) {
    t->SetText(AmountText(money[0]));
    t->gameObject()->transform().localScale = {1, 1};
  }
  if (GameObject* m = m_moneyFx.Get()) m->SetActive(true);
  if (GameObject* b = m_redeem.Get()) b->transform().localScale = {1, 1};
  auto normal = ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Complete", "icon_star_normal");
  for (std::size_t i = 0; i < 3; ++i) {
    if (GameObject* fx = m_effects[i].Get()) fx->SetActive(false);
    if (GameObject* s = m_stars[i].Get())
      if (auto* img = s->GetComponent<ui::Image>(); img && normal) img->sprite = normal;
  }
  if (GameObject* r = root()) m_anim = StartRoutine(r, StarsAnim());
}

Routine BalanceCompleteDialog::StarsAnim() {
  // A star takes two waits, so the redeem button starts pulsing after 0.5 + 3 * 1.0 = 3.5 s.
  co_await Wait(wait);
  for (int i = 0; i < 3; ++i) {
    auto k = static_cast<std::size_t>(i);
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayClipById(6 + i);
    GameObject* fx = m_effects[k].Get();
    if (fx) {
      fx->SetAsLastSibling();
      fx->SetActive(true);
    }
    co_await Wait(wait);
    // Looked up again because the object may have gone during the wait.
    if ((fx = m_effects[k].Get())) fx->SetSiblingIndex(kEffectPosition);
    if (ui::Text* t = m_money.Get()) {
      RectTransform& rt = t->gameObject()->transform();
      TweenPtr seq = tweens::Sequence();
      seq->Append(tweens::Scale(rt, kPulseScale, kPulse)).Append(tweens::Scale(rt, 1.f, kPulse));
      seq->SetEase(Ease::Linear);
      m_tweens.push_back(seq);
      Ref<ui::Text> text(t);
      // money has one entry more than there are stars, so k + 1 stays in range: the first star
      // counts from 89.99 to 92.99, the last from 96.99 to 100.00.
      TweenPtr count = tweens::To(
          t->gameObject(), [v = money[k]] { return v; },
          [text](float v) {
            if (ui::Text* tt = text.Get()) tt->SetText(AmountText(v));
          },
          money[k + 1], wait);
      count->SetEase(Ease::Linear);
      m_tweens.push_back(count);
    }
    co_await Wait(wait);
  }
  if (GameObject* m = m_moneyFx.Get()) m->SetActive(true);
  if (GameObject* b = m_redeem.Get()) {
    TweenPtr pulse = tweens::Scale(b->transform(), 1.1f, 0.5f);
    // -1 repeats without end, so this tween must be in m_tweens for StopAnim to kill it.
    pulse->SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    m_tweens.push_back(pulse);
  }
}

void BalanceCompleteDialog::StopAnim() {
  StopRoutine(m_anim);
  for (TweenPtr& t : m_tweens)
    if (t) t->Kill();
  m_tweens.clear();
}

void BalanceCompleteDialog::OnClickClose() {
  Close();
  LevelChoice::Publish(LevelChoice::Kind::Home);
}

void BalanceCompleteDialog::OnClose() { StopAnim(); }

}  // namespace tt
