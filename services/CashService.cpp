/*
 * Serves a cash and lottery API over a database: users, balances, plays, claims, purchases and
 * redemptions. Mount binds each route to an operation, and Handle wraps them with fault modes,
 * decryption, authentication and the answer envelope. Operations get a Request and return an
 * Outcome; those that move money work inside one database transaction and go through Change, which
 * keeps the balance and the ledger in step. The catalogue is parsed beforehand and supplies
 * prices, limits and awards, while stock lives in the database. Prepare has to succeed before
 * requests are served, since it creates the tables.
 */
#include "services/CashService.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/crypto/Crypto.h"
#include "engine/text/Strings.h"

namespace tt::services {

using J = nlohmann::json;

// Accepts plain digits and nothing else: no sign, space or separator. The 18-digit cap keeps the
// sum below 10^18, which fits int64_t, so the loop needs no overflow check. Leading zeros pass, so
// "007" gives 7.
std::optional<int64_t> ParseCount(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Turns a decimal text into whole cents without floating point. "12.5" gives 12 * 100 + 5 * 10 =
// 1250 and "12.05" gives 1205. ".5", "12." and "1.234" are refused, as both sides of a dot need
// digits and cents have at most two.
std::optional<int64_t> ParseCents(std::string_view text) {
  const size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (dot != std::string_view::npos && (frac.empty() || frac.size() > 2)) return std::nullopt;
  auto w = ParseCount(whole);
  // The cap holds the later multiplication by 100 to about 10^14, far from overflow.
  if (!w || *w > 1'000'000'000'000) return std::nullopt;
  int64_t cents = *w * 100;
  if (!frac.empty()) {
    auto f = ParseCount(frac);
    if (!f) return std::nullopt;
    cents += frac.size() == 1 ? *f * 10 : *f;
  }
  return cents;
}

// Works on the magnitude as unsigned, adding one before negating and one after, because negating
// the smallest int64_t directly would overflow. For -5 that is -(-4) + 1 = 5, printed as "-0.05".
std::string FormatCents(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t c = negative ? static_cast<uint64_t>(-(cents + 1)) + 1 : static_cast<uint64_t>(cents);
  std::string frac = std::to_string(c % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(c / 100) + "." + frac;
}

// Names match exactly, case included. An unknown name gives nullopt, which a caller can tell apart
// from the valid "none".
std::optional<CashFault> ParseCashFault(std::string_view name) {
  if (name == "none") return CashFault::None;
  if (name == "slow") return CashFault::Slow;
  if (name == "drop") return CashFault::Drop;
  if (name == "500") return CashFault::Error500;
  if (name == "garbage") return CashFault::Garbage;
  if (name == "wrong-des") return CashFault::WrongDes;
  return std::nullopt;
}

namespace {

// Reads an award's text in the unit its asset is stored in: cents for cash, whole numbers for
// points and coins. Any other type, or content that is not text, gives nullopt. The catalogue
// parser and Claim both use it, so a stored award is read by the same rules that admitted it.
std::optional<int64_t> AwardAmount(int type, const J& content) {
  if (!content.is_string()) return std::nullopt;
  const std::string& s = content.get_ref<const std::string&>();
  if (type == CashAsset::CASH) return ParseCents(s);
  if (type == CashAsset::POINT || type == CashAsset::COIN) return ParseCount(s);
  return std::nullopt;
}

// A missing key and a value that is not an integer both give the default, so a limit written as
// text reads as 0.
int IntOf(const J& j, const char* key, int def = 0) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}

}  // namespace

std::optional<CashCatalog> CashCatalog::Parse(std::string_view text, std::string* error) {
  try {
    return ParseChecked(text, error);
  } catch (const std::exception& e) {
    // A form the checks above missed is still a refused file, never a crash.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Builds the catalogue section by section and stops at the first fault, so the caller gets either
// a complete catalogue or none. A missing section counts as an empty list; a section of the wrong
// type is refused.
std::optional<CashCatalog> CashCatalog::ParseChecked(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<CashCatalog> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // line tests.
  J doc = J::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  CashCatalog c;
  const J acts = doc.value("activities", J::array());
  if (!acts.is_array()) return fail("\"activities\" is not an array");
  for (const J& a : acts) {
    // The id is range-checked as a 64-bit number before it is read as int, so the narrowing cannot
    // turn a large id into another valid one. The goods below follow the same rule.
    if (!a.is_object() || !a.contains("id") || !a["id"].is_number_integer() || a["id"].get<int64_t>() <= 0 ||
        a["id"].get<int64_t>() > INT32_MAX)
      return fail("an activity without a positive integer id");
    Activity act;
    act.id = a["id"].get<int>();
    const std::string where = "activity " + std::to_string(act.id);
    if (c.activities.count(act.id)) return fail(where + " is listed twice");
    act.maxPerDay = IntOf(a, "max_lottery_count_per_day");
    act.maxLife = IntOf(a, "max_lottery_count");
    if (act.maxPerDay < 0 || act.maxLife < 0) return fail(where + ": a negative limit");
    if (a.contains("custom_target")) {
      const J& t = a["custom_target"];
      if (!t.is_number() || !(t.get<double>() > 0) || t.get<double>() > 1e9) return fail(where + ": a bad custom_target");
      // Kept in thousandths so that progress adds up in integers: a target of 2.5 becomes 2500. An
      // activity without custom_target keeps its default and CustomAdd turns away a target that is
      // not above zero.
      act.customTarget = std::llround(t.get<double>() * 1000);
    }
    const J awards = a.value("awards", J::array());
    if (!awards.is_array() || awards.empty()) return fail(where + ": no awards");
    for (const J& w : awards) {
      const int type = w.is_object() ? IntOf(w, "type") : 0;
      auto amount = w.is_object() ? AwardAmount(type, w.value("content", J())) : std::nullopt;
      if (!amount) return fail(where + ": an award needs type 2, 4 or 5 and an amount of that kind as text");
      // pays holds the parsed amounts that a directly credited play books. The texts stay in
      // detail, which is what clients see and what an unclaimed play stores.
      act.pays.emplace_back(type, *amount);
    }
    // The ready-made answer for one activity. The two lottery_count fields are placeholders at 0
    // that LotteryList overwrites in its own copy for a known user.
    act.detail = J{{"id", act.id},
                   {"name", a.value("name", J())},
                   {"cover", a.value("cover", J())},
                   {"group", IntOf(a, "group")},
                   {"sequence", IntOf(a, "sequence")},
                   {"max_lottery_count_per_day", act.maxPerDay},
                   {"max_lottery_count", act.maxLife},
                   {"awards", J::array()},
                   {"extra", a.value("extra", J::object())},
                   {"lottery_count_per_day", 0},
                   {"lottery_count", 0}};
    // Indexing content directly relies on the loop above, which refused awards without a text
    // content; on a const object a missing key would be undefined behaviour.
    for (const J& w : awards)
      act.detail["awards"].push_back(J{{"id", IntOf(w, "id")},
                                       {"name", w.value("name", J())},
                                       {"type", IntOf(w, "type")},
                                       {"image", w.value("image", J())},
                                       {"content", w["content"]},
                                       {"extra", w.value("extra", J::object())}});
    c.activities.emplace(act.id, std::move(act));
  }
  const J goods = doc.value("goods", J::array());
  if (!goods.is_array()) return fail("\"goods\" is not an array");
  for (const J& g : goods) {
    if (!g.is_object() || !g.contains("id") || !g["id"].is_number_integer() || g["id"].get<int64_t>() <= 0 ||
        g["id"].get<int64_t>() > INT32_MAX)
      return fail("a goods entry without a positive integer id");
    Goods e;
    e.id = g["id"].get<int>();
    const std::string where = "goods " + std::to_string(e.id);
    if (c.goods.count(e.id)) return fail(where + " is listed twice");
    // A goods entry without a price gets 0 cents. Redeem refuses a cost of 0, so such an entry
    // cannot be bought with cash.
    const J priceText = g.value("price", J("0"));
    auto price = priceText.is_string() ? ParseCents(priceText.get<std::string>()) : std::nullopt;
    if (!price) return fail(where + ": price must be a decimal text");
    e.priceCents = *price;
    const J pointPrice = g.value("point_price", J(0)), stock = g.value("stock", J(0));
    // A value that is not an integer becomes -1, so the single check below refuses it together
    // with the real negatives.
    e.pointPrice = pointPrice.is_number_integer() ? pointPrice.get<int64_t>() : -1;
    e.stock = stock.is_number_integer() ? stock.get<int64_t>() : -1;
    e.lifeLimit = IntOf(g, "redeem_limit_life_times");
    if (e.pointPrice < 0 || e.stock < 0 || e.lifeLimit < 0) return fail(where + ": a negative or non-integer number");
    // The whole entry is kept, so fields this parser does not know still reach the client through
    // GoodsList.
    e.detail = g;
    c.goods.emplace(e.id, std::move(e));
  }
  const J rates = doc.value("currencies", J::array());
  if (!rates.is_array()) return fail("\"currencies\" is not an array");
  // The rates keep their order in the file, which matters to CurrencyOf when several of them could
  // serve as the fallback. A country that is missing or not text becomes "*", the fallback mark.
  for (const J& r : rates) {
    if (!r.is_object() || !r.value("currency", J()).is_string()) return fail("a currency without its \"currency\" text");
    Rate rate;
    const J country = r.value("country", J("*"));
    rate.country = country.is_string() ? country.get<std::string>() : "*";
    rate.currency = r["currency"].get<std::string>();
    const J dr = r.value("dollar_currency_rate", J(1)), sc = r.value("scale", J(1));
    if (!dr.is_number() || !sc.is_number() || !(dr.get<double>() > 0) || !(sc.get<double>() > 0))
      return fail("currency " + rate.currency + ": rate and scale must be positive numbers");
    rate.dollarRate = dr.get<double>();
    rate.scale = sc.get<double>();
    c.rates.push_back(std::move(rate));
  }
  return c;
}

// ---- one request as the operations see it

struct CashService::Request {
  // Held by reference, so a Request must not outlive the Handle call that made it.
  const Call& call;
  int version;
  int64_t now;
  std::string did;
  nlohmann::json device;
  std::optional<int64_t> user;  // known users only
  std::string body;             // plain
  nlohmann::json conditions;    // version 3's decoded "conditions" (null when absent)
};

CashService::CashService(Database& db, ServerKeys keys, Logger& logger, std::function<int64_t()> nowMs,
                         CashCatalog catalog)
    : db_(db), keys_(std::move(keys)), logger_(logger), nowMs_(std::move(nowMs)), catalog_(std::move(catalog)) {}

// Can run again on an existing database, because each statement creates only what is absent.
// Amounts are stored as integers, cash in cents, and the CHECK constraints refuse negative
// balances and stock. The two triggers make SQLite abort any update or deletion of ledger rows, so
// a correction has to be a new row. The first failing statement ends the run with false.
bool CashService::Prepare() {
  static const char* const kSchema[] = {
      "CREATE TABLE IF NOT EXISTS cash_users (id INTEGER PRIMARY KEY AUTOINCREMENT, did TEXT NOT NULL UNIQUE,"
      " country TEXT, created_ms INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS cash_assets (user_id INTEGER NOT NULL, asset INTEGER NOT NULL,"
      " amount INTEGER NOT NULL CHECK (amount >= 0), PRIMARY KEY (user_id, asset))",
      "CREATE TABLE IF NOT EXISTS cash_ledger (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
      " asset INTEGER NOT NULL, delta INTEGER NOT NULL, balance INTEGER NOT NULL, reason TEXT NOT NULL,"
      " ref TEXT NOT NULL, created_ms INTEGER NOT NULL)",
      "CREATE TRIGGER IF NOT EXISTS cash_ledger_no_update BEFORE UPDATE ON cash_ledger"
      " BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END",
      "CREATE TRIGGER IF NOT EXISTS cash_ledger_no_delete BEFORE DELETE ON cash_ledger"
      " BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END",
      "CREATE TABLE IF NOT EXISTS cash_plays (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
      " awards TEXT NOT NULL, claimed INTEGER NOT NULL, created_ms INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS cash_play_items (play_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
      " activity_id INTEGER NOT NULL, day INTEGER NOT NULL)",
      "CREATE INDEX IF NOT EXISTS cash_play_items_by_user ON cash_play_items (user_id, activity_id, day)",
      "CREATE TABLE IF NOT EXISTS cash_custom (user_id INTEGER NOT NULL, activity_id INTEGER NOT NULL,"
      " progress INTEGER NOT NULL, PRIMARY KEY (user_id, activity_id))",
      "CREATE TABLE IF NOT EXISTS cash_goods (id INTEGER PRIMARY KEY, stock INTEGER NOT NULL CHECK (stock >= 0))",
      "CREATE TABLE IF NOT EXISTS cash_consumptions (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
      " order_ref TEXT NOT NULL, goods_id TEXT NOT NULL, asset INTEGER NOT NULL, price INTEGER NOT NULL,"
      " created_ms INTEGER NOT NULL, UNIQUE (user_id, order_ref))",
      "CREATE TABLE IF NOT EXISTS cash_redemptions (uuid INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
      " goods_id INTEGER NOT NULL, cost_type INTEGER NOT NULL, cost INTEGER NOT NULL, pay_account_type INTEGER NOT NULL,"
      " pay_account TEXT, nick_name TEXT, email TEXT, extra TEXT, create_time INTEGER NOT NULL)",
  };
  for (const char* sql : kSchema)
    if (!db_.Execute(sql)) return false;
  // Seeds the stock of goods the database does not know yet. Existing rows are left alone, so a
  // restart does not refill what was sold, and a changed stock figure in the catalogue has no
  // effect on an id already stored.
  for (const auto& [id, g] : catalog_.goods)
    if (!db_.Execute("INSERT OR IGNORE INTO cash_goods(id, stock) VALUES(?, ?)", {int64_t{id}, g.stock})) return false;
  return true;
}

// ---- routing, faults and the request form

void CashService::Mount(Router& router, const std::string& base) {
  using namespace std::placeholders;
  // The number selects the wire form in Handle and need not match the path: the /api/v2/user
  // routes use form 1, plain bodies and JSON answers, while form 3 adds the DES layer.
  auto v = [](int version) { return version; };
  Route(router, base, "POST", "/api/v2/user/sync", v(1), [this](Request& r) { return SyncUser(r, 1); });
  Route(router, base, "GET", "/api/v2/user", v(1), [this](Request& r) { return UserInfo(r, 1); });
  Route(router, base, "GET", "/api/v1/goods", v(1), [this](Request& r) { return GoodsList(r, false); });
  Route(router, base, "GET", "/api/v1/lottery", v(1), [this](Request& r) { return LotteryList(r); });
  // Ids arrive as one comma-separated argument, and a single bad part refuses the whole request.
  // "3,3" plays activity 3 twice. An absent argument ends in a 400 as well. The true passed to
  // Play credits the awards at once.
  Route(router, base, "POST", "/api/v1/lottery", v(1), [this](Request& r) -> Outcome {
    auto list = r.call.Arg("lottery_ids");
    std::vector<int> ids;
    for (const std::string& part : text::Split(list.value_or(""), ',')) {
      auto n = ParseCount(part);
      if (!n || *n > INT32_MAX) return {ResultCode::NO_REWARD, nullptr, 400};
      ids.push_back(static_cast<int>(*n));
    }
    return Play(r, ids, true);
  });
  Route(router, base, "POST", "/api/v1/consume", v(1), [this](Request& r) { return Consume(r); });
  Route(router, base, "GET", "/api/v1/currency", v(1), [this](Request& r) { return CurrencyOf(r); });

  Route(router, base, "POST", "/api/v3/user/sync", v(3), [this](Request& r) { return SyncUser(r, 3); });
  Route(router, base, "GET", "/api/v3/user", v(3), [this](Request& r) { return UserInfo(r, 3); });
  Route(router, base, "GET", "/api/v3/lottery", v(3), [this](Request& r) { return LotteryList(r); });
  // Here the ids are texts in an array inside the decoded conditions. A missing "lottery_ids" is
  // inserted as null by operator[] and then fails the array test. The false passed to Play leaves
  // the awards unpaid until Claim.
  Route(router, base, "POST", "/api/v3/lottery", v(3), [this](Request& r) -> Outcome {
    const J* list = r.conditions.is_object() ? &r.conditions["lottery_ids"] : nullptr;
    if (!list || !list->is_array()) return {ResultCode::NO_REWARD, nullptr, 400};
    std::vector<int> ids;
    for (const J& e : *list) {
      auto n = e.is_string() ? ParseCount(e.get<std::string>()) : std::nullopt;
      if (!n || *n > INT32_MAX) return {ResultCode::NO_REWARD, nullptr, 400};
      ids.push_back(static_cast<int>(*n));
    }
    return Play(r, ids, false);
  });
  Route(router, base, "POST", "/api/v3/activity/custom/add", v(3), [this](Request& r) { return CustomAdd(r); });
  Route(router, base, "POST", "/api/v3/claim", v(3), [this](Request& r) { return Claim(r); });
  Route(router, base, "GET", "/api/v3/goods", v(3), [this](Request& r) { return GoodsList(r, true); });
  Route(router, base, "POST", "/api/v3/redeem", v(3), [this](Request& r) { return Redeem(r); });
  Route(router, base, "GET", "/api/v3/redeem/user", v(3), [this](Request& r) { return RedeemRecords(r); });
  Route(router, base, "POST", "/api/v3/consume", v(3), [this](Request& r) { return Consume(r); });
  Route(router, base, "GET", "/api/v3/currency", v(3), [this](Request& r) { return CurrencyOf(r); });
  Route(router, base, "GET", "/api/v3/thirdparty/alipay/sign", v(3), [this](Request& r) { return ThirdpartySign(r); });
}

// The handler owns its copy of op but captures this, so the service must outlive the router's use
// of it. Any method other than GET is mounted as POST.
void CashService::Route(Router& router, const std::string& base, const char* method, const std::string& path,
                        int version, Op op) {
  auto handler = [this, version, op = std::move(op)](const Call& call, Reply& reply) { Handle(call, reply, version, op); };
  if (std::string_view(method) == "GET") router.Get(base, path, std::move(handler));
  else router.Post(base, path, std::move(handler));
}

// One path for every route: fault mode, decryption, authentication, user lookup, operation,
// envelope. The fault mode is copied once so that a change during the request cannot mix two
// modes. The modes that answer by themselves return before authentication, so the replay guard
// does not remember the request and a client may send the same signed one again.
void CashService::Handle(const Call& call, Reply& reply, int version, const Op& op) {
  const CashFault fault = fault_;
  const std::string what = call.method() + " " + call.base + call.path;
  switch (fault) {
    case CashFault::None: break;
    case CashFault::Slow: std::this_thread::sleep_for(std::chrono::milliseconds(slowMs_.load())); break;
    case CashFault::Drop:
      // The head goes out, then the connection closes before the body.
      reply.response.status = 200;
      reply.response.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      logger_.Write("cash: fault mode drops " + what);
      return;
    case CashFault::Error500:
      reply.Bytes(500, "internal error (fault mode)", "text/plain");
      logger_.Write("cash: fault mode answers 500 to " + what);
      return;
    case CashFault::Garbage:
      reply.Bytes(200, "<html>\x01\xff not an envelope", "application/json");
      logger_.Write("cash: fault mode answers garbage to " + what);
      return;
    case CashFault::WrongDes: {
      // A well-formed success envelope, enciphered with a key that is not the service's.
      const J env = Envelope(ResultCode::WIN_REWARD, J{{"play_id", 1}, {"awards", J::array()}}, nowMs_());
      reply.Bytes(200, DesEncrypt(env.dump(), "WrOnGkEy").value_or(""), "application/octet-stream");
      logger_.Write("cash: fault mode answers with a wrong DES layer to " + what);
      return;
    }
  }

  // Read after a possible slow-mode sleep, so a long delay counts against the request's time
  // stamp. The same value then serves the window check, the stored rows and the envelope.
  const int64_t now = nowMs_();
  // Logs the reason, while the client gets the status and code. Refusals do not pass through
  // DesEncrypt here, in version 3 either.
  auto refuse = [&](int status, int code, const std::string& why) {
    logger_.Write("cash: refused " + what + ": " + why);
    reply.Refuse(status, code, now);
  };
  // In version 3 the signature covers the plain body, so decryption has to come before
  // Authenticate. An empty body is left as it is, which lets requests without one through.
  std::string plain = call.body();
  J conditions;
  if (version == 3) {
    if (!plain.empty()) {
      auto p = DesDecrypt(plain, keys_.desKey);
      if (!p) return refuse(400, ResultCode::ENCRYPT_SECRET_KEY_INVALID, "the body does not decrypt");
      plain = std::move(*p);
    }
    // Unwrapped in three layers: base64url, DES, JSON. An absent argument leaves conditions null,
    // which the operations test for with is_object; a present one has to yield an object.
    if (auto c = call.Arg("conditions")) {
      auto bytes = crypto::Base64UrlDecode(*c);
      auto text = bytes ? DesDecrypt(crypto::ToString(*bytes), keys_.desKey) : std::nullopt;
      if (text) conditions = J::parse(*text, nullptr, false);
      if (!text || conditions.is_discarded() || !conditions.is_object())
        return refuse(400, ResultCode::ENCRYPT_SECRET_KEY_INVALID, "the conditions do not decrypt to a JSON object");
    }
  }
  AuthRules rules;
  rules.keyArg = "api_key";
  rules.signatureHeader = "Authorization";
  // An empty header name makes Authenticate go by the flag below, so the route's version decides
  // whether the device is encrypted and the client has no say in it.
  rules.deviceEncryptedHeader = "";
  rules.deviceEncrypted = version == 3;
  AuthResult auth = Authenticate(call, plain, keys_, rules, now, &replay_);
  if (!auth.ok) return refuse(auth.status, auth.code, auth.reason);
  // The did identifies the user across requests and is stored as a unique key, hence the demand
  // for a non-empty text of at most 200 bytes.
  const J did = auth.device.value("did", J());
  if (!did.is_string() || did.get<std::string>().empty() || did.get<std::string>().size() > 200)
    return refuse(400, ResultCode::SDK_LOGIN_FAILED, "the device has no usable did");

  Request r{call, version, now, did.get<std::string>(), std::move(auth.device), std::nullopt, std::move(plain),
            std::move(conditions)};
  // Empty when this did has not been synced yet. Operations that need a user answer NO_USER in
  // that case.
  r.user = UserId(r.did);
  Outcome out = op(r);
  if (out.status != 200 || (out.code != ResultCode::SUCCEED && out.code != ResultCode::WIN_REWARD))
    logger_.Write("cash: " + what + " answered " + std::to_string(out.code));
  const J env = Envelope(out.code, std::move(out.data), now);
  // Version 3 encrypts answers with status 200; others go out as plain JSON, so a client has to
  // look at the status before decrypting. The replace handler swaps invalid UTF-8 for a substitute
  // character where dump would otherwise throw.
  if (version == 3 && out.status == 200) {
    auto cipher = DesEncrypt(env.dump(-1, ' ', false, J::error_handler_t::replace), keys_.desKey);
    if (!cipher) return refuse(500, ResultCode::ENCRYPT_SECRET_KEY_INVALID, "the answer cannot be encrypted");
    reply.Bytes(200, *cipher, "application/octet-stream");
  } else {
    reply.Json(out.status, env);
  }
}

// ---- users and balances

std::optional<int64_t> CashService::UserId(const std::string& did) {
  auto rows = db_.Query("SELECT id FROM cash_users WHERE did = ?", {did});
  // A failed query gives the same result as an unknown did.
  if (!rows || rows->empty()) return std::nullopt;
  return Database::Int(rows->front()[0]);
}

// Gives 0 for an unknown user, an asset without a row and a failed query alike. Cash is in cents.
int64_t CashService::Balance(const std::string& did, int asset) {
  auto rows = db_.Query(
      "SELECT a.amount FROM cash_assets a JOIN cash_users u ON u.id = a.user_id WHERE u.did = ? AND a.asset = ?",
      {did, int64_t{asset}});
  return rows && !rows->empty() ? Database::Int(rows->front()[0]) : 0;
}

// Adds up the history instead of reading the stored amount. As Change writes both in one
// transaction, the result should equal Balance for the same did and asset, which makes the pair a
// consistency check.
int64_t CashService::LedgerSum(const std::string& did, int asset) {
  auto rows = db_.Query(
      "SELECT COALESCE(SUM(l.delta), 0) FROM cash_ledger l JOIN cash_users u ON u.id = l.user_id"
      " WHERE u.did = ? AND l.asset = ?",
      {did, int64_t{asset}});
  return rows && !rows->empty() ? Database::Int(rows->front()[0]) : 0;
}

int64_t CashService::LedgerRows() {
  auto rows = db_.Query("SELECT COUNT(*) FROM cash_ledger");
  return rows && !rows->empty() ? Database::Int(rows->front()[0]) : 0;
}

// Has to run inside the caller's transaction, and the caller must pass a false on, because the
// balance may already have changed when the ledger insert fails. Spending 200 from 500 leaves 300
// in cash_assets and adds a ledger row with delta -200 and balance 300. A zero delta writes no
// row.
bool CashService::Change(Database& db, int64_t user, int asset, int64_t delta, const std::string& reason,
                         const std::string& ref, int64_t now) {
  if (delta == 0) return true;
  // The CHECK on amount refuses a balance below zero, so the whole transaction goes.
  if (delta > 0) {
    // Inserts the first credit of an asset and adds to the row on later ones. An UPDATE alone
    // would miss users who have no row yet.
    if (!db.Execute("INSERT INTO cash_assets(user_id, asset, amount) VALUES(?, ?, ?)"
                    " ON CONFLICT(user_id, asset) DO UPDATE SET amount = amount + excluded.amount",
                    {user, int64_t{asset}, delta}))
      return false;
  } else if (!db.Execute("UPDATE cash_assets SET amount = amount + ? WHERE user_id = ? AND asset = ?",
                         {delta, user, int64_t{asset}})) {
    return false;
  }
  // Reads the new balance back for the ledger. It also catches a debit without a balance row: the
  // UPDATE then succeeds while touching nothing, and the empty result here makes the change fail.
  auto rows = db.Query("SELECT amount FROM cash_assets WHERE user_id = ? AND asset = ?", {user, int64_t{asset}});
  if (!rows || rows->empty()) return false;
  return db.Execute(
      "INSERT INTO cash_ledger(user_id, asset, delta, balance, reason, ref, created_ms) VALUES(?, ?, ?, ?, ?, ?, ?)",
      {user, int64_t{asset}, delta, Database::Int(rows->front()[0]), reason, ref, now});
}

// The version 1 form: cash as decimal text, points and coins as numbers, an unknown country as
// null. An asset that is neither cash nor points lands in coin. Assets without a row stay at 0, as
// does everything when the query fails.
nlohmann::json CashService::UserInfoV1(int64_t user) {
  int64_t cash = 0, point = 0, coin = 0;
  std::string country;
  if (auto rows = db_.Query("SELECT asset, amount FROM cash_assets WHERE user_id = ?", {user}))
    for (const auto& row : *rows) {
      const int64_t a = Database::Int(row[0]), v = Database::Int(row[1]);
      (a == CashAsset::CASH ? cash : a == CashAsset::POINT ? point : coin) = v;
    }
  if (auto rows = db_.Query("SELECT country FROM cash_users WHERE id = ?", {user}); rows && !rows->empty())
    country = Database::Text(rows->front()[0]);
  return J{{"cash", FormatCents(cash)}, {"point", point},       {"coin", coin},
           {"nick_name", nullptr},      {"email", nullptr},     {"gender", 0},
           {"country", country.empty() ? J() : J(country)},     {"avatar", nullptr},
           {"currency", "USD"}};
}

// The version 3 form: an object keyed by the asset number as text, with text values throughout.
// The zeros are set first so that a new user without balance rows still gets the three keys.
nlohmann::json CashService::UserAssets(int64_t user) {
  J asset = J{{std::to_string(CashAsset::COIN), "0"}, {std::to_string(CashAsset::CASH), "0.00"},
              {std::to_string(CashAsset::POINT), "0"}};
  if (auto rows = db_.Query("SELECT asset, amount FROM cash_assets WHERE user_id = ?", {user}))
    for (const auto& row : *rows) {
      const int64_t a = Database::Int(row[0]), v = Database::Int(row[1]);
      asset[std::to_string(a)] = a == CashAsset::CASH ? FormatCents(v) : std::to_string(v);
    }
  return J{{"currency", "USD"}, {"asset", asset}};
}

// Registers the device's did. A repeated sync answers USER_EXISTS without data and changes
// nothing, so the country stays as first recorded. A version 1 body has to be a JSON object,
// though its contents are not used.
CashService::Outcome CashService::SyncUser(Request& r, int version) {
  if (version == 1 && !r.body.empty()) {
    // The starting assets a client names are not taken: the service alone credits.
    J b = J::parse(r.body, nullptr, false);
    if (b.is_discarded() || !b.is_object()) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 400};
  }
  if (r.user) return {ResultCode::USER_EXISTS, nullptr};
  const J country = r.device.value("country", J());
  // OR IGNORE covers two first syncs of one did arriving together: the second insert does nothing,
  // and both requests then find the same row through UserId.
  if (!db_.Execute("INSERT OR IGNORE INTO cash_users(did, country, created_ms) VALUES(?, ?, ?)",
                   {r.did, country.is_string() ? Database::Value(country.get<std::string>()) : Database::Value(nullptr),
                    r.now}))
    return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 500};
  auto id = UserId(r.did);
  if (!id) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 500};
  return {ResultCode::SUCCEED, version == 1 ? UserInfoV1(*id) : UserAssets(*id)};
}

CashService::Outcome CashService::UserInfo(Request& r, int version) {
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  return {ResultCode::SUCCEED, version == 1 ? UserInfoV1(*r.user) : UserAssets(*r.user)};
}

// ---- lotteries

CashService::Outcome CashService::LotteryList(Request& r) {
  // Days are counted in UTC from the epoch, so daily limits reset at midnight UTC. For example
  // 1,700,000,000,000 ms falls on day 19675. PlayIn computes the day the same way and the two must
  // agree.
  const int64_t day = r.now / 86400000;
  J list = J::array();
  for (const auto& [id, a] : catalog_.activities) {
    J d = a.detail;
    if (r.user) {
      // In SQLite the comparison day = ? yields 1 or 0, so one query returns the lifetime count
      // and today's count. SUM over no rows is null, which COALESCE turns into 0.
      auto rows = db_.Query(
          "SELECT COUNT(*), COALESCE(SUM(day = ?), 0) FROM cash_play_items WHERE user_id = ? AND activity_id = ?",
          {day, *r.user, int64_t{id}});
      if (rows && !rows->empty()) {
        d["lottery_count"] = Database::Int(rows->front()[0]);
        d["lottery_count_per_day"] = Database::Int(rows->front()[1]);
      }
    }
    list.push_back(std::move(d));
  }
  return {ResultCode::SUCCEED, list};
}

// Records one play of one or more activities inside the caller's transaction. On false the caller
// must roll back; code differs from its initial value only when a limit was the reason. The ids
// must exist in the catalogue, since at() throws otherwise, and both callers check that first.
bool CashService::PlayIn(Database& db, Request& r, const std::vector<int>& ids, bool credit, int& code,
                         int64_t& playId, nlohmann::json& awards) {
  const int64_t user = *r.user, day = r.now / 86400000;
  std::map<int, std::pair<int64_t, int64_t>> counts;  // id -> (today, lifetime), this request included
  for (int id : ids) {
    if (counts.count(id)) continue;
    auto rows = db.Query(
        "SELECT COUNT(*), COALESCE(SUM(day = ?), 0) FROM cash_play_items WHERE user_id = ? AND activity_id = ?",
        {day, user, int64_t{id}});
    if (!rows || rows->empty()) return false;
    counts[id] = {Database::Int(rows->front()[1]), Database::Int(rows->front()[0])};
  }
  // Each pass counts itself, so repeats within one request use up the limit too. With a daily
  // limit of 3 and 2 plays today, the ids 7,7 raise the count to 3 and then fail on the second 7,
  // and the first is not paid either.
  for (int id : ids) {
    const auto& a = catalog_.activities.at(id);
    auto& [today, life] = counts[id];
    if ((a.maxPerDay > 0 && today >= a.maxPerDay) || (a.maxLife > 0 && life >= a.maxLife)) {
      code = ResultCode::LOTTERY_TIMES_OVER_THE_LIMIT;
      awards = J::array();
      return false;  // nothing of this request is paid
    }
    ++today;
    ++life;
    for (const J& w : a.detail["awards"]) awards.push_back(w);
  }
  // A play credited at once is stored as claimed, so a later Claim for its id cannot pay it again.
  // The awards are stored as JSON text for Claim to read back.
  if (!db.Execute("INSERT INTO cash_plays(user_id, awards, claimed, created_ms) VALUES(?, ?, ?, ?)",
                  {user, awards.dump(), int64_t{credit ? 1 : 0}, r.now}))
    return false;
  // Has to be read before the item rows below are inserted, as they would change the last row id.
  auto rows = db.Query("SELECT last_insert_rowid()");
  if (!rows || rows->empty()) return false;
  playId = Database::Int(rows->front()[0]);
  // One row per id, repeats included. These rows are what the limits and LotteryList count.
  for (int id : ids)
    if (!db.Execute("INSERT INTO cash_play_items(play_id, user_id, activity_id, day) VALUES(?, ?, ?, ?)",
                    {playId, user, int64_t{id}, day}))
      return false;
  if (!credit) return true;
  for (int id : ids)
    for (const auto& [type, amount] : catalog_.activities.at(id).pays)
      if (!Change(db, user, type, amount, "lottery " + std::to_string(id), "play " + std::to_string(playId), r.now))
        return false;
  return true;
}

// Checks the ids before opening the transaction: 1 to 1000 of them, each in the catalogue. An
// unknown id answers NO_REWARD with play id 0 and no awards, and none of the other ids is played.
CashService::Outcome CashService::Play(Request& r, const std::vector<int>& ids, bool credit) {
  if (ids.empty() || ids.size() > 1000) return {ResultCode::NO_REWARD, nullptr, 400};
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  for (int id : ids)
    if (!catalog_.activities.count(id)) return {ResultCode::NO_REWARD, J{{"play_id", 0}, {"awards", J::array()}}};
  int code = ResultCode::WIN_REWARD;
  int64_t playId = 0;
  J awards = J::array();
  const bool ok = db_.Transaction([&](Database& db) { return PlayIn(db, r, ids, credit, code, playId, awards); });
  // Tested before ok, because a limit refusal also makes the transaction fail and would otherwise
  // be answered as a server error.
  if (code == ResultCode::LOTTERY_TIMES_OVER_THE_LIMIT) return {code, J{{"play_id", 0}, {"awards", J::array()}}};
  if (!ok) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 500};
  return {ResultCode::WIN_REWARD, J{{"play_id", playId}, {"awards", awards}}};
}

