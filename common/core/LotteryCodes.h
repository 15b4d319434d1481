#pragma once
// The cash service's result codes and asset kinds: the wire vocabulary its clients and
// the local service share.
namespace tt {

namespace LotteryCode {
inline constexpr int SUCCEED = 10000;
inline constexpr int WIN_REWARD = 10003;
inline constexpr int NO_REWARD = 10004;
inline constexpr int NO_USER = 10006;
inline constexpr int USER_EXISTS = 10009;
inline constexpr int ALREADY_REDEEMED = 10010;
inline constexpr int UNDERSTOCK = 10013;
inline constexpr int LOTTERY_TIMES_OVER_THE_LIMIT = 10014;
inline constexpr int CONSUMPTION_FAILED = 10016;
inline constexpr int CONSUMPTION_REPEAT = 10017;
inline constexpr int ASSET_NOT_ENOUGH = 10019;
inline constexpr int REDEEM_TIMES_OVER_THE_LIMIT = 10020;
inline constexpr int SDK_LOGIN_FAILED = 10021;
inline constexpr int SDK_SIGNATURE_FAILED = 10022;
inline constexpr int USER_ASSET_MODIFY_FAILED = 10023;
inline constexpr int CUSTOM_ADD_OVER_LIMIT = 10024;
inline constexpr int ENCRYPT_SECRET_KEY_INVALID = 20000;
}  // namespace LotteryCode

namespace LotteryAssetType {
inline constexpr int COIN = 2;
inline constexpr int CASH = 4;
inline constexpr int POINT = 5;
}  // namespace LotteryAssetType

}  // namespace tt
