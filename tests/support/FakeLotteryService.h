#pragma once
// A cash service in memory: it records every request and pays lottery requests with the
// awards their ids stand for, at once or when the test says (payAtOnce = false keeps
// them in `pending`). User records and rates answer as the test sets them, else as a
// service that is down.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/core/Provider.h"
#include "game/cash/LotteryService.h"

namespace tt::testing {

class FakeLotteryService : public ILotteryService {
 public:
  struct Pending {
    std::vector<int> ids;
    LotteryHandle handle;
  };

  // The award one run of an activity pays; type 0 for an id that pays nothing known.
  static Award AwardOf(int id) {
    Award a;
    a.id = id;
    auto set = [&a](int type, const char* content) {
      a.type = type;
      a.content = content;
    };
    switch (id) {
      case 7947: set(LotteryAssetType::CASH, "1.00"); break;
      case 7945: set(LotteryAssetType::CASH, "0.10"); break;
      case 7771: set(LotteryAssetType::CASH, "0.01"); break;
      case 8021: set(LotteryAssetType::POINT, "1000"); break;
      case 8019: set(LotteryAssetType::POINT, "100"); break;
      case 8017: set(LotteryAssetType::POINT, "10"); break;
      case 8015: set(LotteryAssetType::POINT, "1"); break;
      default: break;
    }
    return a;
  }
  static ActivityResult AwardsFor(const std::vector<int>& ids) {
    ActivityResult r;
    for (int id : ids) r.awards.push_back(AwardOf(id));
    return r;
  }

  void GetUserInfo(UserInfoHandle handle) override {
    ++userInfoCalls;
    if (userInfo) userInfo(std::move(handle));
    else if (handle) handle(nullptr);
  }
  void StartLotteryById(const std::vector<int>& ids, LotteryHandle handle) override {
    lotteries.push_back(ids);
    if (!payAtOnce) {
      pending.push_back({ids, std::move(handle)});
      return;
    }
    const ActivityResult r = AwardsFor(ids);
    if (handle) handle(LotteryCode::WIN_REWARD, &r);
  }
  void GetCurrency(CurrencyHandle handle) override {
    ++currencyCalls;
    if (currency) currency(std::move(handle));
    else if (handle) handle("", -1);
  }
  void GetLotteryList(LotteryListHandle handle) override {
    if (handle) handle(nullptr);
  }
  void GetGoodList(GoodsListHandle handle) override {
    if (handle) handle(nullptr);
  }
  void Consume(int, ConsumeHandle handle) override {
    if (handle) handle(-1);
  }

  // Answers the oldest waiting lottery request; `last` false keeps it waiting (a request
  // that is re-sent after a transport failure answers again).
  void Answer(int code, const ActivityResult* result, bool last = true) {
    if (pending.empty()) return;
    LotteryHandle handle = pending.front().handle;
    if (last) pending.erase(pending.begin());
    if (handle) handle(code, result);
  }
  // Answers the oldest waiting request with the awards its ids stand for.
  void Pay() {
    if (pending.empty()) return;
    const ActivityResult r = AwardsFor(pending.front().ids);
    Answer(LotteryCode::WIN_REWARD, &r);
  }

  bool payAtOnce = true;
  std::vector<std::vector<int>> lotteries;
  std::vector<Pending> pending;
  std::function<void(UserInfoHandle)> userInfo;
  std::function<void(CurrencyHandle)> currency;
  int userInfoCalls = 0;
  int currencyCalls = 0;
};

inline FakeLotteryService& InstallFakeLotteryService() {
  auto f = std::make_shared<FakeLotteryService>();
  Provider<ILotteryService>::Install(f);
  return *f;
}

}  // namespace tt::testing
