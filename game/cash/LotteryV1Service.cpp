/*
 * Adapts the client's optional results to the nullable pointers that the service interface hands
 * out; an empty optional becomes null. Calls whose answers are plain values pass their handle
 * straight through.
 */
#include "game/cash/LotteryV1Service.h"

#include <optional>
#include <utility>

#include "network/LotteryV1HttpClient.h"

namespace tt {
namespace {
LotteryV1HttpClient& Client() { return LotteryV1HttpClient::Instance(); }
}  // namespace

void LotteryV1Service::GetUserInfo(UserInfoHandle handle) {
  Client().GetUserInfo([handle = std::move(handle)](const std::optional<UserInfoV1Response>& user) {
    // The pointer refers to the client's own object and is good only during the call, so a handle
    // must copy what it wants to keep.
    if (handle) handle(user ? &*user : nullptr);
  });
}

void LotteryV1Service::StartLotteryById(const std::vector<int>& ids, LotteryHandle handle) {
  Client().StartLotteryById(ids, [handle = std::move(handle)](int code, const std::optional<ActivityResult>& result) {
    // The code passes unchanged, transport failures included. The handle is kept after the call
    // because the final answer may follow such a failure.
    if (handle) handle(code, result ? &*result : nullptr);
  });
}

void LotteryV1Service::GetCurrency(CurrencyHandle handle) { Client().GetCurrency(std::move(handle)); }

void LotteryV1Service::GetLotteryList(LotteryListHandle handle) {
  Client().GetLotteryList([handle = std::move(handle)](const std::optional<std::vector<ActivityDetail>>& list) {
    if (handle) handle(list ? &*list : nullptr);
  });
}

void LotteryV1Service::GetGoodList(GoodsListHandle handle) {
  Client().GetGoodList([handle = std::move(handle)](const std::optional<std::vector<GoodsDetail>>& list) {
    if (handle) handle(list ? &*list : nullptr);
  });
}

void LotteryV1Service::Consume(int price, ConsumeHandle handle) { Client().Consume(price, std::move(handle)); }

}  // namespace tt
