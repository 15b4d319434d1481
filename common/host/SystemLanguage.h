#pragma once
// The device languages the game tells apart.
#include <string_view>

namespace tt {

enum class SystemLanguage {
  English,
  French,
  German,
  Japanese,
  Portuguese,
  Russian,
  Spanish,
  Thai,
  Chinese,  // Chinese with no script given
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
};

// From the device's language code ("fr", "zh-Hans", "zh", ...); unlisted codes are Unknown.
SystemLanguage LanguageFromCode(std::string_view code);
// The member name ("ChineseSimplified").
std::string_view SystemLanguageName(SystemLanguage lang);
// The device's language now (engine/device).
SystemLanguage CurrentSystemLanguage();

}  // namespace tt