// Pays out a play that version 3 left uncredited. Checking the claimed mark, setting it and
// crediting share one transaction, so two claims of the same play cannot both pay, and a failed
// credit takes the mark back as well.
CashService::Outcome CashService::Claim(Request& r) {
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  const J id = r.conditions.is_object() ? r.conditions.value("play_id", J()) : J();
  if (!id.is_number_integer() || id.get<int64_t>() <= 0) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 400};
  const int64_t playId = id.get<int64_t>();
  int code = ResultCode::SUCCEED;
  const bool ok = db_.Transaction([&](Database& db) {
    auto rows = db.Query("SELECT user_id, awards, claimed FROM cash_plays WHERE id = ?", {playId});
    if (!rows) return false;
    // Someone else's play is as unknown to this user as a play that does not exist.
    if (rows->empty() || Database::Int(rows->front()[0]) != *r.user) {
      code = ResultCode::USER_ASSET_MODIFY_FAILED;
      return false;
    }
    if (Database::Int(rows->front()[2]) != 0) {
      code = ResultCode::ALREADY_REDEEMED;
      return false;
    }
    // The awards come from the play's own record, so a catalogue changed since the play does not
    // alter what is paid.
    J awards = J::parse(Database::Text(rows->front()[1]), nullptr, false);
    if (!awards.is_array()) return false;
    if (!db.Execute("UPDATE cash_plays SET claimed = 1 WHERE id = ?", {playId})) return false;
    for (const J& w : awards) {
      const int type = IntOf(w, "type");
      auto amount = AwardAmount(type, w.value("content", J()));
      if (!amount) return false;
      if (!Change(db, *r.user, type, *amount, "claim", "play " + std::to_string(playId), r.now)) return false;
    }
    return true;
  });
  // A repeated claim still returns the current balances, so a client that lost the first answer
  // can catch up.
  if (code == ResultCode::ALREADY_REDEEMED) return {code, UserAssets(*r.user)};
  if (code != ResultCode::SUCCEED) return {code, nullptr};
  if (!ok) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 500};
  return {ResultCode::SUCCEED, UserAssets(*r.user)};
}

