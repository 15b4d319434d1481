#pragma once
// The cash service as the cash controllers use it: the user's assets, running lottery
// activities, the currency rate and the diagnostics' lists. The null object answers as a
// service that is down or refuses, so the controllers' failure paths are the ones taken.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/core/Provider.h"
#include "network/LotteryTypes.h"

namespace tt {

class NullLotteryService;

class ILotteryService {
 public:
  using Null = NullLotteryService;
  // The user's record; null when the service gave none.
  using UserInfoHandle = std::function<void(const UserInfoV1Response* user)>;
  // A service code (LotteryCode) with the result for WIN_REWARD, NO_REWARD and
  // LOTTERY_TIMES_OVER_THE_LIMIT, else null; 0 for an answer that could not be read. A
  // transport failure arrives as an HTTP result code (1 to 5) while the request is still
  // being re-sent; its last answer follows.
  using LotteryHandle = std::function<void(int code, const ActivityResult* result)>;
  // The currency code and the rate to the base currency; "" and -1 on failure.
  using CurrencyHandle = std::function<void(const std::string& currency, double rate)>;
  using LotteryListHandle = std::function<void(const std::vector<ActivityDetail>* list)>;
  using GoodsListHandle = std::function<void(const std::vector<GoodsDetail>* list)>;
  // The order id, -1 on failure.
  using ConsumeHandle = std::function<void(int64_t orderId)>;

  virtual ~ILotteryService() = default;
  virtual void GetUserInfo(UserInfoHandle handle) = 0;
  virtual void StartLotteryById(const std::vector<int>& ids, LotteryHandle handle) = 0;
  virtual void GetCurrency(CurrencyHandle handle) = 0;
  virtual void GetLotteryList(LotteryListHandle handle) = 0;
  virtual void GetGoodList(GoodsListHandle handle) = 0;
  virtual void Consume(int price, ConsumeHandle handle) = 0;
};

// No service: no user record, lotteries refused with NO_REWARD, no rate, no lists.
class NullLotteryService : public ILotteryService {
 public:
  void GetUserInfo(UserInfoHandle handle) override {
    if (handle) handle(nullptr);
  }
  void StartLotteryById(const std::vector<int>&, LotteryHandle handle) override {
    if (handle) handle(LotteryCode::NO_REWARD, nullptr);
  }
  void GetCurrency(CurrencyHandle handle) override {
    if (handle) handle("", -1);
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
};

}  // namespace tt
