/*
 * Turns the host's JSON into test parameters and hands some of them on through GlobalCfgValues.
 * Init fetches the text with getABData and passes it to Parse, which reads the members through an
 * ABReader. The reader reports bad text through its first error instead of an exception, so Parse
 * can read everything in a row and ask ok() once at the end. On failure it logs and sets the whole
 * default set.
 */
#include "game/shell/ABTest.h"

#include <limits>
#include <optional>

#include "common/config/ConfigMgr.h"
#include "common/config/GlobalCfg.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameToHost.h"

namespace tt {
namespace {

// Reads the members of the first array element; the first failure is kept and every
// later read fails too, so a test takes its defaults as a whole.
class ABReader {
 public:
  explicit ABReader(const std::string& text) {
    if (text.empty()) {
      Fail("empty text");
      return;
    }
    // With exceptions off, bad text comes back as a discarded value, which the next check catches.
    json::Json parsed = json::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
      Fail("not JSON: " + text);
    } else if (!parsed.is_array() || parsed.empty()) {
      Fail("not a non-empty array");
    } else if (!parsed[0].is_object()) {
      Fail("element 0 is not an object");
    } else {
      first_ = std::move(parsed[0]);
    }
  }

  // An integer member; `least` is the smallest value the game can use (a count, a divisor).
  int Int(const char* name, int least = std::numeric_limits<int>::min()) {
    const json::Json* v = Member(name);
    if (!v) return 0;
    if (!v->is_number_integer()) return Fail(std::string(name) + " is not an integer"), 0;
    int64_t value = 0;
    // Unsigned values are compared as unsigned, since one above the int64_t range would turn
    // negative in the cast below. 3000000000 exceeds 2147483647 and fails here.
    if (v->is_number_unsigned()) {
      if (v->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return Fail(std::string(name) + " is out of range"), 0;
      value = static_cast<int64_t>(v->get<uint64_t>());
    } else {
      value = v->get<int64_t>();
      if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return Fail(std::string(name) + " is out of range"), 0;
    }
    // The int range alone is not enough for a divisor: live_cd passes 1 as least, so 0 fails the
    // whole test.
    if (value < least) return Fail(std::string(name) + " is below " + std::to_string(least)), 0;
    return static_cast<int>(value);
  }

  std::string Text(const char* name) {
    const json::Json* v = Member(name);
    if (!v) return {};
    if (!v->is_string()) return Fail(std::string(name) + " is not a text"), std::string();
    return v->get<std::string>();
  }

  // The member's text: a text as it is, a number or a boolean as it is written.
  std::string AsText(const char* name) {
    const json::Json* v = Member(name);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    // A bare 1 and the text "1" both give 1, while true gives the word true, which the switches
    // below do not take as on.
    if (v->is_number() || v->is_boolean()) return v->dump();
    return Fail(std::string(name) + " is not a value"), std::string();
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  const json::Json* Member(const char* name) {
    // After the first error nothing is looked up, so its message stays the one logged.
    if (!ok()) return nullptr;
    auto it = first_.find(name);
    if (it == first_.end()) {
      Fail(std::string("no member ") + name);
      return nullptr;
    }
    // Points into first_, so it is good only while the reader lives.
    return &*it;
  }
  void Fail(std::string why) {
    if (ok()) error_ = std::move(why);
  }

  json::Json first_;
  std::string error_;
};

// No data at all is the host's ordinary answer for a test it does not run.
void LogBroken(const ABReader& r, const std::string& json) {
  if (json.empty()) {
    log::Info("json解释错误:" + r.error());
  } else {
    log::Error("json解释错误:" + r.error());
  }
}

GlobalABTest& Global() { return GlobalABTest::Instance(); }

}  // namespace

template <class T>
std::string BaseABTest<T>::getABData() {
  m_json = GameToHost::GetABDataById(ID());
  return m_json;
}

// The template's body is in this file, so other files link only against the instantiations listed
// here; a new test class needs its own line.
template class BaseABTest<GlobalABTest>;
template class BaseABTest<GiftCardABTest>;
template class BaseABTest<RemoveADSABTest>;

void GlobalABTest::Parse(const std::string& json) {
  log::Info(text::Format("Global AB: {0}", json));
  ABReader r(json);
  live_times = r.Int("live_times", 0);
  live_cd = r.Int("live_cd", 1);  // the refill divides by it
  live_full = r.Int("live_full", 1);
  live_init = r.Int("live_init", 0);
  item_max = r.Int("item_max", 0);
  balance_max = r.Int("balance_max");
  interstitial_level_1 = r.Int("interstitial_level_1");
  interstitial_level_2 = r.Int("interstitial_level_2");
  rate_level_1 = r.Int("rate_level_1");
  rate_level_2 = r.Int("rate_level_2");
  freeze_level = r.Int("freeze_level");
  gold_tile_level = r.Int("gold_tile_level");
  gold_tile_rate = r.Int("gold_tile_rate");
  theme_tile = r.Text("theme_tile");
  theme_bg = r.Text("theme_bg");
  // A failed read has left zeros or empty texts in fields by now, so the fallback must set every
  // one. Relying on the initialisers in the header would not do, since Reset can run Parse again
  // on used values.
  if (r.ok()) return;
  LogBroken(r, json);
  live_times = 10;
  live_cd = 300;
  live_full = 5;
  live_init = 15;
  item_max = 10;
  balance_max = 9000;
  interstitial_level_1 = 11;
  interstitial_level_2 = 30;
  rate_level_1 = 5;
  rate_level_2 = 10;
  freeze_level = 5;
  gold_tile_level = 6;
  gold_tile_rate = 25;
  theme_tile = "fruit";
  theme_bg.clear();
}

void GiftCardABTest::Parse(const std::string& json) {
  log::Info(text::Format("GiftCard AB: {0}", json));
  ABReader r(json);
  bSwitch = r.AsText("switch_norm") == "1";
  if (r.ok()) return;
  LogBroken(r, json);
  bSwitch = false;
}

void RemoveADSABTest::Parse(const std::string& json) {
  log::Info(text::Format("RemoveAds AB: {0}", json));
  ABReader r(json);
  bSwitch = r.AsText("start_popup") == "1";
  if (r.ok()) return;
  LogBroken(r, json);
  // A failed AsText has returned an empty text and so switched this off; the default is on.
  bSwitch = true;
}

void LoadABTests() {
  GlobalABTest::Instance();
  GiftCardABTest::Instance();
  RemoveADSABTest::Instance();
}

int GlobalCfgValues::NoAdsPropTimesInDay() {
  const GlobalCfg* g = ConfigMgr::Instance().GetConfig<GlobalCfg>(GlobalCfg::kRowId);
  // Without the configuration row the count is 0.
  return g ? g->NoAdsPropTimesInDay() : 0;
}
int GlobalCfgValues::WatchAdsPropTimesInDay() { return Global().item_max; }
float GlobalCfgValues::BalanceMax() {
  // Divides as float to keep the hundredths: 9050 at a rate of 2 is 90.5 * 2 = 181.
  return static_cast<float>(Global().balance_max) / 100.f * UserModel::Instance().CurrencyRate;
}
int GlobalCfgValues::RateLevel1() { return Global().rate_level_1; }
int GlobalCfgValues::RateLevel2() { return Global().rate_level_2; }
int GlobalCfgValues::FreezeLevel() { return Global().freeze_level; }
int GlobalCfgValues::GoldTileLevel() { return Global().gold_tile_level; }
int GlobalCfgValues::GoldTileRate() { return Global().gold_tile_rate; }

}  // namespace tt
