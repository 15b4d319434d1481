// The shipped message table: every key the screens ask for is there, every row carries
// all eleven columns, and the translations keep the placeholders their callers fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "common/config/ConfigMgr.h"
#include "common/host/AppFace.h"
#include "engine/text/Utf8.h"

namespace tt {
namespace {

// The keys the game's screens, dialogs and toasts look up, with the number of arguments
// their callers format into them (0: shown as it is).
struct UsedKey {
  const char* key;
  int args;
};
constexpr UsedKey kUsedKeys[] = {
    // game screen, tools, level end
    {"level_title", 2}, {"level_cleared", 2}, {"tray_full", 0}, {"level_load_failed", 0}, {"vacancy_not_enough", 0}, {"freeze_item", 0}, {"revive_tips", 0}, {"victory", 0},
    {"failed", 0}, {"next", 0}, {"restart", 0}, {"revive", 0}, {"doube_coins", 0}, {"collect_stars_content", 0},
    {"complete_chest", 0}, {"pause_title", 0}, {"pause_continue", 0}, {"pause_restart", 0}, {"pause_help", 0},
    {"retry", 0}, {"no_lives", 0}, {"tool_none_left", 0}, {"sound", 0}, {"music", 0},
    // tutorial
    {"guide_match_tiles", 0}, {"guide_tool_a", 0}, {"guide_tool_b", 0}, {"guide_tool_c", 0}, {"guide_gift", 0},
    {"guide_cash_get", 0}, {"guide_cash_redeem", 1},
    // freeze time
    {"freeze_title", 0}, {"freeze_btn_text", 0}, {"freeze_desc", 1}, {"freeze_desc_end", 1},
    // toasts of the framework and the host bridge
    {"toast_network_error", 0}, {"video_not_ready", 0}, {"wait_moment", 0},
    // lives
    {"get_lives", 0}, {"get_lives_desc", 0}, {"add_lives", 1},
    // title screen
    {"full", 0}, {"bonus", 0}, {"daily", 0}, {"popup_cash", 1}, {"collection_title", 0}, {"decoration", 0},
    {"remove_ads", 0}, {"remove_failed", 0}, {"remove_succeeded", 0},
    // level select
    {"level_select", 0}, {"level_select_chapter", 1},
    // daily reward
    {"daily_reward_title", 0}, {"daily_reward_day", 1}, {"daily_reward_next", 1},
    // reward boxes
    {"continue", 0}, {"one_more", 0}, {"claim", 0},
    // gold tile collection
    {"redeem", 0}, {"collection_desc", 0}, {"collect_gold_tips", 0}, {"collect_gold_tile", 0},
    // tool store and theme store
    {"store_title", 0}, {"store_undo_desc", 0}, {"store_restart_desc", 0}, {"store_auto_desc", 0},
    {"store_watchad", 0}, {"store_sold_out", 0}, {"store_locked", 1}, {"store_sold_out_tips", 0},
    {"store_unlock", 0}, {"store_coin_not_enough", 0}, {"theme_title", 0}, {"theme_tiles", 0}, {"theme_owned", 0},
    {"theme_fruit_title", 0}, {"theme_christmas_title", 0}, {"theme_foods_title", 0}, {"theme_selected", 0},
    {"theme_select", 0}, {"theme_unlock", 0}, {"theme_ads", 0}, {"theme_change_toast", 0},
    // settings, help, rating, network error
    {"setting_title", 0}, {"term_use", 0}, {"privacy_policy", 0}, {"restore_purchase", 0}, {"tips_title", 0},
    {"tips_content", 0}, {"rate_title", 0}, {"rate_desc", 0}, {"rate_submit", 0}, {"rate_first", 0},
    {"thanks_for_rate", 0}, {"network_error", 0}, {"network_error_desc", 0}, {"network_error_retry", 0},
    // reward popup and level chest
    {"reward_balance", 0}, {"reward_balance_desc", 0}, {"reward_chest", 0}, {"reward_chest_desc", 0},
    {"reward_open", 0},
    // balance and redeem
    {"balance", 0}, {"balance_ok", 0}, {"balance_money", 2}, {"balance_desc", 1}, {"redeem_collect_coins", 1},
    {"redeem_collect_balance", 1}, {"redeem_collect_clips", 1}, {"redeem_desc", 1}, {"redeem_fragment_tips", 0},
};

// The language columns after "key", in the order the table writes them.
const std::vector<std::string> kColumns = {"message", "cn_sc", "cn_tr", "de", "fr", "es", "pt", "jp", "ru", "th"};

// The placeholders of a text ("{0}", "{1:F2}", …) in order, or nullopt when its braces do
// not form valid items.
std::optional<std::vector<std::string>> Placeholders(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '}') {
      if (i + 1 < s.size() && s[i + 1] == '}') {
        ++i;
        continue;
      }
      return std::nullopt;
    }
    if (s[i] != '{') continue;
    if (i + 1 < s.size() && s[i + 1] == '{') {
      ++i;
      continue;
    }
    size_t end = s.find('}', i);
    if (end == std::string::npos) return std::nullopt;
    std::string item = s.substr(i, end - i + 1);
    if (item.size() < 3 || !std::isdigit(static_cast<unsigned char>(item[1]))) return std::nullopt;
    out.push_back(item);
    i = end;
  }
  return out;
}