// Adds progress toward an activity's target and wins a play when it is reached. With a target of
// 2.5 and 2.0 stored, adding 1 gives 3000 thousandths; 2500 are taken off, 500 remain, and the
// answer carries the play id and an added_count of 0.5. One call wins at most one play, and any
// surplus stays as progress for the next.
CashService::Outcome CashService::CustomAdd(Request& r) {
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  J b = J::parse(r.body, nullptr, false);
  if (b.is_discarded() || !b.is_object() || !b.value("activity_id", J()).is_number_integer() ||
      !b.value("add_count", J()).is_number())
    return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 400};
  const double add = b["add_count"].get<double>();
  auto it = catalog_.activities.find(b["activity_id"].get<int>());
  // Writing the test as !(add > 0) would also refuse NaN. The upper bound keeps the conversion to
  // thousandths well within int64_t.
  if (!(add > 0) || add > 1e6 || it == catalog_.activities.end() || it->second.customTarget <= 0)
    return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 400};
  const auto& a = it->second;
  const int64_t addMilli = std::llround(add * 1000);
  int64_t progress = 0, playId = 0;
  int code = ResultCode::SUCCEED;
  J awards = J::array();
  // One transaction: concurrent adds of one user neither lose progress nor win twice.
  const bool ok = db_.Transaction([&](Database& db) {
    auto rows = db.Query("SELECT progress FROM cash_custom WHERE user_id = ? AND activity_id = ?",
                         {*r.user, int64_t{a.id}});
    if (!rows) return false;
    progress = (rows->empty() ? 0 : Database::Int(rows->front()[0])) + addMilli;
    if (progress >= a.customTarget) {
      int playCode = ResultCode::WIN_REWARD;
      // Awards are not credited here; the client claims them with the returned play id. When the
      // activity's limit is reached the transaction is undone, so this add is not stored and the
      // progress stays as it was.
      if (!PlayIn(db, r, {a.id}, false, playCode, playId, awards)) {
        if (playCode == ResultCode::LOTTERY_TIMES_OVER_THE_LIMIT) code = ResultCode::CUSTOM_ADD_OVER_LIMIT;
        return false;
      }
      progress -= a.customTarget;
      code = ResultCode::WIN_REWARD;
    }
    // Replaces the stored value instead of adding to it, because progress already contains the old
    // amount.
    return db.Execute("INSERT INTO cash_custom(user_id, activity_id, progress) VALUES(?, ?, ?)"
                      " ON CONFLICT(user_id, activity_id) DO UPDATE SET progress = excluded.progress",
                      {*r.user, int64_t{a.id}, progress});
  });
  if (code == ResultCode::CUSTOM_ADD_OVER_LIMIT) return {code, J{{"play_id", 0}, {"added_count", 0}}};
  if (!ok) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 500};
  // Without a win the play id stays 0 and code stays SUCCEED.
  return {code, J{{"play_id", playId}, {"added_count", static_cast<double>(progress) / 1000.0}}};
}

