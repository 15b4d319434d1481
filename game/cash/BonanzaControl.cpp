/*
 * Brings the player's balances in line with the service and passes lottery and currency requests
 * on to it. Balance requests share one query: handles gather in m_userInfoHandles while
 * m_askingUserInfo is set, and AskUserInfo repeats until a record comes or the switch goes off.
 * The parsers accept a text only as a whole and leave the output untouched on failure.
 */
#include "game/cash/BonanzaControl.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/seams/Tuning.h"
#include "engine/log/Log.h"
#include "game/meta/UserModel.h"

namespace tt {

bool ParseServiceDecimal(const std::string& text, double& value) {
  // strtod skips leading blanks by itself, so they are refused here, as is an empty text.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not reset it, so an old value would look like a
  // failure.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // The end check refuses "12.50x", where parsing stops at the x; the finite check refuses "inf"
  // and "nan", which strtod accepts.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseServiceInt(const std::string& text, long long& value) {
  long long v = 0;
  const char* last = text.data() + text.size();
  // from_chars takes no leading blank or plus sign and reports overflow through ec. "-5" gives -5,
  // while "12.0" fails because parsing stops at the dot.
  auto [ptr, ec] = std::from_chars(text.data(), last, v);
  if (text.empty() || ec != std::errc() || ptr != last) return false;
  value = v;
  return true;
}

void BonanzaControl::GetUserInfo(std::function<void()> handle) {
  // With the switch off the handle is dropped without being called, so callers must not wait for
  // it.
  if (!Provider<ITuning>::Get().GiftCardSwitch()) return;
  if (handle) m_userInfoHandles.push_back(std::move(handle));
  if (m_askingUserInfo) return;
  m_askingUserInfo = true;
  AskUserInfo();
}

void BonanzaControl::AskUserInfo() {
  // Checked again because retries enter here: a switch turned off meanwhile ends the loop, drops
  // the waiting handles uncalled and lets a later call start afresh.
  if (!Provider<ITuning>::Get().GiftCardSwitch()) {
    m_askingUserInfo = false;
    m_userInfoHandles.clear();
    return;
  }
  Provider<ILotteryService>::Get().GetUserInfo([](const UserInfoV1Response* user) {
    // The answer may come after the controller is gone, so the lambda captures nothing and looks
    // the instance up again.
    if (!Exists()) return;
    BonanzaControl& self = Instance();
    if (!user) {
      log::Error("获取用户信息失败");
      // m_askingUserInfo stays set during the wait, so calls made meanwhile join the queue and
      // start no second query.
      self.WaitForSeconds(kRetrySeconds, [] {
        if (Exists()) Instance().AskUserInfo();
      });
      return;
    }
    UserModel& model = UserModel::Instance();
    model.SetCoinCount(user->point);
    double cash = 0;
    if (ParseServiceDecimal(user->cash, cash)) model.SetCashValue(static_cast<float>(cash));
    else log::Error("BonanzaControl: the user's cash reads \"" + user->cash + "\"; the balance stays");
    // The flag is reset and the list moved out before any handle runs: a handle that calls
    // GetUserInfo starts a new query and cannot disturb the loop below.
    self.m_askingUserInfo = false;
    std::vector<std::function<void()>> handles = std::move(self.m_userInfoHandles);
    self.m_userInfoHandles.clear();
    for (auto& h : handles) h();
  });
}

void BonanzaControl::StartLotteryByIds(const std::vector<int>& ids, ILotteryService::LotteryHandle handle) {
  Provider<ILotteryService>::Get().StartLotteryById(ids, std::move(handle));
}

void BonanzaControl::StartLotteryById(int id, ILotteryService::LotteryHandle handle) {
  StartLotteryByIds({id}, std::move(handle));
}

void BonanzaControl::GetCurrency(ILotteryService::CurrencyHandle handle) {
  Provider<ILotteryService>::Get().GetCurrency(std::move(handle));
}

void BonanzaControl::GetLotteryList() {
  Provider<ILotteryService>::Get().GetLotteryList([](const std::vector<ActivityDetail>* list) {
    if (!list) return;
    for (const ActivityDetail& a : *list)
      log::Diagnostic(log::Level::Error, std::to_string(a.group) + " = " + std::to_string(a.sequence) + " = " + std::to_string(a.id));
  });
}

void BonanzaControl::GetGoodList() {
  Provider<ILotteryService>::Get().GetGoodList([](const std::vector<GoodsDetail>* list) {
    if (!list) return;
    for (const GoodsDetail& g : *list)
      log::Diagnostic(log::Level::Error, g.name + " = " + g.price + " = " + std::to_string(g.point_price) + " = " + std::to_string(g.redeem_way));
  });
}

void BonanzaControl::Consume() {
  Provider<ILotteryService>::Get().Consume(50, [](int64_t orderId) {
    log::Diagnostic(log::Level::Error, std::to_string(orderId));
  });
}

}  // namespace tt