int ItemIndex(const std::string& item) { return std::stoi(item.substr(1)); }

bool HasCodePointIn(const std::string& s, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  for (char32_t c : text::CodePoints(s))
    for (auto [lo, hi] : ranges)
      if (c >= lo && c <= hi) return true;
  return false;
}

bool HasLetter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

int WordCount(const std::string& s) {
  int n = 0;
  bool in = false;
  for (char c : s) {
    bool letter = std::isalpha(static_cast<unsigned char>(c));
    if (letter && !in) ++n;
    in = letter;
  }
  return n;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class MessageTableTest : public testing::ContentFixture {
 protected:
  ConfigMgr& Cfg() { return ConfigMgr::Instance(); }
  // The deciphered rows as written, read through the same path the game's tables take.
  nlohmann::json RawRows() {
    auto rows = ConfigMgr::LoadRows("MessageCfg");
    EXPECT_TRUE(rows.has_value()) << Problems();
    return rows ? *rows : nlohmann::json::array();
  }
};

TEST_F(MessageTableTest, LoadsWholeWithoutDuplicatesAndHoldsEveryKeyTheGameShows) {
  const MessageMapping& messages = Cfg().Messages();
  nlohmann::json rows = RawRows();
  ASSERT_GT(rows.size(), 0u);
  EXPECT_EQ(messages.size(), rows.size()) << "rows were dropped:\n" << Problems();
  EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 0) << Problems();

  std::vector<std::string> missing;
  for (const UsedKey& k : kUsedKeys)
    if (!messages.count(k.key)) missing.push_back(k.key);
  EXPECT_TRUE(missing.empty()) << "missing keys: " << ::testing::PrintToString(missing);
}

TEST_F(MessageTableTest, EveryRowWritesAllElevenColumnsAsNonEmptyTexts) {
  // A column that is absent or empty shows as an empty text on a device of that
  // language (there is no fallback to the default column), and a misspelt column name
  // would be ignored silently.
  std::set<std::string> known(kColumns.begin(), kColumns.end());
  known.insert("key");
  for (const auto& row : RawRows()) {
    ASSERT_TRUE(row.is_object());
    const std::string key = row.value("key", std::string("<no key>"));
    ASSERT_TRUE(row.contains("key") && row["key"].is_string() && !key.empty()) << row.dump();
    for (const std::string& col : kColumns) {
      if (!row.contains(col)) {
        ADD_FAILURE() << key << ": column " << col << " is missing";
      } else if (!row[col].is_string()) {
        ADD_FAILURE() << key << ": column " << col << " is not a text";
      } else {
        EXPECT_FALSE(row[col].get<std::string>().empty()) << key << ": column " << col << " is empty";
      }
    }
    for (const auto& [member, value] : row.items())
      EXPECT_TRUE(known.count(member)) << key << ": unknown column \"" << member << "\"";
  }
}

TEST_F(MessageTableTest, PlaceholdersMatchTheCallersInEveryLanguage) {
  std::map<std::string, int> args;
  for (const UsedKey& k : kUsedKeys) args[k.key] = k.args;

  for (const auto& [key, m] : Cfg().Messages()) {
    const std::string* texts[] = {&m.Message, &m.Cn_Sc, &m.Cn_Tr, &m.De, &m.Fr, &m.Es, &m.Pt, &m.Jp, &m.Ru, &m.Th};
    auto reference = Placeholders(m.Message);
    ASSERT_TRUE(reference.has_value()) << key << ": unbalanced braces in \"" << m.Message << "\"";
    std::multiset<std::string> want(reference->begin(), reference->end());

    // The callers' argument count fixes which indices the default text may use.
    if (auto it = args.find(key); it != args.end()) {
      std::set<int> used, expected;
      for (const auto& item : *reference) used.insert(ItemIndex(item));
      for (int i = 0; i < it->second; ++i) expected.insert(i);
      EXPECT_EQ(used, expected) << key << ": \"" << m.Message << "\" does not use exactly the " << it->second
                                << " argument(s) its callers pass";
    }
    for (size_t c = 1; c < kColumns.size(); ++c) {
      auto got = Placeholders(*texts[c]);
      if (!got) {
        ADD_FAILURE() << key << "/" << kColumns[c] << ": unbalanced braces in \"" << *texts[c] << "\"";
        continue;
      }
      EXPECT_EQ(std::multiset<std::string>(got->begin(), got->end()), want)
          << key << "/" << kColumns[c] << ": \"" << *texts[c] << "\" against \"" << m.Message << "\"";
    }
  }
}