// ---- goods, consumptions and redemptions

CashService::Outcome CashService::GoodsList(Request& r, bool needUser) {
  if (needUser && !r.user) return {ResultCode::NO_USER, nullptr};
  J list = J::array();
  for (const auto& [id, g] : catalog_.goods) {
    J d = g.detail;
    // The live stock replaces the catalogue's starting figure. If the row cannot be read, the
    // figure from the catalogue is shown.
    if (auto rows = db_.Query("SELECT stock FROM cash_goods WHERE id = ?", {int64_t{id}}); rows && !rows->empty())
      d["stock"] = Database::Int(rows->front()[0]);
    list.push_back(std::move(d));
  }
  return {ResultCode::SUCCEED, list};
}

// Spends points or cash on an order that the client names. A price of "1.50" with type 4 becomes
// 150 cents and a ledger delta of -150. The order record and the debit are committed together or
// not at all. The amount comes from the request, and the goods id only has to exist in the
// catalogue.
CashService::Outcome CashService::Consume(Request& r) {
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  J b = J::parse(r.body, nullptr, false);
  if (b.is_discarded() || !b.is_object()) return {ResultCode::CONSUMPTION_FAILED, nullptr, 400};
  const J order = b.value("order_id", J()), price = b.value("price", J()), goods = b.value("goods_id", J());
  const J priceType = b.value("price_type", J(0));
  if (!order.is_string() || order.get<std::string>().empty() || order.get<std::string>().size() > 64 ||
      !price.is_string() || !goods.is_string() || !priceType.is_number_integer())
    return {ResultCode::CONSUMPTION_FAILED, nullptr, 400};
  // Price type 0 spends points (an integer), 4 spends cash (a decimal text).
  const int type = priceType.get<int>();
  std::optional<int64_t> amount;
  if (type == 0 || type == CashAsset::POINT) amount = ParseCount(price.get<std::string>());
  else if (type == CashAsset::CASH) amount = ParseCents(price.get<std::string>());
  auto goodsId = ParseCount(goods.get<std::string>());
  if (!amount || *amount <= 0 || !goodsId || !catalog_.goods.count(static_cast<int>(*goodsId)))
    return {ResultCode::CONSUMPTION_FAILED, nullptr};
  const int asset = type == CashAsset::CASH ? CashAsset::CASH : CashAsset::POINT;
  int code = ResultCode::SUCCEED;
  int64_t orderNo = 0;
  const bool ok = db_.Transaction([&](Database& db) {
    // Comes before the balance check, so a repeat of a paid order is reported as a repeat even if
    // the balance has since run low. The table's unique user and order pair backs this up.
    auto seen = db.Query("SELECT id FROM cash_consumptions WHERE user_id = ? AND order_ref = ?",
                         {*r.user, order.get<std::string>()});
    if (!seen) return false;
    if (!seen->empty()) {
      code = ResultCode::CONSUMPTION_REPEAT;
      return false;
    }
    // Checked here to give a shortage its own code. Left to the CHECK on amount, it would surface
    // as a failed transaction and a 500.
    auto bal = db.Query("SELECT amount FROM cash_assets WHERE user_id = ? AND asset = ?", {*r.user, int64_t{asset}});
    if (!bal) return false;
    if ((bal->empty() ? 0 : Database::Int(bal->front()[0])) < *amount) {
      code = ResultCode::ASSET_NOT_ENOUGH;
      return false;
    }
    if (!db.Execute("INSERT INTO cash_consumptions(user_id, order_ref, goods_id, asset, price, created_ms)"
                    " VALUES(?, ?, ?, ?, ?, ?)",
                    {*r.user, order.get<std::string>(), goods.get<std::string>(), int64_t{asset}, *amount, r.now}))
      return false;
    // Has to come before Change, whose ledger insert would replace the last row id with its own.
    auto id = db.Query("SELECT last_insert_rowid()");
    if (!id || id->empty()) return false;
    orderNo = Database::Int(id->front()[0]);
    return Change(db, *r.user, asset, -*amount, "consume", "order " + order.get<std::string>(), r.now);
  });
  if (code != ResultCode::SUCCEED) return {code, nullptr};
  if (!ok) return {ResultCode::CONSUMPTION_FAILED, nullptr, 500};
  return {ResultCode::SUCCEED, J{{"order_id", orderNo}}};
}

