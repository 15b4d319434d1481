#pragma once
// One localized text of the message table: a key and one column per language.
#include <map>
#include <string>

#include "common/host/SystemLanguage.h"

namespace tt {

struct MessageCfg {
  std::string Key;
  std::string Message;  // default column (English)
  std::string Cn_Sc;
  std::string Cn_Tr;
  std::string De;
  std::string Fr;
  std::string Es;
  std::string Pt;
  std::string Jp;
  std::string Ru;
  std::string Th;

  // The column shown for a language: French fr, German de, Japanese jp, Portuguese pt,
  // Russian ru, Spanish es, Thai th, simplified and traditional Chinese cn_sc and cn_tr;
  // any other language (plain Chinese too) shows the default column. An empty column
  // stays empty: there is no fallback to the default.
  const std::string& GetText(SystemLanguage lang) const;
};

using MessageMapping = std::map<std::string, MessageCfg, std::less<>>;

}  // namespace tt
