/*
 * Converts between the cash service's JSON and the structs that LotteryHttpClient works with. The
 * to_json functions build request forms and the from_json functions read answers. nlohmann::json
 * finds both by argument-dependent lookup, so they must stay in the namespace of their structs.
 * The readers go through the helpers at the top, which tolerate missing fields, so a partial
 * answer still parses and leaves the rest of the struct at its initial values.
 */
#include "network/LotteryTypes.h"

#include "engine/json/Json.h"

namespace tt {
namespace {

using J = nlohmann::json;

// Unset text goes out as null.
J Text(const std::string& s) { return s.empty() ? J(nullptr) : J(s); }

// Each reader leaves the field as it is when the key is missing, null or of no usable form.
void Read(const J& j, const char* key, std::string& out) {
  // The overload is picked by the type of the struct's field, so changing that type also changes
  // which JSON values are accepted for the key.
  if (auto v = json::TryGetString(j, key)) out = std::move(*v);
}
void Read(const J& j, const char* key, int& out) {
  if (auto v = json::TryGetInt(j, key)) out = *v;
}
void Read(const J& j, const char* key, int64_t& out) {
  if (auto v = json::TryGetInt64(j, key)) out = *v;
}
void Read(const J& j, const char* key, double& out) {
  if (auto v = json::TryGetDouble(j, key)) out = *v;
}
void Read(const J& j, const char* key, bool& out) {
  if (auto v = json::TryGetBool(j, key)) out = *v;
}
void ReadMap(const J& j, const char* key, J& out) {
  // The object is copied whole, so out stays valid after the parsed answer is gone.
  if (const J* v = json::FindObject(j, key)) out = *v;
}
// A missing array leaves the list alone, while an empty one clears it. Elements are converted by
// the from_json of T, and non-objects are skipped: [{"id":1}, null, 5] gives one entry, so
// positions may differ from those in the answer.
template <class T>
void ReadList(const J& j, const char* key, std::vector<T>& out) {
  const J* v = json::FindArray(j, key);
  if (!v) return;
  out.clear();
  for (const J& e : *v)
    if (e.is_object()) out.push_back(e.get<T>());  // a null or stray entry is no record
}
// An empty string keeps its place as null: "a" and "" become ["a",null].
J TextList(const std::vector<std::string>& v) {
  J a = J::array();
  for (const auto& s : v) a.push_back(Text(s));
  return a;
}

}  // namespace

// Each key is written even when its field is unset. The price goes out as text, because the form
// holds it as a string.
void to_json(nlohmann::json& j, const ConsumeOrderForm& r) {
  j = J{{"order_id", Text(r.order_id)},       {"price", Text(r.price)},
        {"price_type", r.price_type},         {"goods_id", Text(r.goods_id)},
        {"goods_type", r.goods_type},         {"goods_name", Text(r.goods_name)},
        {"description", Text(r.description)}, {"extra", Text(r.extra)}};
}

// A caller cannot tell a field that was absent from one that was sent with the struct's initial
// value.
void from_json(const nlohmann::json& j, UserInfoV1Response& r) {
  Read(j, "cash", r.cash);
  Read(j, "point", r.point);
  Read(j, "coin", r.coin);
  Read(j, "nick_name", r.nick_name);
  Read(j, "email", r.email);
  Read(j, "gender", r.gender);
  Read(j, "country", r.country);
  Read(j, "avatar", r.avatar);
  Read(j, "currency", r.currency);
}

void from_json(const nlohmann::json& j, Award& r) {
  Read(j, "id", r.id);
  Read(j, "name", r.name);
  Read(j, "type", r.type);
  Read(j, "image", r.image);
  Read(j, "content", r.content);
  ReadMap(j, "extra", r.extra);
}

// The awards are read by the Award function above, while extra stays raw JSON for its user to
// interpret.
void from_json(const nlohmann::json& j, ActivityDetail& r) {
  Read(j, "id", r.id);
  Read(j, "name", r.name);
  Read(j, "cover", r.cover);
  Read(j, "group", r.group);
  Read(j, "sequence", r.sequence);
  Read(j, "max_lottery_count_per_day", r.max_lottery_count_per_day);
  Read(j, "max_lottery_count", r.max_lottery_count);
  ReadList(j, "awards", r.awards);
  ReadMap(j, "extra", r.extra);
  Read(j, "lottery_count_per_day", r.lottery_count_per_day);
  Read(j, "lottery_count", r.lottery_count);
}

void from_json(const nlohmann::json& j, ActivityResult& r) {
  Read(j, "play_id", r.play_id);
  ReadList(j, "awards", r.awards);
}

// The fields are read independently, so one of an unusable form does not keep the others from
// being filled.
void from_json(const nlohmann::json& j, GoodsDetail& r) {
  Read(j, "id", r.id);
  Read(j, "type", r.type);
  Read(j, "name", r.name);
  Read(j, "image", r.image);
  Read(j, "price", r.price);
  Read(j, "point_price", r.point_price);
  Read(j, "redeem_way", r.redeem_way);
  Read(j, "stock", r.stock);
  Read(j, "description", r.description);
  Read(j, "group", r.group);
  Read(j, "sequence", r.sequence);
  Read(j, "new_exclusive", r.new_exclusive);
  Read(j, "reward_content", r.reward_content);
  ReadMap(j, "extra", r.extra);
  Read(j, "redeem_limit_period", r.redeem_limit_period);
  Read(j, "redeem_limit_period_times", r.redeem_limit_period_times);
  Read(j, "redeem_limit_life_times", r.redeem_limit_life_times);
}

void from_json(const nlohmann::json& j, ConsumeOrderV1Response& r) { Read(j, "order_id", r.order_id); }

// GetCurrency multiplies dollar_currency_rate by scale, so when either is missing the struct's
// initial value enters the product.
void from_json(const nlohmann::json& j, Currency& r) {
  Read(j, "country", r.country);
  Read(j, "currency", r.currency);
  Read(j, "dollar_currency_rate", r.dollar_currency_rate);
  Read(j, "scale", r.scale);
}

void to_json(nlohmann::json& j, const ActivityForm& r) { j = J{{"lottery_ids", TextList(r.lottery_ids)}}; }

// The inner braces make a key and value pair, and so an object. With a single pair of braces the
// result would be the array ["play_id", value].
void to_json(nlohmann::json& j, const ClaimForm& r) { j = J{{"play_id", r.play_id}}; }

void to_json(nlohmann::json& j, const CustomAddRequest& r) {
  j = J{{"activity_id", r.activity_id}, {"add_count", r.add_count}};
}

// RedeemGoods leaves remark, gender, country and redeem_image at their defaults. Empty texts among
// them go out as null, but an empty image list goes out as [].
void to_json(nlohmann::json& j, const RedeemForm& r) {
  j = J{{"goods_id", r.goods_id},
        {"remark", Text(r.remark)},
        {"cost_type", r.cost_type},
        {"nick_name", Text(r.nick_name)},
        {"email", Text(r.email)},
        {"gender", r.gender},
        {"country", Text(r.country)},
        {"extra", Text(r.extra)},
        {"pay_account", Text(r.pay_account)},
        {"pay_account_type", r.pay_account_type},
        {"redeem_image", TextList(r.redeem_image)}};
}

void from_json(const nlohmann::json& j, UserAssetResponse& r) {
  Read(j, "currency", r.currency);
  if (const J* a = json::FindObject(j, "asset")) {
    // The map is cleared only when an asset object is present, so that no entry of an earlier read
    // is left among the new ones.
    r.asset.clear();
    for (auto it = a->begin(); it != a->end(); ++it) {
      // Amounts are kept as text whether they arrive as strings or numbers: "20" stays 20 and 1.5
      // becomes the text 1.5. Values of other kinds, such as null or true, are left out.
      if (it->is_string()) r.asset[it.key()] = it->get<std::string>();
      else if (it->is_number()) r.asset[it.key()] = it->dump();
    }
  }
}

void from_json(const nlohmann::json& j, CustomAddActivityResult& r) {
  Read(j, "play_id", r.play_id);
  Read(j, "added_count", r.added_count);
}

void from_json(const nlohmann::json& j, UserRedeemRecord& r) {
  Read(j, "uuid", r.uuid);
  Read(j, "cost_type", r.cost_type);
  Read(j, "cost", r.cost);
  Read(j, "pay_account_type", r.pay_account_type);
  Read(j, "create_time", r.create_time);
}

// Missing keys are not an error, so a handler of GetAliPaySign can receive a struct whose texts
// were not filled in.
void from_json(const nlohmann::json& j, ThirdpartySign& r) {
  Read(j, "sign", r.sign);
  Read(j, "content", r.content);
}

}  // namespace tt