// Exchanges cash or points for one piece of goods at the catalogue's price. Stock, lifetime limit
// and balance are checked in that order, and the first that fails sets the code. Taking the stock,
// writing the record and debiting the user then succeed or fail as one.
CashService::Outcome CashService::Redeem(Request& r) {
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  J b = J::parse(r.body, nullptr, false);
  if (b.is_discarded() || !b.is_object() || !b.value("goods_id", J()).is_number_integer() ||
      !b.value("cost_type", J()).is_number_integer() || !b.value("pay_account_type", J(0)).is_number_integer())
    return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 400};
  // Optional payment details: a value that is missing, not text or longer than 500 bytes is stored
  // as null, and the redemption still goes ahead.
  auto text = [&](const char* key) -> Database::Value {
    const J v = b.value(key, J());
    if (v.is_string() && v.get<std::string>().size() <= 500) return v.get<std::string>();
    return nullptr;
  };
  auto it = catalog_.goods.find(static_cast<int>(b["goods_id"].get<int64_t>()));
  if (b["goods_id"].get<int64_t>() > INT32_MAX || it == catalog_.goods.end())
    return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr};
  const auto& g = it->second;
  // Cost type 4 pays the cash price, 5 the point price.
  const int costType = b["cost_type"].get<int>();
  // Any other cost type gives 0, which is refused just below along with goods that have no price
  // in the chosen asset.
  const int64_t cost = costType == CashAsset::CASH ? g.priceCents : costType == CashAsset::POINT ? g.pointPrice : 0;
  if (cost <= 0) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr};
  int code = ResultCode::SUCCEED;
  const bool ok = db_.Transaction([&](Database& db) {
    // Read from the database inside the transaction, so two requests cannot both take the last
    // piece.
    auto stock = db.Query("SELECT stock FROM cash_goods WHERE id = ?", {int64_t{g.id}});
    if (!stock) return false;
    if (stock->empty() || Database::Int(stock->front()[0]) <= 0) {
      code = ResultCode::UNDERSTOCK;
      return false;
    }
    // A limit of 0 means none. The count covers this user's redemptions of this goods id over all
    // time.
    if (g.lifeLimit > 0) {
      auto n = db.Query("SELECT COUNT(*) FROM cash_redemptions WHERE user_id = ? AND goods_id = ?",
                        {*r.user, int64_t{g.id}});
      if (!n || n->empty()) return false;
      if (Database::Int(n->front()[0]) >= g.lifeLimit) {
        code = ResultCode::REDEEM_TIMES_OVER_THE_LIMIT;
        return false;
      }
    }
    auto bal = db.Query("SELECT amount FROM cash_assets WHERE user_id = ? AND asset = ?", {*r.user, int64_t{costType}});
    if (!bal) return false;
    if ((bal->empty() ? 0 : Database::Int(bal->front()[0])) < cost) {
      code = ResultCode::ASSET_NOT_ENOUGH;
      return false;
    }
    if (!db.Execute("UPDATE cash_goods SET stock = stock - 1 WHERE id = ?", {int64_t{g.id}})) return false;
    if (!db.Execute("INSERT INTO cash_redemptions(user_id, goods_id, cost_type, cost, pay_account_type, pay_account,"
                    " nick_name, email, extra, create_time) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {*r.user, int64_t{g.id}, int64_t{costType}, cost, b.value("pay_account_type", int64_t{0}),
                     text("pay_account"), text("nick_name"), text("email"), text("extra"), r.now}))
      return false;
    return Change(db, *r.user, costType, -cost, "redeem", "goods " + std::to_string(g.id), r.now);
  });
  if (code != ResultCode::SUCCEED) return {code, nullptr};
  if (!ok) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr, 500};
  return {ResultCode::SUCCEED, UserAssets(*r.user)};
}