TEST_F(MessageTableTest, TranslationsAreWrittenForTheirLanguage) {
  // Scripts the column's font draws; a text copied from the default column shows up here.
  const std::pair<char32_t, char32_t> han{0x4E00, 0x9FFF}, kana{0x3040, 0x30FF}, cyrillic{0x0400, 0x04FF},
      thai{0x0E00, 0x0E7F};
  // Captions that read the same in that language's own use.
  const std::set<std::pair<std::string, std::string>> sameAsDefault = {{"balance_ok", "jp"}, {"ok", "jp"}};

  for (const auto& [key, m] : Cfg().Messages()) {
    if (!HasLetter(m.Message)) continue;  // nothing to translate ("{0}/{1}")
    auto check = [&](const std::string& col, const std::string& text, bool ok) {
      if (!sameAsDefault.count({key, col})) {
        EXPECT_TRUE(ok) << key << "/" << col << ": \"" << text << "\"";
      }
    };
    check("cn_sc", m.Cn_Sc, HasCodePointIn(m.Cn_Sc, {han}));
    check("cn_tr", m.Cn_Tr, HasCodePointIn(m.Cn_Tr, {han}));
    check("jp", m.Jp, HasCodePointIn(m.Jp, {han, kana}));
    check("ru", m.Ru, HasCodePointIn(m.Ru, {cyrillic}));
    check("th", m.Th, HasCodePointIn(m.Th, {thai}));
    // Latin-script languages share letters with English; a sentence left in English is
    // the fault to catch.
    if (WordCount(m.Message) >= 3) {
      for (auto [col, text] : {std::pair{"de", &m.De}, {"fr", &m.Fr}, {"es", &m.Es}, {"pt", &m.Pt}})
        EXPECT_NE(*text, m.Message) << key << "/" << col << " is the English text";
    }
  }
}

TEST_F(MessageTableTest, TextsAreCleanAndNameNoOtherProduct) {
  for (const auto& [key, m] : Cfg().Messages()) {
    for (const std::string* t : {&m.Message, &m.Cn_Sc, &m.Cn_Tr, &m.De, &m.Fr, &m.Es, &m.Pt, &m.Jp, &m.Ru, &m.Th}) {
      EXPECT_TRUE(text::IsValidUtf8(*t)) << key;
      for (char32_t c : text::CodePoints(*t)) {
        // Line breaks are the only control characters; pictures come from sprites, not
        // from the text fonts.
        EXPECT_FALSE(c < 0x20 && c != '\n') << key << ": control character " << static_cast<int>(c);
        EXPECT_FALSE(c >= 0x1F000 || (c >= 0xE000 && c <= 0xF8FF)) << key << ": U+" << std::hex << int(c);
      }
      // The redeem page's provider and the clips' payment brand are filled in by the
      // callers, never written into the texts.
      const std::string lower = Lower(*t);
      for (const char* brand : {"paypal", "google"}) EXPECT_EQ(lower.find(brand), std::string::npos) << key;
    }
  }
}

// Picks the column of one language, as the game's host interface does.
class LanguageFace : public common::IAppFace {
 public:
  SystemLanguage lang = SystemLanguage::English;
  void ShowBanner(bool) override {}
  void Upload(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  int GetVersionCode() override { return 1; }
  std::string GetMessage(const MessageMapping& mapping, const std::string& key) override {
    auto it = mapping.find(key);
    return it == mapping.end() ? std::string() : it->second.GetText(lang);
  }
  void WatchVideo(std::function<void(bool)> callback, const std::string&) override {
    if (callback) callback(false);
  }
  SystemLanguage GetLanguage() override { return lang; }
};

TEST_F(MessageTableTest, FormattedTextsReadCompletelyInEveryLanguage) {
  LanguageFace face;
  common::AppFace::AssembleAppFace(&face);
  const SystemLanguage langs[] = {SystemLanguage::English,  SystemLanguage::ChineseSimplified,
                                  SystemLanguage::ChineseTraditional, SystemLanguage::German,
                                  SystemLanguage::French,   SystemLanguage::Spanish,
                                  SystemLanguage::Portuguese, SystemLanguage::Japanese,
                                  SystemLanguage::Russian,  SystemLanguage::Thai};
  for (SystemLanguage lang : langs) {
    face.lang = lang;
    for (const UsedKey& k : kUsedKeys) {
      Log().Clear();
      std::string text;
      // Numbers, as most callers pass (a currency amount goes through a number format).
      switch (k.args) {
        case 0: text = Cfg().GetMessage(k.key); break;
        case 1: text = Cfg().GetMessageFormat(k.key, 1001); break;
        default: text = Cfg().GetMessageFormat(k.key, 1001, 1002); break;
      }
      const std::string where = std::string(k.key) + " in " + std::string(SystemLanguageName(lang));
      EXPECT_FALSE(text.empty()) << where;
      EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 0) << where << ":\n" << Problems();
      for (int i = 0; i < k.args; ++i)
        EXPECT_NE(text.find(std::to_string(1001 + i)), std::string::npos) << where << ": \"" << text << "\"";
      EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << where << ": \"" << text << "\"";
    }
  }
  common::AppFace::AssembleAppFace(nullptr);
}

}  // namespace
}  // namespace tt
