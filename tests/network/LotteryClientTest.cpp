// The cash service's two clients against the real service on a loopback port, and
// against its fault modes.
#include <gtest/gtest.h>

#include <regex>

#include "NetworkFixture.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "engine/crypto/Crypto.h"
#include "engine/time/Time.h"
#include "network/HttpHelper.h"
#include "network/LotteryHttpClient.h"
#include "network/LotteryV1HttpClient.h"
#include "services/CashService.h"

namespace tt::testing {
namespace {

using services::CashAsset::CASH;
using services::CashAsset::POINT;

// A small catalog whose one activity pays 0.50 in cash and may be played twice a day, so the limit
// is reached after 1.00.
const char* kCappedCatalog = R"({
  "currencies": [{"country": "*", "currency": "USD", "dollar_currency_rate": 1, "scale": 1}],
  "activities": [{"id": 500, "max_lottery_count_per_day": 2, "awards": [{"id": 1, "type": 4, "content": "0.50"}]}]
})";

// The clients are singletons that talk over HTTP to a service running inside the test. A test can
// therefore compare what a client was told with what the service holds in its balances, ledger and
// log.
class LotteryClientTest : public NetworkFixture {
 protected:
  // Reads or disturbs the service directly, past the network. Restart replaces the service, so the
  // reference must be fetched anew after it.
  services::CashService& cash() { return services_->cash(); }
  std::string UserId() { return CommonPrefsMgr::Instance().LotteryServiceUserId(); }
  // The game's clock moves on while it waits, so a re-sent request is no replay.
  bool Wait(const std::function<bool()>& pred, double seconds = 5.0) {
    // Runs the engine until pred holds or the time is up, and returns which of the two it was.
    // Moving the clock by 1 ms a turn gives a re-sent request a new time stamp.
    return Pump([&] {
      clock_->AdvanceMs(1);
      return pred();
    }, seconds);
  }
  // Replaces the running service by one with another catalog. The balances and users of the old
  // service are not carried over by this code, so it belongs at the start of a test.
  void Restart(const char* catalog) {
    services_.reset();
    services::ServicesOptions o = services::ServicesOptions::FromSettings(::tt::testing::AssetsDir());
    // Port 0 lets the system choose a free port, so the address is known only after Start and the
    // clients must be pointed at it again.
    o.port = 0;
    o.cashCatalog = catalog;
    o.nowMs = [this] { return serverNow_.load(); };
    o.log = [this](const std::string& line) {
      // Lines can come from the service's threads while the test reads the log, hence the lock.
      std::lock_guard lock(serverLogMutex_);
      serverLog_.push_back(line);
    };
    services_ = std::make_unique<services::Services>(std::move(o));
    ASSERT_TRUE(services_->Start()) << services_->error();
    PointClientsAt(services_->BaseUrl());
  }
  // Makes a user known to the service without the client having synced it, which sets up the "user
  // exists" cases.
  void AddUser(const std::string& did) {
    ASSERT_TRUE(services_->database().Execute("INSERT INTO cash_users(did, created_ms) VALUES(?, 0)", {did}));
  }
  struct Play {
    int code;
    std::optional<ActivityResult> result;
  };
  // Plays the ids in one request and waits for the answer. If none comes the list is empty, and
  // at(0) in the callers then throws instead of reading past the end.
  std::vector<Play> PlayV1(const std::vector<int>& ids) {
    std::vector<Play> got;
    LotteryV1HttpClient::Instance().StartLotteryById(ids, [&](int code, const std::optional<ActivityResult>& r) {
      got.push_back({code, r});
    });
    EXPECT_TRUE(Wait([&] { return !got.empty(); }));
    return got;
  }
  // Adds the cash awards in whole cents and skips other kinds. An amount that cannot be read
  // counts as minus a million, so it cannot hide in a plausible sum.
  static int64_t CashOf(const std::vector<Award>& awards) {
    int64_t sum = 0;
    for (const Award& a : awards)
      if (a.type == LotteryAssetType::CASH) sum += services::ParseCents(a.content).value_or(-1000000);
    return sum;
  }
};