// Lists the user's redemptions, oldest first. A failed query looks like an empty history.
CashService::Outcome CashService::RedeemRecords(Request& r) {
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  J list = J::array();
  if (auto rows = db_.Query(
          "SELECT uuid, cost_type, cost, pay_account_type, create_time FROM cash_redemptions WHERE user_id = ?"
          " ORDER BY uuid",
          {*r.user}))
    for (const auto& row : *rows) {
      const int64_t type = Database::Int(row[1]), cost = Database::Int(row[2]);
      // Stored cents become a number in whole currency units, so a cost of 1250 is sent as 12.5.
      // Points are sent unchanged.
      list.push_back(J{{"uuid", Database::Int(row[0])},
                       {"cost_type", type},
                       {"cost", type == CashAsset::CASH ? static_cast<double>(cost) / 100.0 : static_cast<double>(cost)},
                       {"pay_account_type", Database::Int(row[3])},
                       {"create_time", Database::Int(row[4])}});
    }
  return {ResultCode::SUCCEED, list};
}

// An exact country match wins wherever it stands in the list; otherwise the first rate with "*" or
// an empty country is taken. With "*" before "DE", a device from DE first gets the fallback, then
// its own rate replaces it and the loop ends.
CashService::Outcome CashService::CurrencyOf(Request& r) {
  const J c = r.device.value("country", J());
  const std::string country = c.is_string() ? c.get<std::string>() : "";
  const CashCatalog::Rate* pick = nullptr;
  for (const auto& rate : catalog_.rates) {
    if (rate.country == country && !country.empty()) {
      pick = &rate;
      break;
    }
    if (!pick && (rate.country == "*" || rate.country.empty())) pick = &rate;
  }
  if (!pick) return {ResultCode::USER_ASSET_MODIFY_FAILED, nullptr};
  return {ResultCode::SUCCEED, J{{"country", country.empty() ? J() : J(country)},
                                 {"currency", pick->currency},
                                 {"dollar_currency_rate", pick->dollarRate},
                                 {"scale", pick->scale}}};
}

// Returns the signed text next to its signature, because a verifier has to hash exactly the same
// bytes, including the order of the two fields.
CashService::Outcome CashService::ThirdpartySign(Request& r) {
  if (!r.user) return {ResultCode::NO_USER, nullptr};
  const std::string content = "user=" + std::to_string(*r.user) + "&timestamp=" + std::to_string(r.now);
  return {ResultCode::SUCCEED, J{{"sign", Sign(keys_.apiSecret, content)}, {"content", content}}};
}

}  // namespace tt::services
