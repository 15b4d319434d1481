#pragma once
// The decorating module's own texts (table "Data/DecorateLanguageCfg", nine language
// columns), and the text widgets that show them.
#include <string>
#include <vector>

#include "common/core/Singleton.h"
#include "common/host/SystemLanguage.h"
#include "engine/core/Component.h"

namespace tt::decorate {

class LanguageMgr : public Singleton<LanguageMgr> {
 public:
  SystemLanguage GameLanguage = SystemLanguage::Unknown;  // kept, not read

  // The text of `key` in the display language of the common host; "" (logged) for an
  // unknown key.
  std::string GetWord(int key);
  // The column shown for a language: fr, de, jp, pt, ru, es, th, every Chinese tw, else en.
  static const char* ColumnFor(SystemLanguage lang);

 private:
  friend class Singleton<LanguageMgr>;
  LanguageMgr() = default;
};

// Put on a text widget of the module: shows the text of `key` when it first becomes
// active, and again on ResetAll (the language changed).
class LanguageText : public Component {
 public:
  int key = 0;
  std::string content;

  void Start() override;
  void OnDestroy() override;
  void ResetText();
  static void ResetAll();

 private:
  static std::vector<LanguageText*>& Live();
};

}  // namespace tt::decorate