TEST_F(LotteryClientTest, ANewPlayerIsSyncedUnderAMadeUpId) {
  ASSERT_EQ(UserId(), "");
  std::vector<std::optional<UserInfoV1Response>> got;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { got.push_back(u); });
  // No frame has been pumped yet, so the request is still unanswered.
  EXPECT_TRUE(LotteryV1HttpClient::Instance().bNewUser) << "until the sync is answered";
  ASSERT_TRUE(Wait([&] { return !got.empty(); }));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0]->cash, "0.00");
  EXPECT_EQ(got[0]->point, 0);
  // The made-up id is the device id, an underscore and a thirteen-digit number.
  EXPECT_TRUE(std::regex_match(UserId(), std::regex("0123456789abcdef0123456789abcdef_[0-9]{13}"))) << UserId();
  EXPECT_FALSE(LotteryV1HttpClient::Instance().bNewUser);
  auto device = nlohmann::ordered_json::parse(LotteryV1HttpClient::Instance().lotteryUserInfo);
  EXPECT_EQ(device["did"], UserId());
  EXPECT_EQ(device.begin().key(), "app_version_number") << "the device's members keep their order";
  // The condition never holds, so this simply lets 0.2 seconds pass in which a second callback
  // would show.
  Pump([] { return false; }, 0.2);
  EXPECT_EQ(got.size(), 1u);
}

// The flag bNewUser picks the first request: true syncs, false asks for the user's information. In
// each case the flag is wrong for the state of the service, and the refusal must lead the client
// to the other request without the caller noticing.
TEST_F(LotteryClientTest, NoUserLeadsToASyncAndUserExistsToTheUserInfo) {
  struct Case {
    const char* what;
    bool known;
    bool newUser;
    const char* detour;  // the code the service answered on the way
  } cases[] = {
      {"an unknown user asks for its information", false, false, "answered 10006"},
      {"a known user asks to be synced", true, true, "answered 10009"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with fresh singletons. The app face has to be put in place again
    // afterwards, before a client uses it.
    SingletonRegistry::ResetAll();
    network::AppFace::AssembleAppFace(&face_);
    const std::string id = "player-" + std::to_string(++run);
    CommonPrefsMgr::Instance().SetLotteryServiceUserId(id);
    if (c.known) AddUser(id);
    // The log also holds the lines of earlier rounds, so the count before is kept and a difference
    // of exactly one is asked for.
    const int detours = ServerLogCount(c.detour);
    LotteryV1HttpClient& client = LotteryV1HttpClient::Instance();
    client.bNewUser = c.newUser;
    std::vector<std::optional<UserInfoV1Response>> got;
    client.GetUserInfo([&](const auto& u) { got.push_back(u); });
    ASSERT_TRUE(Wait([&] { return !got.empty(); }));
    Pump([] { return false; }, 0.2);
    ASSERT_EQ(got.size(), 1u) << "the record comes once";
    EXPECT_TRUE(got[0]);
    EXPECT_EQ(ServerLogCount(c.detour), detours + 1);
    EXPECT_FALSE(client.bNewUser);
    EXPECT_EQ(UserId(), id) << "a stored id is kept";
  }
}

TEST_F(LotteryClientTest, APaymentOfTwoFiftySendsItsIdsAndIsCreditedExactly) {
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  // Two plays at 1.00 and five at 0.10 make 2.50. Ids repeat, and the request must carry each
  // repetition in its place.
  const std::vector<int> ids{7947, 7947, 7945, 7945, 7945, 7945, 7945};
  auto got = PlayV1(ids);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, LotteryCode::WIN_REWARD);
  ASSERT_TRUE(got[0].result);
  std::vector<int> awardIds;
  for (const Award& a : got[0].result->awards) awardIds.push_back(a.id / 10);  // each award names its activity
  EXPECT_EQ(awardIds, ids);
  EXPECT_EQ(CashOf(got[0].result->awards), 250);
  // Balances are kept in cents, so 2.50 is 250. The ledger's rows must add up to the same sum.
  EXPECT_EQ(cash().Balance(UserId(), CASH), 250);
  EXPECT_EQ(cash().LedgerSum(UserId(), CASH), 250);
  user.clear();
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  ASSERT_TRUE(user[0]);
  EXPECT_EQ(user[0]->cash, "2.50");
}

