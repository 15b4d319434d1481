/*
 * Keeps no balance of its own: reads and writes go to PlayerPrefsMgr, and each balance write is
 * followed by an announcement on GameModel. Coin and cash changes also compare the new balance
 * with a stored mark of the last report and send one event per threshold passed since. A lower
 * balance leaves the mark alone, so spending and earning back reports nothing twice. Coins are
 * stored before reporting, which reads them back; cash is reported first, while the old value can
 * still be read.
 */
#include "game/meta/UserModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/prefs/PlayerPrefsMgr.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "game/meta/GameModel.h"
#include "common/seams/Analytics.h"
#include "common/seams/Tuning.h"
#include "game/meta/Rewards.h"

namespace tt {
namespace {

PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }
void Announce(ENotice code) { GameModel::Instance().DataUpdate(code); }

// One balance change never crosses this many thresholds in play; more means a broken
// answer or a tampered store, and flooding the host with events helps nobody.
constexpr int64_t kMaxReportsPerChange = 100000;

// The whole part of a balance; nullopt for a value no balance can hold.
std::optional<int64_t> WholePart(float v) {
  // The bound fits int64_t with room to spare; converting a NaN or an out-of-range value would be
  // undefined behaviour. Truncation goes toward zero, so 4.9 gives 4 and -0.5 gives 0.
  if (!std::isfinite(v) || std::fabs(v) > 1e15f) return std::nullopt;
  return static_cast<int64_t>(std::trunc(static_cast<double>(v)));
}

}  // namespace

void UserModel::Init() { LifeMaximum = Provider<ITuning>::Get().LiveFull(); }

int UserModel::CoinCount() { return Prefs().CoinCount(); }

void UserModel::SetCoinCount(int coins) {
  // The balance and its report bookkeeping move together.
  Prefs().Batch([&] {
    Prefs().SetCoinCount(coins);
    Announce(ENotice::CoinCount);
    UploadCoinStatistic();
  });
}

void UserModel::UploadCoinStatistic() {
  const int coins = CoinCount();
  const int last = Prefs().LastUpdatedCoinCount();
  // With last at 2500 and coins at 5200 these are 2 and 5, so 3000, 4000 and 5000 are reported and
  // the mark becomes 5200. Going on to 5900 still gives 5 and returns early.
  int64_t reported = last / 1000;
  const int64_t reached = coins / 1000;
  if (reported < 0) {
    log::Warning("UserModel: coin report bookkeeping " + std::to_string(last) + " is negative; counting from 0");
    reported = 0;
  }
  if (reported >= reached) return;  // also when coins went down: the bookkeeping stays
  if (reached - reported > kMaxReportsPerChange) {
    log::Error("UserModel: coins jumped from " + std::to_string(last) + " to " + std::to_string(coins) +
               "; thousands not reported");
  } else {
    IAnalytics& analytics = Provider<IAnalytics>::Get();
    for (int64_t t = reported + 1; t <= reached; ++t)
      analytics.Upload("tile_coin_get", "", std::to_string(t * 1000), {}, "");
  }
  // The mark moves after a refused jump too, so those thousands are not tried again.
  Prefs().SetLastUpdatedCoinCount(coins);
}

float UserModel::CashValue() { return Prefs().CashValue(); }

void UserModel::SetCashValue(float value) {
  Prefs().Batch([&] {
    const float old = CashValue();
    if (CurrencyRate > 0 && std::isfinite(CurrencyRate)) {
      // The marks are kept in base units, so both amounts are converted back first. At a rate of
      // 4, going from 18 to 26 becomes 4.5 to 6.5.
      UploadCashStatistic(old / CurrencyRate, value / CurrencyRate);
    } else {
      log::Error("UserModel: currency rate " + text::ToText(CurrencyRate) + " is not usable; cash not reported");
    }
    Prefs().SetCashValue(value);
    Announce(ENotice::CashValue);
  });
}

void UserModel::UploadCashStatistic(float oldValue, float newValue) {
  const std::string entrance = Provider<IRewards>::Get().CashGetType();
  IAnalytics& analytics = Provider<IAnalytics>::Get();
  // The mark stays where it is, so units passed without an entrance can still be reported by a
  // later change that has one.
  if (entrance.empty() || entrance == "None") return;

  const float last = Prefs().LastUpdatedCashValue();
  auto reported = WholePart(last);
  auto reached = WholePart(newValue);
  if (!reached || !std::isfinite(oldValue)) {
    log::Error("UserModel: cash " + text::ToText(newValue) + " is no balance; not reported");
    return;
  }
  if (!reported) {
    log::Warning("UserModel: cash report bookkeeping " + text::ToText(last) + " is no balance; counting from 0");
    reported = 0;
  }
  if (*reported >= *reached) return;

  const std::string gain = text::Format("{0:F2}", newValue - oldValue);
  // Whole units below 5 are not worth an event.
  const int64_t first = std::max<int64_t>(*reported + 1, 5);
  // From a mark of 4.5 up to 6.5 the loop sends 5 and 6. With reached at 3 the count is -1 and the
  // loop sends nothing, yet tile_cash_times still goes out.
  if (*reached - first + 1 > kMaxReportsPerChange) {
    log::Error("UserModel: cash jumped from " + text::ToText(last) + " to " + text::ToText(newValue) +
               "; units not reported");
  } else {
    for (int64_t k = first; k <= *reached; ++k) analytics.Upload("tile_cash_get", entrance, std::to_string(k), {}, gain);
  }
  const int times = Prefs().LastUpdateCashCount() + 1;
  Prefs().SetLastUpdateCashCount(times);
  analytics.Upload("tile_cash_times", text::ToText(newValue), std::to_string(times), {}, gain);
  Prefs().SetLastUpdatedCashValue(newValue);
}

int UserModel::LifeCount() { return Prefs().LifeCount(); }

void UserModel::SetLifeCount(int lives) {
  // An ignored value also skips the counter and the announcement; an equal or higher one passes
  // through.
  if (IsInfiniteLife() && lives < LifeCount()) return;
  Prefs().SetLifeCount(lives);
  Provider<IRewards>::Get().StartLifeCounter();
  Announce(ENotice::LifeCount);
}

bool UserModel::IsInfiniteLife() { return Prefs().IsInfiniteLife(); }

bool UserModel::IsRemoveAds() { return Prefs().IsRemoveAds(); }

void UserModel::SetIsRemoveAds(bool removed) {
  Prefs().SetIsRemoveAds(removed);
  Announce(ENotice::RemoveAds);
}

int UserModel::PPClipsCount() { return Prefs().ppClipsCount(); }

void UserModel::SetPPClipsCount(int clips) {
  Prefs().SetppClipsCount(clips);
  Announce(ENotice::ppClipsCount);
}

}  // namespace tt
