/*
 * Looks up the decorating mode's words in the host's current language and puts them on text
 * components. Each LanguageText with a valid key registers itself in a shared list when it starts
 * and leaves it when destroyed. ResetAll goes through that list to look every word up again, as
 * needed after a language change.
 */
#include "decorate/LanguageMgr.h"

#include <algorithm>

#include "common/config/ConfigMgr.h"
#include "common/host/AppFace.h"
#include "decorate/DecorateCfg.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"

namespace tt::decorate {

const char* LanguageMgr::ColumnFor(SystemLanguage lang) {
  switch (lang) {
    case SystemLanguage::French: return "fr";
    case SystemLanguage::German: return "de";
    case SystemLanguage::Japanese: return "jp";
    case SystemLanguage::Portuguese: return "pt";
    case SystemLanguage::Russian: return "ru";
    case SystemLanguage::Spanish: return "es";
    case SystemLanguage::Thai: return "th";
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return "tw";
    default: return "en";
  }
}

// An unknown key gives an empty string, not the English word.
std::string LanguageMgr::GetWord(int key) {
  const DecorateLanguageCfg* c = ConfigMgr::Instance().GetConfig<DecorateLanguageCfg>(key);
  if (!c) return {};
  const std::string_view col = ColumnFor(common::AppFace::Instance().GetLanguage());
  // Each column ColumnFor can return needs a line here; one added only there would come out as
  // English.
  if (col == "fr") return c->fr;
  if (col == "de") return c->de;
  if (col == "jp") return c->jp;
  if (col == "pt") return c->pt;
  if (col == "ru") return c->ru;
  if (col == "es") return c->es;
  if (col == "th") return c->th;
  if (col == "tw") return c->tw;
  return c->en;
}

std::vector<LanguageText*>& LanguageText::Live() {
  static std::vector<LanguageText*> live;
  return live;
}

void LanguageText::Start() {
  // A text without a positive key is never registered, so ResetAll passes it by.
  if (key <= 0) {
    log::Error(gameObject()->name() + "start ERROR");
    return;
  }
  Live().push_back(this);
  ResetText();
}

void LanguageText::OnDestroy() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void LanguageText::ResetText() {
  content = LanguageMgr::Instance().GetWord(key);
  log::Info(content);
  if (auto* t = gameObject()->GetComponent<ui::Text>()) {
    t->SetText(content);
  } else {
    log::Error(gameObject()->name() + "has ERROR");
  }
}

void LanguageText::ResetAll() {
  // Copied: a reset may create or destroy texts.
  std::vector<LanguageText*> live = Live();
  // Goes from the newest text to the oldest. One started during the pass is not in the copy, but
  // its own Start has set its word.
  for (auto it = live.rbegin(); it != live.rend(); ++it) (*it)->ResetText();
}

}  // namespace tt::decorate