// Plays started in one frame share the game clock's millisecond; each still goes out
// with a time stamp of its own, so none is taken for a replay of another and re-sent.
TEST_F(LotteryClientTest, PlaysInFlightTogetherAreNoReplaysOfEachOther) {
  // The user is synced first, so that none of the plays is turned away for an unknown user.
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  constexpr int kPlays = 6;
  std::vector<int> codes;
  for (int i = 0; i < kPlays; ++i)
    LotteryV1HttpClient::Instance().StartLotteryById({7945}, [&](int code, const auto&) { codes.push_back(code); });
  // Uses Pump and not Wait, because Wait would move the clock and hide a shared time stamp.
  ASSERT_TRUE(Pump([&] { return codes.size() >= kPlays; }));  // the clock stands still
  EXPECT_EQ(codes, std::vector<int>(kPlays, LotteryCode::WIN_REWARD));
  // A play taken for a replay would be refused and then re-sent, so the codes alone would not be
  // enough to judge by.
  for (const auto& line : ServerLog()) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
  // Six plays at 0.10 are 60 cents.
  EXPECT_EQ(cash().Balance(UserId(), CASH), kPlays * 10);
  EXPECT_TRUE(face_.asks.empty());
}

TEST_F(LotteryClientTest, ADailyCapReachedPaysNothing) {
  Restart(kCappedCatalog);
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  // Two plays in one request use up the day's allowance of 2 and pay 2 x 50 = 100 cents; the next
  // one is over the limit.
  EXPECT_EQ(PlayV1({500, 500}).at(0).code, LotteryCode::WIN_REWARD);
  auto capped = PlayV1({500});
  EXPECT_EQ(capped.at(0).code, LotteryCode::LOTTERY_TIMES_OVER_THE_LIMIT);
  ASSERT_TRUE(capped.at(0).result) << "the limit's answer carries its (empty) result";
  EXPECT_TRUE(capped.at(0).result->awards.empty());
  EXPECT_EQ(cash().Balance(UserId(), CASH), 100);
  EXPECT_TRUE(face_.asks.empty()) << "a service's refusal is no transport failure";
}

