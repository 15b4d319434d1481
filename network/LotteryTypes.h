#pragma once
// The cash service's vocabulary shared by its clients: result codes, asset kinds and the
// records of versions 1 to 3. Readers leave a missing key at its default; writers write
// every field (unset text as null, unset numbers as 0).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/LotteryCodes.h"

namespace tt {


struct ConsumeOrderForm {
  std::string order_id, price;
  int price_type = 0;
  std::string goods_id;
  int goods_type = 0;
  std::string goods_name, description, extra;
};

struct UserInfoV1Response {
  std::string cash;  // a decimal amount such as "0.00"
  int point = 0;
  int coin = 0;
  std::string nick_name, email;
  int gender = 0;
  std::string country, avatar, currency;
};

struct Award {
  int id = 0;
  std::string name;
  int type = 0;  // LotteryAssetType
  std::string image;
  std::string content;  // the amount: a decimal for cash, an integer for points
  nlohmann::json extra = nlohmann::json::object();
};

struct ActivityDetail {
  int id = 0;
  std::string name, cover;
  int group = 0, sequence = 0;
  int max_lottery_count_per_day = 0, max_lottery_count = 0;
  std::vector<Award> awards;
  nlohmann::json extra = nlohmann::json::object();
  int lottery_count_per_day = 0, lottery_count = 0;
};

struct ActivityResult {
  int64_t play_id = 0;
  std::vector<Award> awards;
};

struct GoodsDetail {
  int id = 0, type = 0;
  std::string name, image, price;
  int64_t point_price = 0;
  int redeem_way = 0, stock = 0;
  std::string description;
  int group = 0, sequence = 0;
  bool new_exclusive = false;
  std::string reward_content;
  nlohmann::json extra = nlohmann::json::object();
  int64_t redeem_limit_period = 0;
  int redeem_limit_period_times = 0, redeem_limit_life_times = 0;
};

struct ConsumeOrderV1Response {
  int64_t order_id = 0;
};

struct Currency {
  std::string country, currency;
  double dollar_currency_rate = 0;
  double scale = 0;
};

// JSON of the records (LotteryTypes.cpp). A reader tolerates null and missing keys.
void to_json(nlohmann::json& j, const ConsumeOrderForm& r);
void from_json(const nlohmann::json& j, UserInfoV1Response& r);
void from_json(const nlohmann::json& j, Award& r);
void from_json(const nlohmann::json& j, ActivityDetail& r);
void from_json(const nlohmann::json& j, ActivityResult& r);
void from_json(const nlohmann::json& j, GoodsDetail& r);
void from_json(const nlohmann::json& j, ConsumeOrderV1Response& r);
void from_json(const nlohmann::json& j, Currency& r);

// Records of version 3 only.
struct ActivityForm {
  std::vector<std::string> lottery_ids;  // activity ids in decimal
};

struct ClaimForm {
  int64_t play_id = 0;
};

struct CustomAddRequest {
  int activity_id = 0;
  double add_count = 0;
};

struct RedeemForm {
  int64_t goods_id = 0;
  std::string remark;
  int cost_type = 0;
  std::string nick_name, email;
  int gender = 0;
  std::string country, extra, pay_account;
  int pay_account_type = 0;
  std::vector<std::string> redeem_image;
};

struct UserAssetResponse {
  std::string currency;
  std::map<std::string, std::string> asset;  // asset amounts by asset kind
};

struct CustomAddActivityResult {
  int64_t play_id = 0;
  double added_count = 0;
};

struct UserRedeemRecord {
  int64_t uuid = 0;
  int cost_type = 0;
  double cost = 0;
  int pay_account_type = 0;
  int64_t create_time = 0;
};

struct ThirdpartySign {
  std::string sign, content;
};

void to_json(nlohmann::json& j, const ActivityForm& r);
void to_json(nlohmann::json& j, const ClaimForm& r);
void to_json(nlohmann::json& j, const CustomAddRequest& r);
void to_json(nlohmann::json& j, const RedeemForm& r);
void from_json(const nlohmann::json& j, UserAssetResponse& r);
void from_json(const nlohmann::json& j, CustomAddActivityResult& r);
void from_json(const nlohmann::json& j, UserRedeemRecord& r);
void from_json(const nlohmann::json& j, ThirdpartySign& r);

}  // namespace tt
