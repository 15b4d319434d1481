/*
 * Turns the device's language code into one of the languages the game tells apart, and those into
 * names, with Unknown for whatever does not match.
 */
#include "common/host/SystemLanguage.h"

#include "engine/device/Device.h"
#include "engine/text/Strings.h"

namespace tt {

SystemLanguage LanguageFromCode(std::string_view code) {
  // "zh-Hans" becomes "zh-hans" here, so the literals compared below must be in lower case.
  std::string c = text::ToLower(text::Trim(code));
  if (c == "en") return SystemLanguage::English;
  if (c == "fr") return SystemLanguage::French;
  if (c == "de") return SystemLanguage::German;
  if (c == "ja") return SystemLanguage::Japanese;
  if (c == "pt") return SystemLanguage::Portuguese;
  if (c == "ru") return SystemLanguage::Russian;
  if (c == "es") return SystemLanguage::Spanish;
  if (c == "th") return SystemLanguage::Thai;
  if (c == "zh") return SystemLanguage::Chinese;
  if (c == "zh-hans") return SystemLanguage::ChineseSimplified;
  if (c == "zh-hant") return SystemLanguage::ChineseTraditional;
  // The whole code has to match, not just its start: "en-US" becomes "en-us", equals none of the
  // literals and ends here.
  return SystemLanguage::Unknown;
}

std::string_view SystemLanguageName(SystemLanguage lang) {
  switch (lang) {
    case SystemLanguage::English: return "English";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Thai: return "Thai";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Unknown: return "Unknown";
  }
  // Reached only by a number cast to the enum that is not one of its members.
  return "Unknown";
}

// Asks the device on each call; nothing is cached here.
SystemLanguage CurrentSystemLanguage() { return LanguageFromCode(device::SystemLanguage()); }

}  // namespace tt