TEST_F(LotteryClientTest, CurrencyAndItsFailure) {
  struct Case {
    services::CashFault fault;
    std::string currency;
    double rate;
  } cases[] = {
      {services::CashFault::None, "$", 1.0},
      {services::CashFault::Error500, "", -1},
      {services::CashFault::Garbage, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    cash().SetFault(c.fault);
    std::vector<std::pair<std::string, double>> got;
    LotteryV1HttpClient::Instance().GetCurrency([&](const std::string& cur, double rate) { got.emplace_back(cur, rate); });
    ASSERT_TRUE(Wait([&] { return !got.empty(); }));
    // The callback comes once in each case; a failure is told by an empty currency and a rate of
    // -1.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{{c.currency, c.rate}}));
  }
}

TEST_F(LotteryClientTest, AConsumptionChargesOnceForItsOrderId) {
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  // This activity pays 100 points, which the orders below draw on.
  ASSERT_EQ(PlayV1({8019}).at(0).code, LotteryCode::WIN_REWARD);
  std::vector<int64_t> orders;
  // Both in the same millisecond: the same order id, so the second is a repeat.
  LotteryV1HttpClient::Instance().Consume(50, [&](int64_t id) { orders.push_back(id); });
  LotteryV1HttpClient::Instance().Consume(40, [&](int64_t id) { orders.push_back(id); });
  ASSERT_TRUE(Wait([&] { return orders.size() == 2; }));
  // Either answer may arrive first. After sorting, the refused order with its -1 comes before the
  // real id.
  std::sort(orders.begin(), orders.end());
  EXPECT_EQ(orders[0], -1);
  EXPECT_GT(orders[1], 0);
  EXPECT_EQ(ServerLogCount("answered 10017"), 1) << "CONSUMPTION_REPEAT";
  const int64_t left = cash().Balance(UserId(), POINT);
  // One order is charged and not both: 100 - 50 leaves 50, 100 - 40 leaves 60. Which one wins
  // depends on the order of arrival.
  EXPECT_TRUE(left == 50 || left == 60) << left;
  EXPECT_EQ(cash().LedgerSum(UserId(), POINT), left);
  EXPECT_EQ(face_.indicator.size(), 4u) << "the indicator shows and hides for each";
}

TEST_F(LotteryClientTest, Version3PlaysAndClaimsOverDes) {
  CommonPrefsMgr::Instance().SetLotteryServiceUserId("v3-player");
  AddUser("v3-player");
  LotteryHttpClient& client = LotteryHttpClient::Instance();
  std::vector<std::optional<UserAssetResponse>> user;
  const int exists = ServerLogCount("answered 10009");
  client.GetUserInfo([&](const auto& u, int64_t) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  EXPECT_EQ(ServerLogCount("answered 10009"), exists + 1) << "the first request of a run syncs, even a known user";
  ASSERT_TRUE(user[0]);
  // Assets are keyed by their type number written as text; "4" is cash and, further down, "5" is
  // points.
  EXPECT_EQ(user[0]->asset.at("4"), "0.00");

  std::vector<std::pair<int, std::optional<ActivityResult>>> plays;
  client.StartLotteryById({7947, 8019}, [&](int code, const auto& r) { plays.emplace_back(code, r); });
  ASSERT_TRUE(Wait([&] { return !plays.empty(); }));
  ASSERT_EQ(plays[0].first, LotteryCode::WIN_REWARD);
  ASSERT_TRUE(plays[0].second);
  EXPECT_EQ(plays[0].second->awards.size(), 2u);
  // In version 3 a play only wins; the money is booked when its play_id is claimed.
  EXPECT_EQ(cash().Balance("v3-player", CASH), 0) << "not paid before the claim";

  std::vector<std::pair<int, std::optional<UserAssetResponse>>> claims;
  // The same play is claimed twice. The first claim books 1.00 and 100 points, the second is
  // refused and leaves the balances as they are.
  for (int i = 0; i < 2; ++i) {
    client.LotteryClaim(plays[0].second->play_id, [&](int code, const auto& a) { claims.emplace_back(code, a); });
    ASSERT_TRUE(Wait([&] { return claims.size() == static_cast<size_t>(i + 1); }));
  }
  EXPECT_EQ(claims[0].first, LotteryCode::SUCCEED);
  ASSERT_TRUE(claims[0].second);
  EXPECT_EQ(claims[0].second->asset.at("4"), "1.00");
  EXPECT_EQ(claims[0].second->asset.at("5"), "100");
  EXPECT_EQ(claims[1].first, LotteryCode::ALREADY_REDEEMED);
  EXPECT_EQ(cash().Balance("v3-player", CASH), 100);
  EXPECT_EQ(cash().Balance("v3-player", POINT), 100);
}

TEST_F(LotteryClientTest, Version3EnciphersConditionsBodyAndReadsAnEncipheredAnswer) {
  ScriptedServer peer;
  const std::string desKey = Settings::GetString("servers.cash.desKey");
  // Builds a handler that answers with the enciphered envelope. Key and envelope are captured by
  // value, because the handler runs long after this call has returned.
  auto answer = [desKey](const nlohmann::json& env) {
    return [desKey, env](const httplib::Request&, httplib::Response& res) {
      res.set_content(*services::DesEncrypt(env.dump(), desKey), "application/octet-stream");
    };
  };
  peer.Post("/cash/api/v3/lottery", answer({{"code", LotteryCode::WIN_REWARD},
                                            {"data", {{"play_id", 42}, {"awards", nlohmann::json::array()}}},
                                            {"timestamp", 1}}));
  peer.Post("/cash/api/v3/activity/custom/add",
            answer({{"code", LotteryCode::CUSTOM_ADD_OVER_LIMIT}, {"data", nullptr}, {"timestamp", 1}}));
  ASSERT_TRUE(peer.Start());
  PointClientsAt(peer.Url());
  CommonPrefsMgr::Instance().SetLotteryServiceUserId("v3-player");
  LotteryHttpClient& client = LotteryHttpClient::Instance();
  std::vector<int64_t> plays;
  // An answer without a result is noted as -1, so it cannot be mistaken for play 42.
  client.StartLotteryById({1, 2}, [&](int, const auto& r) { plays.push_back(r ? r->play_id : -1); });
  std::vector<int> adds;
  client.StartLotteryByAddValue(9001, 2.5, [&](int code, const auto&) { adds.push_back(code); });
  ASSERT_TRUE(Wait([&] { return !plays.empty() && !adds.empty(); }));
  EXPECT_EQ(plays, std::vector<int64_t>{42});
  EXPECT_EQ(adds, std::vector<int>{LotteryCode::CUSTOM_ADD_OVER_LIMIT});

  // Undoes the steps in reverse: URL-safe Base64, then DES, then JSON. A failed step gives a null
  // or discarded value, so the comparison fails instead of throwing.
  auto decipher = [&](const std::string& base64) -> nlohmann::json {
    auto bytes = crypto::Base64UrlDecode(base64);
    if (!bytes) return nullptr;
    auto plain = services::DesDecrypt(crypto::ToString(*bytes), desKey);
    return plain ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json();
  };
  // The requests may arrive in either order, so each is recognised by its path.
  for (const auto& s : peer.seen()) {
    SCOPED_TRACE(s.path);
    const auto args = services::ParseQuery(s.target.substr(s.target.find('?') + 1));
    EXPECT_EQ(decipher(services::FindArg(args, "device").value_or(""))["did"], "v3-player");
    if (s.path == "/cash/api/v3/lottery") {
      // A play carries its ids in the query, enciphered, and leaves the body empty. The ids travel
      // as texts, "1" and "2".
      EXPECT_TRUE(s.body.empty());
      EXPECT_EQ(decipher(services::FindArg(args, "conditions").value_or("")),
                (nlohmann::json{{"lottery_ids", {"1", "2"}}}));
    } else {
      EXPECT_FALSE(services::FindArg(args, "conditions"));
      // Here the parameters are in the body, as raw DES bytes without Base64. The deciphered text
      // is kept because the signature is computed from it, over a path without the leading
      // "/cash".
      auto plain = services::DesDecrypt(s.body, desKey);
      ASSERT_TRUE(plain);
      EXPECT_EQ(nlohmann::json::parse(*plain), (nlohmann::json{{"activity_id", 9001}, {"add_count", 2.5}}));
      // The signature covers the plain body.
      EXPECT_EQ(s.Header("Authorization"),
                services::Sign(Settings::GetString("servers.cash.apiSecret"),
                               services::StringToSign("POST", "/api/v3/activity/custom/add",
                                                      s.target.substr(s.target.find('?') + 1), *plain)));
    }
  }
}

TEST_F(LotteryClientTest, ARedemptionLowersTheBalanceAndIsRecorded) {
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  // Ten plays at 1.00 give 10.00, exactly the price of the goods redeemed below, so a second
  // redemption finds nothing left.
  ASSERT_EQ(PlayV1(std::vector<int>(10, 7947)).at(0).code, LotteryCode::WIN_REWARD);
  LotteryHttpClient& client = LotteryHttpClient::Instance();
  std::vector<std::pair<int, std::optional<UserAssetResponse>>> redeemed;
  for (int i = 0; i < 2; ++i) {
    client.RedeemGoods(2, LotteryAssetType::CASH, 1, "player@example.org", "Nick", "player@example.org", "555-0100",
                       [&](int code, const auto& a) { redeemed.emplace_back(code, a); });
    ASSERT_TRUE(Wait([&] { return redeemed.size() == static_cast<size_t>(i + 1); }));
  }
  EXPECT_EQ(redeemed[0].first, LotteryCode::SUCCEED);
  ASSERT_TRUE(redeemed[0].second);
  EXPECT_EQ(redeemed[0].second->asset.at("4"), "0.00");
  EXPECT_EQ(redeemed[1].first, LotteryCode::ASSET_NOT_ENOUGH);
  EXPECT_EQ(cash().Balance(UserId(), CASH), 0);
  // The redemption is a ledger row of its own with a negative amount: 1000 - 1000 = 0.
  EXPECT_EQ(cash().LedgerSum(UserId(), CASH), 0);

  std::vector<std::vector<UserRedeemRecord>> records;
  client.RedeemRecord([&](int code, const auto& r) {
    EXPECT_EQ(code, LotteryCode::SUCCEED);
    // A missing list is stored as an empty one, so the wait ends and the size check below reports
    // it.
    records.push_back(r.value_or(std::vector<UserRedeemRecord>{}));
  });
  ASSERT_TRUE(Wait([&] { return !records.empty(); }));
  // The refused redemption left no record.
  ASSERT_EQ(records[0].size(), 1u);
  EXPECT_EQ(records[0][0].cost_type, LotteryAssetType::CASH);
  EXPECT_DOUBLE_EQ(records[0][0].cost, 10.0);
  EXPECT_GT(records[0][0].uuid, 0);
}

TEST_F(LotteryClientTest, TransportFaultsAreResentThreeTimesThenOfferedAgain) {
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  struct Case {
    services::CashFault fault;
    int code;
  } cases[] = {{services::CashFault::Error500, HttpCode::HttpError}, {services::CashFault::Drop, HttpCode::NetworkError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Asks from the round before are dropped, since the wait below ends as soon as one is present.
    face_.asks.clear();
    cash().SetFault(c.fault);
    const int64_t before = cash().Balance(UserId(), CASH);
    std::vector<int> codes;
    LotteryV1HttpClient::Instance().StartLotteryById({7947}, [&](int code, const auto&) { codes.push_back(code); });
    ASSERT_TRUE(Wait([&] { return !face_.asks.empty(); }));
    // Four attempts report their code before the player is asked: the first one and three repeats.
    EXPECT_EQ(codes, std::vector<int>(4, c.code)) << "the first send and three re-sends each report";
    EXPECT_FALSE(face_.asks[0].cancelable);
    // Each credit so far was one row of 100 cents, so the balance divided by 100 is the expected
    // number of rows: 0 in the first round, 1 in the second.
    EXPECT_EQ(cash().LedgerRows(), before / 100) << "no credit for a refused request";
    cash().SetFault(services::CashFault::None);
    // The fault is lifted before the player agrees to try again, so the fifth attempt succeeds and
    // pays once.
    face_.Answer(true);
    ASSERT_TRUE(Wait([&] { return codes.size() == 5; }));
    EXPECT_EQ(codes.back(), LotteryCode::WIN_REWARD);
    EXPECT_EQ(cash().Balance(UserId(), CASH), before + 100);
    EXPECT_EQ(face_.asks.size(), 1u);
  }
}

TEST_F(LotteryClientTest, UnreadableAnswersReachTheCallbackOnceWithoutData) {
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  // In both cases an answer arrives but cannot be read, which the client treats differently from a
  // transport failure: it is final and is not re-sent.
  for (auto fault : {services::CashFault::Garbage, services::CashFault::WrongDes}) {
    SCOPED_TRACE(static_cast<int>(fault));
    cash().SetFault(fault);
    std::vector<std::pair<int, bool>> got;
    LotteryV1HttpClient::Instance().StartLotteryById({7947}, [&](int code, const auto& r) { got.emplace_back(code, r.has_value()); });
    std::vector<std::optional<UserInfoV1Response>> info;
    LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { info.push_back(u); });
    ASSERT_TRUE(Wait([&] { return !got.empty() && !info.empty(); }));
    Pump([] { return false; }, 0.2);
    EXPECT_EQ(got, (std::vector<std::pair<int, bool>>{{0, false}})) << "no service code, no data, no re-send";
    ASSERT_EQ(info.size(), 1u);
    EXPECT_FALSE(info[0]);
    EXPECT_TRUE(face_.asks.empty());
  }
  // The plays were answered unreadably and also credited nothing.
  EXPECT_EQ(cash().LedgerRows(), 0);
}

TEST_F(LotteryClientTest, Version3FaultsReachNoCallback) {
  CommonPrefsMgr::Instance().SetLotteryServiceUserId("v3-player");
  AddUser("v3-player");
  for (auto fault : {services::CashFault::Error500, services::CashFault::Drop, services::CashFault::Garbage,
                     services::CashFault::WrongDes}) {
    SCOPED_TRACE(static_cast<int>(fault));
    cash().SetFault(fault);
    // These requests give the test no callback to wait for, so it waits until the service has
    // logged a line for each of the two.
    const size_t lines = ServerLog().size();
    int calls = 0;
    LotteryHttpClient::Instance().StartLotteryById({7947}, [&](int, const auto&) { ++calls; });
    LotteryHttpClient::Instance().GetCurrency([&](const std::string&, double) { ++calls; });
    ASSERT_TRUE(Wait([&] { return ServerLog().size() >= lines + 2; }));
    // A little longer, so that a callback that should not come has the chance to.
    Pump([] { return false; }, 0.3);
    EXPECT_EQ(calls, 0);
  }
  EXPECT_EQ(cash().LedgerRows(), 0);
  EXPECT_TRUE(face_.asks.empty()) << "these requests do not retry";
}

TEST_F(LotteryClientTest, ListsGoodsAndTheSmallerOperationsOfBothVersions) {
  std::vector<std::optional<UserInfoV1Response>> user;
  LotteryV1HttpClient::Instance().GetUserInfo([&](const auto& u) { user.push_back(u); });
  ASSERT_TRUE(Wait([&] { return !user.empty(); }));
  // Sets up values for the checks below: one play of 7947, and 1000 points from 8021.
  ASSERT_EQ(PlayV1({7947, 8021}).at(0).code, LotteryCode::WIN_REWARD);
  LotteryV1HttpClient& v1 = LotteryV1HttpClient::Instance();
  LotteryHttpClient& v3 = LotteryHttpClient::Instance();
  std::optional<std::vector<ActivityDetail>> v1Activities, v3Activities;
  std::optional<std::vector<GoodsDetail>> v1Goods, v3Goods;
  int v3GoodsCode = 0, signCode = 0;
  std::optional<ThirdpartySign> sign;
  std::vector<int64_t> orders;
  std::vector<double> rates;
  // The seven requests run side by side and may finish in any order, so each callback counts
  // itself in.
  int done = 0;
  v1.GetLotteryList([&](const auto& a) { v1Activities = a; ++done; });
  v1.GetGoodList([&](const auto& g) { v1Goods = g; ++done; });
  v3.GetLotteryList([&](const auto& a) { v3Activities = a; ++done; });
  v3.GetRedeemGoods([&](int code, const auto& g) { v3GoodsCode = code; v3Goods = g; ++done; });
  v3.GetAliPaySign([&](int code, const auto& s) { signCode = code; sign = s; ++done; });
  v3.Consume(300, [&](int64_t id) { orders.push_back(id); ++done; });
  v3.GetCurrency([&](const std::string&, double rate) { rates.push_back(rate); ++done; });
  ASSERT_TRUE(Wait([&] { return done == 7; }));
  for (const auto* list : {&v1Activities, &v3Activities}) {
    ASSERT_TRUE(*list);
    auto it = std::find_if((*list)->begin(), (*list)->end(), [](const ActivityDetail& a) { return a.id == 7947; });
    ASSERT_NE(it, (*list)->end());
    // The one play from the start of the test is already counted, and it uses up the one allowed a
    // day.
    EXPECT_EQ(it->lottery_count, 1);
    EXPECT_EQ(it->lottery_count_per_day, 1);
    ASSERT_EQ(it->awards.size(), 1u);
    EXPECT_EQ(it->awards[0].content, "1.00");
  }
  ASSERT_TRUE(v1Goods);
  ASSERT_TRUE(v3Goods);
  EXPECT_EQ(v3GoodsCode, LotteryCode::SUCCEED);
  EXPECT_EQ(v1Goods->size(), v3Goods->size());
  EXPECT_EQ(signCode, LotteryCode::SUCCEED);
  ASSERT_TRUE(sign);
  EXPECT_FALSE(sign->sign.empty());
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_GT(orders[0], 0);
  EXPECT_EQ(rates, std::vector<double>{1.0});
  // 1000 points less the 300 consumed.
  EXPECT_EQ(cash().Balance(UserId(), POINT), 700);
}

// Against a peer that never answers, on a real-time clock moved by hand: only the
// time-outs end the requests.
TEST_F(LotteryClientTest, TimeOutsAreTenSecondsAndSixtyForARedemption) {
  // Request time-outs follow this clock, so a minute of waiting passes at once and in exact steps.
  auto realClock = std::make_shared<ManualClockSource>();
  Time::SetRealClock(realClock);
  SilentListener silent;
  PointClientsAt(silent.Url());
  CommonPrefsMgr::Instance().SetLotteryServiceUserId("player-1");
  std::vector<int> codes;
  LotteryV1HttpClient::Instance().StartLotteryById({7947}, [&](int code, const auto&) { codes.push_back(code); });
  int v3Calls = 0;
  LotteryHttpClient::Instance().RedeemGoods(2, LotteryAssetType::CASH, 1, "a", "b", "c", "d",
                                            [&](int, const auto&) { ++v3Calls; });
  LotteryHttpClient::Instance().GetCurrency([&](const std::string&, double) { ++v3Calls; });
  // Moves the clock and then lets the engine run briefly, since the time-outs are noticed only
  // while it runs.
  auto advance = [&](double seconds) {
    realClock->Advance(seconds);
    Pump([] { return false; }, 0.05);
  };
  advance(9.9);
  // 9.9 seconds have passed; the next step makes it 10.1 and crosses the limit of ten.
  EXPECT_TRUE(codes.empty());
  advance(0.2);
  ASSERT_TRUE(Wait([&] { return !codes.empty(); }));
  EXPECT_EQ(codes, std::vector<int>{HttpCode::Timeout}) << "then re-sent, with ten seconds of its own";
  // The indicator was raised once although three requests are open, so the play and the currency
  // request do not show it.
  EXPECT_EQ(face_.indicator, std::vector<bool>{true}) << "the redemption still waits (its indicator is up)";
  advance(10.1);
  ASSERT_TRUE(Wait([&] { return codes.size() == 2; }));
  advance(39);  // 59.2 s after the redemption was sent
  EXPECT_EQ(face_.indicator, std::vector<bool>{true});
  // Together 10.1 + 10.1 + 39 + 1.5 = 60.7 seconds, past the sixty of the redemption.
  advance(1.5);
  ASSERT_TRUE(Wait([&] { return face_.indicator.size() == 2; }));
  EXPECT_EQ(face_.indicator, (std::vector<bool>{true, false}));
  EXPECT_EQ(v3Calls, 0) << "a version 3 time-out reaches no callback";
  // The manual clock is global, so it is taken out again for the tests that follow.
  Time::SetRealClock(nullptr);
}

TEST(LotteryRecords, ReadersTolerateNullAndMissingAndWritersWriteEveryField) {
  // A null text is read as empty, and a number written as text is converted.
  const auto user = nlohmann::json::parse(R"({"cash": null, "point": "12", "coin": null, "country": "DE"})").get<UserInfoV1Response>();
  EXPECT_EQ(user.cash, "");
  EXPECT_EQ(user.point, 12);
  EXPECT_EQ(user.country, "DE");
  const auto result = nlohmann::json::parse(R"({"play_id": 7, "awards": [null, {"type": 4, "content": "0.10", "extra": null}]})")
                          .get<ActivityResult>();
  EXPECT_EQ(result.play_id, 7);
  // The null entry is left out of the list, and a null extra becomes an empty object, so users of
  // an award need not test for null.
  ASSERT_EQ(result.awards.size(), 1u);
  EXPECT_EQ(result.awards[0].content, "0.10");
  EXPECT_TRUE(result.awards[0].extra.is_object());
  const auto assets = nlohmann::json::parse(R"({"asset": {"4": "1.00", "5": 3, "x": null}})").get<UserAssetResponse>();
  // The number 3 is turned into text, and an asset whose value is null is dropped.
  EXPECT_EQ(assets.asset, (std::map<std::string, std::string>{{"4", "1.00"}, {"5", "3"}}));
  EXPECT_EQ(nlohmann::json::parse("{}").get<GoodsDetail>().stock, 0);

  ConsumeOrderForm form;
  form.order_id = "17";
  // The writer names each member even when it is unset: texts as null, numbers as 0.
  EXPECT_EQ(nlohmann::json(form), nlohmann::json::parse(R"({"order_id":"17","price":null,"price_type":0,"goods_id":null,
    "goods_type":0,"goods_name":null,"description":null,"extra":null})"));
  RedeemForm redeem;
  EXPECT_EQ(nlohmann::json(redeem).size(), 11u);
  EXPECT_TRUE(nlohmann::json(redeem)["email"].is_null());
  EXPECT_EQ(nlohmann::json(MakeConsumeOrderForm(50))["goods_id"], "1");
  // The amount 50 goes in as a number and is written as the text "50".
  EXPECT_EQ(nlohmann::json(MakeConsumeOrderForm(50))["price"], "50");
}

}  // namespace
}  // namespace tt::testing
