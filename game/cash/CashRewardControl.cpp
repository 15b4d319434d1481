/*
 * Draws reward amounts and has them paid by the lottery service. ReceiveCashReward and
 * ReceiveCoinReward are wrappers that handle the waiting view around ReceiveReward, which turns
 * the amounts into activity ids, sends them and credits the awards that come back. Cash is counted
 * in hundredths until the final callback. The count of cash payments, kept in the prefs, selects
 * the record for the next cash amount, so it moves on only when cash was really awarded.
 */
#include "game/cash/CashRewardControl.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Tuning.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "common/ui/WaitingView.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "game/cash/BonanzaControl.h"
#include "game/meta/Rewards.h"
#include "game/meta/UserModel.h"
#include "network/LotteryTypes.h"

namespace tt {
namespace {

void ShowWaiting() {
  if (UIMgr* ui = UIMgr::Instance())
    if (WaitingView* w = ui->GetView<WaitingView>()) w->Open();
}

void HideWaiting() {
  if (UIMgr* ui = UIMgr::Current())
    if (WaitingView* w = ui->GetView<WaitingView>())
      if (w->IsShowing) w->Close();
}

// HTTP result codes of a failed transfer (1 to 5); the request re-sends itself after them.
// 0 is a transfer that worked with an answer that could not be read: final, like a refusal.
bool IsTransportFailure(int code) { return code > 0 && code < LotteryCode::SUCCEED; }

}  // namespace

// Position i of each weight table belongs to coin_rewards[i], so the three lists must be changed
// together.
void CashRewardControl::Init() {
  coin_rewards = kCoinRewards;
  coin_weights = kCoinWeights;
  signin_coin_weights = kSigninCoinWeights;
}

CashRewardData CashRewardControl::GetCashRewardCfg() {
  // Later payments keep using the last record: a count of 75 still reads key 61.
  const int key = std::min(PlayerPrefsMgr::Instance().CashRewardCount(), kMaxCashRewardKey);
  log::Diagnostic(log::Level::Error, "获取现金奖励次数：" + std::to_string(key));
  return CashRewardWebConfig::Instance().GetData(key);
}

bool CashRewardControl::CanRewardCash() {
  ITuning& tuning = Provider<ITuning>::Get();
  // The comparison is strict, so a balance exactly at the cap earns no more cash.
  return tuning.GiftCardSwitch() && UserModel::Instance().CashValue() < tuning.BalanceMax();
}

int CashRewardControl::GetCashReward() {
  const CashRewardData cfg = GetCashRewardCfg();
  const int range = cfg.CashRange();
  // A base of 20 with a range of 10 gives 20 to 29; a range of zero or less skips the draw and
  // gives the base.
  return cfg.CashBase() + (range > 0 ? Random::Range(0, range) : 0);
}

int CashRewardControl::GetCoinReward() { return GetCoinReward(Random::Value()); }
int CashRewardControl::GetSigninRewardCoin() { return GetSigninRewardCoin(Random::Value()); }

// The draw returns a position and not an amount, so a weight table longer than coin_rewards could
// index past its end.
int CashRewardControl::GetCoinReward(float unit) { return coin_rewards[DrawByWeights(coin_weights, unit)]; }
int CashRewardControl::GetSigninRewardCoin(float unit) {
  return coin_rewards[DrawByWeights(signin_coin_weights, unit)];
}

void CashRewardControl::ReceiveCashReward(int cashReward, std::function<void(float)> callBack) {
  // Shown before the request, because ReceiveReward can call back before it returns, for instance
  // when there is nothing to pay; the hide must come after the show.
  ShowWaiting();
  ReceiveReward(cashReward, 0, [callBack = std::move(callBack)](float cash, int) {
    HideWaiting();
    if (callBack) callBack(cash);
  });
}

void CashRewardControl::ReceiveCoinReward(int rewardCoin, std::function<void(int)> callBack, bool isShowWait) {
  // Without the service the coins are credited and the callback runs within this call, with no
  // waiting view.
  if (!Provider<ITuning>::Get().GiftCardSwitch()) {
    UserModel& user = UserModel::Instance();
    user.SetCoinCount(user.CoinCount() + rewardCoin);
    if (callBack) callBack(rewardCoin);
    return;
  }
  if (isShowWait) ShowWaiting();
  ReceiveReward(0, rewardCoin, [callBack = std::move(callBack), isShowWait](float, int coin) {
    if (isShowWait) HideWaiting();
    if (callBack) callBack(coin);
  });
}

// Splits each amount into decimal digits and repeats the activity of each place that many times.
// Cash of 257 gives two unit, five tenth and seven cent ids, 14 in all; 1230 coins give one, two
// and three ids and none for single coins. An amount of zero or less adds nothing.
std::vector<int> CashRewardControl::RewardIds(int cashReward, int coinReward) {
  std::vector<int> ids;
  auto add = [&ids](int id, int times) { ids.insert(ids.end(), std::max(0, times), id); };
  if (cashReward > 0) {
    add(kCashUnitId, cashReward / 100);
    add(kCashTenthId, cashReward % 100 / 10);
    add(kCashCentId, cashReward % 10);
  }
  if (coinReward > 0) {
    add(kCoinThousandId, coinReward / 1000);
    add(kCoinHundredId, coinReward % 1000 / 100);
    add(kCoinTenId, coinReward % 100 / 10);
    add(kCoinOneId, coinReward % 10);
  }
  return ids;
}

void CashRewardControl::ReceiveReward(int cashReward, int coinReward, RewardCallback callBack) {
  log::Diagnostic(log::Level::Error,
                  text::Format("cashReward = {0}，coinReward = {1}", static_cast<float>(cashReward) / 100.f, coinReward));
  // Only the cash part is dropped when cash may not be paid; coins still go out. The lambda below
  // captures the reduced value, so the callback then reports 0 cash.
  if (!(CanRewardCash() && cashReward > 0)) cashReward = 0;
  const std::vector<int> ids = RewardIds(cashReward, coinReward);
  if (ids.empty()) {
    if (callBack) callBack(0, 0);
    return;
  }
  // The caller hears once per request, whatever comes after its final answer.
  auto pending = std::make_shared<RewardCallback>(std::move(callBack));
  // Copies of this lambda share one callback through pending. It is moved out and emptied before
  // the call, so another answer arriving while it runs finds nothing to call.
  auto finish = [pending](float cash, int coin) {
    if (!*pending) return;
    RewardCallback cb = std::move(*pending);
    *pending = nullptr;
    cb(cash, coin);
  };
  BonanzaControl::Instance().StartLotteryByIds(ids, [cashReward, coinReward, pending, finish](int code,
                                                                                            const ActivityResult* result) {
    // Leaves pending filled and does not finish, so the caller, and a waiting view it put up, wait
    // for the last answer.
    if (IsTransportFailure(code)) {
      // The request is re-sent by itself; its last answer follows.
      log::Warning("CashRewardControl: the reward request failed with result " + std::to_string(code) + "; re-sending");
      return;
    }
    if (code != LotteryCode::WIN_REWARD || !result || result->awards.empty()) {
      log::Error("CashRewardControl: the service paid nothing (code " + std::to_string(code) + ")");
      // A further refusal after the final answer finds pending empty and shows no second toast.
      if (*pending) Toast::Open(kNotPaidMessage);
      finish(0, 0);
      return;
    }
    double cashSum = 0;
    long long coinSum = 0;
    for (const Award& award : result->awards) {
      if (award.type == LotteryAssetType::POINT) {
        long long points = 0;
        // Capped at the largest balance, so no sum of awards overflows.
        if (ParseServiceInt(award.content, points) && points >= 0)
          coinSum = std::min<long long>(coinSum + std::min<long long>(points, INT32_MAX), INT32_MAX);
        else log::Error("CashRewardControl: a point award reads \"" + award.content + "\"; skipped");
      } else if (award.type == LotteryAssetType::CASH) {
        double cash = 0;
        // An unreadable or negative award is skipped on its own; the others still count.
        if (ParseServiceDecimal(award.content, cash) && cash >= 0) cashSum += cash;
        else log::Error("CashRewardControl: a cash award reads \"" + award.content + "\"; skipped");
      }
    }
    UserModel& user = UserModel::Instance();
    if (cashSum > 0) {
      PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
      // Advances the key that GetCashRewardCfg reads; a payment of coins alone leaves it where it
      // is.
      prefs.SetCashRewardCount(prefs.CashRewardCount() + 1);
      user.SetCashValue(user.CashValue() + static_cast<float>(cashSum));
    }
    // Added as long long and capped before the cast, so a nearly full balance stops at INT32_MAX
    // instead of wrapping round.
    const long long coins = std::min<long long>(static_cast<long long>(user.CoinCount()) + coinSum, INT32_MAX);
    user.SetCoinCount(static_cast<int>(coins));
    // Hundredths become units and then the player's currency: 257 at a rate of 2 reports 5.14.
    finish(static_cast<float>(cashReward) / 100.f * user.CurrencyRate, coinReward);
  });
}

}  // namespace tt
