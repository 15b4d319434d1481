/*
 * Holds no data of its own, so the requests and their state live in the client; a handle may be
 * empty for the calls that wrap it.
 */
#pragma once
// The cash service through its version 1/2 client.
#include "game/cash/LotteryService.h"

namespace tt {

class LotteryV1Service : public ILotteryService {
 public:
  void GetUserInfo(UserInfoHandle handle) override;
  void StartLotteryById(const std::vector<int>& ids, LotteryHandle handle) override;
  void GetCurrency(CurrencyHandle handle) override;
  void GetLotteryList(LotteryListHandle handle) override;
  void GetGoodList(GoodsListHandle handle) override;
  void Consume(int price, ConsumeHandle handle) override;
};

}  // namespace tt
