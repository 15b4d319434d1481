// The cash service alone, through raw signed requests: its checks, its ledger and its
// limits, and what it does in its fault modes.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <thread>

#include "ServicesFixture.h"
#include "engine/crypto/Crypto.h"
#include "services/CommandLine.h"

namespace tt::testing {
namespace {

using J = nlohmann::json;
using services::CashAsset::CASH;
using services::CashAsset::POINT;
namespace Code = services::ResultCode;

// A catalog with a capped activity, beside the game's ids.
const char* kCappedCatalog = R"({
  "currencies": [{"country": "*", "currency": "USD", "dollar_currency_rate": 1, "scale": 1},
                 {"country": "DE", "currency": "EUR", "dollar_currency_rate": 0.9, "scale": 1}],
  "activities": [
    {"id": 7771, "max_lottery_count_per_day": 0, "awards": [{"id": 1, "type": 4, "content": "0.01"}]},
    {"id": 8019, "awards": [{"id": 2, "type": 5, "content": "100"}]},
    {"id": 500, "max_lottery_count_per_day": 2, "max_lottery_count": 3, "awards": [{"id": 3, "type": 5, "content": "1"}]}
  ],
  "goods": [{"id": 1, "price": "0.00", "point_price": 1, "stock": 100},
            {"id": 2, "price": "0.05", "point_price": 0, "stock": 1, "redeem_limit_life_times": 1}]
})";

// Tests choose a catalog with Serve, describe a request as a Raw and let Send build, sign and post
// it over a real loopback connection. They then compare the answer's envelope with the balances
// and ledger read straight from the running service, so a wrong answer and a wrong booking both
// show up.
class CashServiceTest : public ServicesFixture {
 protected:
  // Reads the keys that Send signs and enciphers with. It starts no cash service itself, so a test
  // must call Serve, or build services_ by hand, before it sends anything.
  void SetUp() override {
    ServicesFixture::SetUp();
    cashKeys_.apiKey = Settings::GetString("servers.cash.apiKey");
    cashKeys_.apiSecret = Settings::GetString("servers.cash.apiSecret");
    cashKeys_.desKey = Settings::GetString("servers.cash.desKey");
  }
  // Builds and starts the services with the given catalog, or with the one Options supplies when
  // catalog is null. It returns void because ASSERT_TRUE can only be used in a function without a
  // result.
  void Serve(const char* catalog = nullptr) {
    auto o = Options();
    if (catalog) o.cashCatalog = catalog;
    // The service asks for the time through this function, so adding to now_ moves a running
    // service to another day. It captures the fixture and reads an atomic, since the server's
    // threads may call it while the test thread changes the value.
    o.nowMs = [this] { return now_.load(); };
    services_ = std::make_unique<services::Services>(std::move(o));
    ASSERT_TRUE(services_->Start()) << services_->error();
  }
  services::CashService& cash() { return services_->cash(); }

  // A request before it is signed. The defaults give a plain, correctly signed POST by player-1,
  // so a test sets just the fields it is about.
  struct Raw {
    std::string method = "POST";
    std::string path;
    std::string args;  // before the common arguments
    std::string body;
    // Chooses the wire form and not the path: 3 makes Send encipher device, conditions and body,
    // and makes SendExact decipher the answer. Other values stay plain, which is why the /api/v2
    // paths run with 1.
    int version = 1;
    std::string did = "player-1";
    int64_t timestamp = 0;  // 0: the server's now plus a counter (each request unique)
    std::string secret;     // "" : the deployment secret
    J conditions;           // version 3 only
    // When false, Send hands on an empty signature and SendExact then leaves out the Authorization
    // header altogether.
    bool sign = true;
  };
  // What came back. The envelope is no JSON object when the connection dropped or the body did not
  // parse, so a test can tell a proper refusal from rubbish.
  struct Answer {
    int status = 0;  // -1: no answer
    J envelope;
    // Gives 0 when there is no object or no code in it. The is_object check has to come first,
    // because value() throws on any other kind of JSON.
    int code() const { return envelope.is_object() ? envelope.value("code", 0) : 0; }
  };

  // Builds the request as the clients do and sends it.
  Answer Send(Raw r) {
    // The order of the steps matters: the device argument and the conditions go into the query,
    // the query and the plain body go into the signature, and the body is enciphered last. The
    // country is fixed to US for every request made here.
    const std::string device = J{{"did", r.did}, {"country", "US"}}.dump();
    const std::string deviceArg =
        r.version == 3 ? crypto::Base64UrlEncode(crypto::View(*services::DesEncrypt(device, cashKeys_.desKey)))
                       : crypto::Base64UrlEncode(crypto::View(device));
    std::string args = r.args;
    // A default J is null, which means no conditions argument at all. The text is enciphered first
    // and then put into URL-safe base64, so that it can stand in the query unescaped.
    if (!r.conditions.is_null())
      args += (args.empty() ? "" : "&") + std::string("conditions=") +
              crypto::Base64UrlEncode(crypto::View(*services::DesEncrypt(r.conditions.dump(), cashKeys_.desKey)));
    // The counter gives two otherwise equal requests different time stamps and so different
    // signatures; the first gets now + 1, the next now + 2. Without it the second of two equal
    // plays would be refused as a replay.
    const int64_t ts = r.timestamp ? r.timestamp : now_.load() + ++stamp_;
    const std::string query = args + (args.empty() ? "" : "&") + "api_key=" + cashKeys_.apiKey + "&device=" + deviceArg +
                              "&timestamp=" + std::to_string(ts);
    // The signed path lacks the /cash mount that is added for sending. The signature covers the
    // whole query, common arguments included, and the body in its plain form.
    const std::string signature = services::Sign(r.secret.empty() ? cashKeys_.apiSecret : r.secret,
                                                 services::StringToSign(r.method, r.path, query, r.body));
    // Enciphered only after signing, since the signature is over the plain text. An empty body
    // stays empty instead of becoming a block of padding.
    const std::string upload = r.version == 3 && !r.body.empty() ? *services::DesEncrypt(r.body, cashKeys_.desKey) : r.body;
    return SendExact(r.method, "/cash" + r.path + "?" + query, upload, r.sign ? signature : "", r.version);
  }
  // Sends target, upload and signature just as given, without checking that they belong together;
  // the tampering tests depend on that. Each call makes its own client, so several threads can
  // call it at once.
  Answer SendExact(const std::string& method, const std::string& target, const std::string& upload,
                   const std::string& signature, int version) {
    httplib::Client c("127.0.0.1", services_->port());
    c.set_read_timeout(10);
    // The signature was made over this exact query text, so any escaping added here could make the
    // server check a different text from the one signed.
    c.set_url_encode(false);  // the clients send their arguments as they are
    httplib::Headers h;
    if (!signature.empty()) h.emplace("Authorization", signature);
    auto res = method == "GET" ? c.Get(target, h) : c.Post(target, h, upload, "application/json");
    Answer a;
    // A dropped connection gives no response object at all. The status -1 cannot be mistaken for
    // an HTTP status, and the envelope stays null.
    if (!res) {
      a.status = -1;
      return a;
    }
    a.status = res->status;
    std::string text = res->body;
    // Only a 200 is deciphered, as refusals come in plain JSON. When deciphering fails the text
    // becomes empty, which does not parse, so the test sees an envelope that is no object.
    if (version == 3 && res->status == 200) text = services::DesDecrypt(text, cashKeys_.desKey).value_or("");
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, for
    // which is_object() is false and code() is 0. The fault mode test needs this for its garbage
    // answers.
    a.envelope = J::parse(text, nullptr, false);
    return a;
  }
  // Registers a user by its did. The first call for a did answers SUCCEED and later ones
  // USER_EXISTS, through either version, since both paths lead to the same user.
  Answer Sync(const std::string& did, int version = 1) {
    Raw r;
    r.path = version == 3 ? "/api/v3/user/sync" : "/api/v2/user/sync";
    r.version = version;
    r.did = did;
    return Send(r);
  }
  // Plays by the version 1 route, which pays at once without a claim. The ids are a
  // comma-separated text placed in the query unchanged, so malformed lists reach the server as
  // written; an id given twice is played twice.
  Answer Play(const std::string& ids, const std::string& did = "player-1") {
    Raw r;
    r.path = "/api/v1/lottery";
    r.args = "lottery_ids=" + ids;
    r.did = did;
    return Send(r);
  }
  // Takes any JSON as the body, even an array, so that the service's own checks of the form are
  // what a test meets.
  Answer ConsumeRaw(const J& form, const std::string& did = "player-1") {
    Raw r;
    r.path = "/api/v1/consume";
    r.body = form.dump();
    r.did = did;
    return Send(r);
  }
  // A complete consumption form. The price is a J so that a test can pass a number where text is
  // expected. Price type 0 charges points and 4 charges cash.
  static J Order(const std::string& id, const J& price, int priceType = 0, const std::string& goods = "1") {
    return J{{"order_id", id}, {"price", price},       {"price_type", priceType}, {"goods_id", goods},
             {"goods_type", 0}, {"goods_name", nullptr}, {"description", nullptr}, {"extra", nullptr}};
  }

  services::ServerKeys cashKeys_;
  // The clock shared by the service and by Send. Both read it, so moving it keeps new requests
  // inside the accepted time window.
  std::atomic<int64_t> now_{kNow};
  // Counted up before use and never reset within a test, so no two requests without a time stamp
  // of their own share one while now_ stands still.
  std::atomic<int64_t> stamp_{0};
};

// The play adds 100 + 10 + 1 = 111 cents, shown as 1.11, and 10 points from 8017. Version 2 gives
// cash as text and points as a number, while version 3 gives both as text under the asset types 4
// and 5.
TEST_F(CashServiceTest, SyncMakesTheUserOnceAndTheAnswersHoldItsAssets) {
  Serve();
  Raw info;
  info.method = "GET";
  info.path = "/api/v2/user";
  // Asking for a user does not create one; the Sync that follows must still answer SUCCEED and not
  // USER_EXISTS.
  EXPECT_EQ(Send(info).code(), Code::NO_USER);
  Answer first = Sync("player-1");
  ASSERT_EQ(first.code(), Code::SUCCEED);
  EXPECT_EQ(first.envelope["data"]["cash"], "0.00");
  EXPECT_EQ(first.envelope["data"]["point"], 0);
  EXPECT_EQ(Sync("player-1").code(), Code::USER_EXISTS);
  ASSERT_EQ(Play("7947,7945,7771,8017").code(), Code::WIN_REWARD);
  Answer after = Send(info);
  ASSERT_EQ(after.code(), Code::SUCCEED);
  EXPECT_EQ(after.envelope["data"]["cash"], "1.11");
  EXPECT_EQ(after.envelope["data"]["point"], 10);
  // Version 3 knows the same user by the same did and gives its assets by kind.
  EXPECT_EQ(Sync("player-1", 3).code(), Code::USER_EXISTS);
  Raw v3 = info;
  v3.path = "/api/v3/user";
  v3.version = 3;
  Answer assets = Send(v3);
  ASSERT_EQ(assets.code(), Code::SUCCEED) << assets.envelope;
  EXPECT_EQ(assets.envelope["data"]["asset"]["4"], "1.11");
  EXPECT_EQ(assets.envelope["data"]["asset"]["5"], "10");
}

// The body is signed correctly and the sync succeeds, so the amounts are ignored and not refused.
// No ledger rows means that not even a booking of zero was made.
TEST_F(CashServiceTest, TheStartingAssetsASyncNamesAreNotCredited) {
  Serve();
  Raw r;
  r.path = "/api/v2/user/sync";
  r.body = R"({"cash":"1000.00","point":99999})";
  ASSERT_EQ(Send(r).code(), Code::SUCCEED);
  EXPECT_EQ(cash().Balance("player-1", CASH), 0);
  EXPECT_EQ(cash().Balance("player-1", POINT), 0);
  EXPECT_EQ(cash().LedgerRows(), 0);
}

// Each case sends one request that would change something if it were accepted. The balance and
// ledger are checked after the whole loop, so a single case that slipped through would show there.
TEST_F(CashServiceTest, BadSignaturesKeysAndTimeStampsChangeNothing) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  const std::string wrongSecret = "not-the-secret";
  struct Case {
    const char* what;
    std::function<Answer()> send;
    int status, code;
  } cases[] = {
      {"no signature", [&] { Raw r; r.path = "/api/v1/lottery"; r.args = "lottery_ids=7947"; r.sign = false; return Send(r); },
       401, Code::SDK_SIGNATURE_FAILED},
      {"signed with another secret",
       [&] { Raw r; r.path = "/api/v1/lottery"; r.args = "lottery_ids=7947"; r.secret = wrongSecret; return Send(r); },
       401, Code::SDK_SIGNATURE_FAILED},
      {"the ids changed after signing",
       [&] {
         // Built by hand because Send signs exactly what it sends, and here the two texts have to
         // differ.
         const std::string device = crypto::Base64UrlEncode(crypto::View(std::string(R"({"did":"player-1"})")));
         const std::string signed_ = "lottery_ids=7771&api_key=" + cashKeys_.apiKey + "&device=" + device + "&timestamp=" +
                                     std::to_string(kNow);
         // The signed text plays 7771 for 0.01, the sent one plays 7947 twice for 2.00. All else
         // is equal, so only the signature can give the change away.
         const std::string sent = "lottery_ids=7947,7947&api_key=" + cashKeys_.apiKey + "&device=" + device +
                                  "&timestamp=" + std::to_string(kNow);
         return SendExact("POST", "/cash/api/v1/lottery?" + sent, "",
                          services::Sign(cashKeys_.apiSecret, services::StringToSign("POST", "/api/v1/lottery", signed_, "")), 1);
       },
       401, Code::SDK_SIGNATURE_FAILED},
      {"the body changed after signing",
       [&] {
         const std::string device = crypto::Base64UrlEncode(crypto::View(std::string(R"({"did":"player-1"})")));
         const std::string q = "api_key=" + cashKeys_.apiKey + "&device=" + device + "&timestamp=" + std::to_string(kNow);
         // The signature is made over a price of 1 while the body sent says 0, which shows that
         // the body is covered as well as the query.
         const std::string signedBody = Order("o1", "1").dump();
         return SendExact("POST", "/cash/api/v1/consume?" + q, Order("o1", "0").dump(),
                          services::Sign(cashKeys_.apiSecret, services::StringToSign("POST", "/api/v1/consume", q, signedBody)), 1);
       },
       401, Code::SDK_SIGNATURE_FAILED},
      {"a stale time stamp",
       [&] { Raw r; r.path = "/api/v1/lottery"; r.args = "lottery_ids=7947"; r.timestamp = kNow - 6 * 60 * 1000; return Send(r); },
       401, Code::SDK_LOGIN_FAILED},
      {"a time stamp from the future",
       [&] { Raw r; r.path = "/api/v1/lottery"; r.args = "lottery_ids=7947"; r.timestamp = kNow + 6 * 60 * 1000; return Send(r); },
       401, Code::SDK_LOGIN_FAILED},
  };
  // The two time stamp cases are signed correctly and differ from the clock by six minutes. They
  // therefore get past the signature check and expect SDK_LOGIN_FAILED, where the other four
  // expect SDK_SIGNATURE_FAILED.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = c.send();
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.code(), c.code);
  }
  EXPECT_EQ(cash().Balance("player-1", CASH), 0);
  EXPECT_EQ(cash().LedgerRows(), 0);
}

// Both sends produce the same bytes and the same valid signature, within the time window. Only the
// service's memory of what it has already seen can refuse the second one.
TEST_F(CashServiceTest, AReplayedPlayIsPaidOnce) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  Raw r;
  r.path = "/api/v1/lottery";
  r.args = "lottery_ids=7947";
  // Has to be set by hand: with 0 Send would draw a new stamp for each call and the second play
  // would be a new request.
  r.timestamp = kNow + 17;
  EXPECT_EQ(Send(r).code(), Code::WIN_REWARD);
  Answer again = Send(r);
  EXPECT_EQ(again.status, 401);
  EXPECT_EQ(again.code(), Code::SDK_LOGIN_FAILED);
  EXPECT_EQ(cash().Balance("player-1", CASH), 100);
  EXPECT_EQ(cash().LedgerRows(), 1);
}

// Every case must end in the same code, whether the body, the conditions or the device is the part
// that cannot be deciphered.
TEST_F(CashServiceTest, UndecipherableVersion3InputIsRefused) {
  Serve();
  ASSERT_EQ(Sync("player-1", 3).code(), Code::SUCCEED);
  const std::string device =
      crypto::Base64UrlEncode(crypto::View(*services::DesEncrypt(R"({"did":"player-1"})", cashKeys_.desKey)));
  const std::string q = "api_key=" + cashKeys_.apiKey + "&device=" + device + "&timestamp=" + std::to_string(kNow);
  // This one signature fits neither the altered bodies nor the lottery path. The cases still
  // expect ENCRYPT_SECRET_KEY_INVALID, so a failure to decipher has to be reported ahead of a
  // signature mismatch.
  const std::string sig = services::Sign(cashKeys_.apiSecret, services::StringToSign("POST", "/api/v3/consume", q, "{}"));
  const std::string plainDevice = crypto::Base64UrlEncode(crypto::View(std::string(R"({"did":"player-1"})")));
  const std::string plainQ = "api_key=" + cashKeys_.apiKey + "&device=" + plainDevice + "&timestamp=" + std::to_string(kNow);
  // The unencrypted device gets a signature that matches its query, so the missing encipherment is
  // the only thing wrong with that request.
  const std::string getSig = services::Sign(cashKeys_.apiSecret, services::StringToSign("GET", "/api/v3/user", plainQ, ""));
  // "1234567" has seven bytes, which cannot be DES output because that comes in blocks of eight.
  // The text under another key has a proper length and fails only when it is deciphered.
  struct Case {
    const char* what;
    std::string target, upload;
  } cases[] = {
      {"a plain body", "/cash/api/v3/consume?" + q, Order("o1", "1").dump()},
      {"a body of a wrong length", "/cash/api/v3/consume?" + q, "1234567"},
      {"a body under another key", "/cash/api/v3/consume?" + q, *services::DesEncrypt("{}", "OtherKey")},
      {"conditions that are not DES", "/cash/api/v3/lottery?conditions=bm90LWRlcw&" + q, ""},
      {"a device that is not DES", "/cash/api/v3/user?" + plainQ, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The device case is the single GET among them. Method and signature must change together,
    // since the method is part of the signed text.
    const bool get = c.target.find("/api/v3/user?") != std::string::npos;
    Answer a = SendExact(get ? "GET" : "POST", c.target, c.upload, get ? getSig : sig, 1);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.code(), Code::ENCRYPT_SECRET_KEY_INVALID);
  }
  EXPECT_EQ(cash().LedgerRows(), 0);
}

// The order id alone is 102400 characters, which puts the body over the service's limit. The play
// afterwards shows that the refusal did not take the server down or hold its connections.
TEST_F(CashServiceTest, AnOversizedBodyIsRefusedAndTheServiceGoesOn) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  Raw big;
  big.path = "/api/v1/consume";
  big.body = Order(std::string(100 * 1024, 'x'), "1").dump();
  EXPECT_EQ(Send(big).status, 413);
  EXPECT_EQ(Play("7771").code(), Code::WIN_REWARD);
  EXPECT_EQ(cash().Balance("player-1", CASH), 1);
}

// Starts from the 100 points of activity 8019. Order a takes 30 and leaves 70, order b asks for 71
// and is refused, and order c takes exactly 70. The ledger then holds +100, -30 and -70, which add
// up to the balance of 0.
TEST_F(CashServiceTest, ConsumptionsChargeOncePerOrderAndNeverBelowZero) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  ASSERT_EQ(Play("8019").code(), Code::WIN_REWARD);
  Answer bought = ConsumeRaw(Order("order-a", "30"));
  ASSERT_EQ(bought.code(), Code::SUCCEED);
  // The service hands out its own numeric order id; it is not the client's text "order-a" given
  // back.
  EXPECT_GT(bought.envelope["data"]["order_id"].get<int64_t>(), 0);
  EXPECT_EQ(ConsumeRaw(Order("order-a", "30")).code(), Code::CONSUMPTION_REPEAT);
  // Another price under a known id is still a repeat: the id alone decides, and the amount is not
  // compared.
  EXPECT_EQ(ConsumeRaw(Order("order-a", "5")).code(), Code::CONSUMPTION_REPEAT);
  EXPECT_EQ(ConsumeRaw(Order("order-b", "71")).code(), Code::ASSET_NOT_ENOUGH);
  EXPECT_EQ(cash().Balance("player-1", POINT), 70);
  EXPECT_EQ(ConsumeRaw(Order("order-c", "70")).code(), Code::SUCCEED);
  EXPECT_EQ(cash().Balance("player-1", POINT), 0);
  EXPECT_EQ(cash().LedgerSum("player-1", POINT), 0);
}

// The first play gives the user 100 points and 100 cents, so that no case can be refused merely
// for an empty balance. The two ledger rows it makes must still be the only ones at the end.
TEST_F(CashServiceTest, FieldsOfTheWrongTypeOrRangeAreRefusedWithNothingChanged) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  ASSERT_EQ(Play("8019,7947").code(), Code::WIN_REWARD);
  struct Case {
    const char* what;
    J form;
  } cases[] = {
      {"negative price", Order("o1", "-5")},
      {"price not a number", Order("o2", "abc")},
      {"a fraction of a point", Order("o3", "1.5")},
      {"price as a JSON number", Order("o4", 5)},
      {"zero price", Order("o5", "0")},
      {"negative cash", Order("o6", "-0.50", 4)},
      {"three decimals of cash", Order("o7", "0.505", 4)},
      {"unknown goods", Order("o8", "5", 0, "99")},
      {"no order id", Order("", "5")},
      {"not an object", J::array({1, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ConsumeRaw(c.form).code(), Code::CONSUMPTION_FAILED);
  }
  // The list has to be whole numbers with single commas between them: an empty list, a trailing
  // comma, a sign or another separator refuses it. 99999999999 does not fit in 32 bits and must
  // not wrap round to some other id.
  for (const char* ids : {"", "7947,", "-7947", "7947;7947", "abc", "99999999999"}) {
    SCOPED_TRACE(ids);
    EXPECT_EQ(Play(ids).code(), Code::NO_REWARD);
  }
  // 7947 comes first and is valid, so paying while reading the list would already have credited
  // it. The request has to be checked as a whole before anything is booked.
  EXPECT_EQ(Play("7947,424242").code(), Code::NO_REWARD) << "an unknown activity pays none of the request";
  EXPECT_EQ(cash().Balance("player-1", POINT), 100);
  EXPECT_EQ(cash().Balance("player-1", CASH), 100);
  EXPECT_EQ(cash().LedgerRows(), 2);
}

// A version 3 play only records what was won and returns a play_id; the claim makes the booking.
// The test follows one play through two wrong claims, the right one and a second try.
TEST_F(CashServiceTest, AClaimOfSomeoneElsesPlayIsRefused) {
  Serve();
  ASSERT_EQ(Sync("owner", 3).code(), Code::SUCCEED);
  ASSERT_EQ(Sync("thief", 3).code(), Code::SUCCEED);
  Raw play;
  play.path = "/api/v3/lottery";
  play.version = 3;
  play.did = "owner";
  play.conditions = J{{"lottery_ids", {"7947", "8019"}}};
  Answer won = Send(play);
  ASSERT_EQ(won.code(), Code::WIN_REWARD) << won.envelope;
  const int64_t playId = won.envelope["data"]["play_id"];
  EXPECT_EQ(cash().Balance("owner", CASH), 0) << "a version 3 play pays when it is claimed";

  Raw claim;
  claim.path = "/api/v3/claim";
  claim.version = 3;
  claim.did = "thief";
  claim.conditions = J{{"play_id", playId}};
  EXPECT_EQ(Send(claim).code(), Code::USER_ASSET_MODIFY_FAILED);
  // The play id must be a number; as text it is refused with the same code as a play of another
  // user.
  claim.conditions = J{{"play_id", "1"}};
  EXPECT_EQ(Send(claim).code(), Code::USER_ASSET_MODIFY_FAILED);
  EXPECT_EQ(cash().Balance("thief", CASH), 0);
  // The refused claims booked nothing, and they also left the play open, since the owner can still
  // claim it below.
  EXPECT_EQ(cash().LedgerRows(), 0);

  claim.did = "owner";
  claim.conditions = J{{"play_id", playId}};
  Answer mine = Send(claim);
  ASSERT_EQ(mine.code(), Code::SUCCEED);
  EXPECT_EQ(mine.envelope["data"]["asset"]["4"], "1.00");
  // Send gives this claim a new time stamp, so it is no replay. It is refused because the play
  // itself is already paid, and both balances stay at 100.
  EXPECT_EQ(Send(claim).code(), Code::ALREADY_REDEEMED);
  EXPECT_EQ(cash().Balance("owner", CASH), 100);
  EXPECT_EQ(cash().Balance("owner", POINT), 100);
}

// The added values pile up per activity: 4 and then 7.5 make 11.5, and the 1.5 left over shows a
// target of 10. Reaching it yields a play_id that has to be claimed like any version 3 play.
TEST_F(CashServiceTest, CustomValuesWinAPlayWhenTheyReachTheTarget) {
  Serve();
  ASSERT_EQ(Sync("player-1", 3).code(), Code::SUCCEED);
  auto add = [&](const J& body) {
    Raw r;
    r.path = "/api/v3/activity/custom/add";
    r.version = 3;
    r.body = body.dump();
    return Send(r);
  };
  // A negative count, a count given as text, two ids that take no custom values and a body that is
  // no object. 7947 can be played, yet nothing can be added to it.
  for (const J& bad : {J{{"activity_id", 9001}, {"add_count", -1}}, J{{"activity_id", 9001}, {"add_count", "4"}},
                       J{{"activity_id", 7947}, {"add_count", 4}}, J{{"activity_id", 1}, {"add_count", 4}}, J::array()}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_EQ(add(bad).code(), Code::USER_ASSET_MODIFY_FAILED);
  }
  Answer part = add(J{{"activity_id", 9001}, {"add_count", 4}});
  ASSERT_EQ(part.code(), Code::SUCCEED);
  // Exactly 4 also shows that none of the refused additions above was counted.
  EXPECT_EQ(part.envelope["data"]["added_count"], 4.0);
  Answer won = add(J{{"activity_id", 9001}, {"add_count", 7.5}});
  ASSERT_EQ(won.code(), Code::WIN_REWARD);
  EXPECT_EQ(won.envelope["data"]["added_count"], 1.5) << "what passes the target counts towards the next";
  Raw claim;
  claim.path = "/api/v3/claim";
  claim.version = 3;
  claim.conditions = J{{"play_id", won.envelope["data"]["play_id"]}};
  EXPECT_EQ(Send(claim).code(), Code::SUCCEED);
  EXPECT_EQ(cash().Balance("player-1", POINT), 100);
}

// Activity 500 pays 1 point and allows two plays a day and three in all. Two are used on the first
// day and one on the second; on the third day the daily count is free again and the lifetime limit
// refuses.
TEST_F(CashServiceTest, DailyAndLifetimeLimitsRefuseAWholeRequest) {
  Serve(kCappedCatalog);
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  // The request is refused as a whole. Paying the first two and dropping the third would leave 2
  // points here instead of 0.
  EXPECT_EQ(Play("500,500,500").code(), Code::LOTTERY_TIMES_OVER_THE_LIMIT) << "three in one request pass the day's two";
  EXPECT_EQ(cash().Balance("player-1", POINT), 0);
  EXPECT_EQ(Play("500,500").code(), Code::WIN_REWARD);
  EXPECT_EQ(Play("500").code(), Code::LOTTERY_TIMES_OVER_THE_LIMIT);
  // 24 hours in milliseconds. Send takes its time stamps from the same clock, so the request of
  // the next day is not stale.
  now_ += 86400000;  // the next day
  EXPECT_EQ(Play("500").code(), Code::WIN_REWARD);
  now_ += 86400000;
  EXPECT_EQ(Play("500").code(), Code::LOTTERY_TIMES_OVER_THE_LIMIT) << "the lifetime's three are used";
  EXPECT_EQ(cash().Balance("player-1", POINT), 3);
  EXPECT_EQ(cash().LedgerSum("player-1", POINT), 3);
}

// The gift costs 5 cents and there is one in stock. User a earns 5 x 1 cent, buys it and ends at
// 0; b has the same 5 cents, comes too late and must keep them.
TEST_F(CashServiceTest, RedemptionsKeepStockLimitsAndBalance) {
  Serve(kCappedCatalog);
  ASSERT_EQ(Sync("a", 3).code(), Code::SUCCEED);
  ASSERT_EQ(Sync("b", 3).code(), Code::SUCCEED);
  auto redeem = [&](const std::string& did, const J& form) {
    Raw r;
    r.path = "/api/v3/redeem";
    r.version = 3;
    r.did = did;
    r.body = form.dump();
    return Send(r).code();
  };
  const J gift{{"goods_id", 2}, {"cost_type", CASH}, {"pay_account_type", 1}, {"pay_account", "a@example.org"}};
  EXPECT_EQ(redeem("a", gift), Code::ASSET_NOT_ENOUGH);
  // Five plays of 7771 within one request and one day are accepted although its daily limit is 0,
  // so 0 stands for no limit.
  for (const char* did : {"a", "b"})
    ASSERT_EQ(Play("7771,7771,7771,7771,7771", did).code(), Code::WIN_REWARD);
  EXPECT_EQ(redeem("a", J{{"goods_id", 77}, {"cost_type", CASH}}), Code::USER_ASSET_MODIFY_FAILED);
  EXPECT_EQ(redeem("a", J{{"goods_id", "2"}, {"cost_type", CASH}}), Code::USER_ASSET_MODIFY_FAILED);
  // A point price of 0 means the goods are not sold for points, and not that they cost nothing.
  EXPECT_EQ(redeem("a", J{{"goods_id", 2}, {"cost_type", POINT}}), Code::USER_ASSET_MODIFY_FAILED) << "no point price";
  EXPECT_EQ(redeem("a", gift), Code::SUCCEED);
  EXPECT_EQ(redeem("b", gift), Code::UNDERSTOCK) << "the one in stock went to a";
  EXPECT_EQ(cash().Balance("a", CASH), 0);
  EXPECT_EQ(cash().Balance("b", CASH), 5);
  EXPECT_EQ(cash().LedgerSum("a", CASH), 0);
}

// Each accepted play adds 1 cent, 1 point and two ledger rows. The totals are compared with the
// number of acknowledged plays and not with 200, so a refused connection does no harm, but a lost
// or doubled credit does.
TEST_F(CashServiceTest, ConcurrentCreditsAddUpToTheUnit) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  constexpr int kClients = 200;
  std::atomic<int> acknowledged{0}, answered{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] {
      Raw r;
      r.path = "/api/v1/lottery";
      r.args = "lottery_ids=7771,8015";
      // A stamp of its own for each client, from kNow + 1000 to kNow + 1199, so that no two
      // signatures are equal and none is taken for a replay.
      r.timestamp = kNow + 1000 + i;
      Answer a = Send(r);
      answered += a.status != -1;
      if (a.code() == Code::WIN_REWARD) ++acknowledged;
    });
  // The counters and balances are final only once every client has ended.
  for (auto& t : clients) t.join();
  EXPECT_GT(acknowledged.load(), 0);
  EXPECT_EQ(cash().Balance("player-1", CASH), acknowledged.load());
  EXPECT_EQ(cash().Balance("player-1", POINT), acknowledged.load());
  EXPECT_EQ(cash().LedgerSum("player-1", CASH), acknowledged.load());
  EXPECT_EQ(cash().LedgerRows(), 2 * acknowledged.load());
}

// The database itself must refuse these statements, whatever the service's code does. The play
// comes first so that there are rows for them to touch.
TEST_F(CashServiceTest, TheLedgerIsAppendOnly) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  ASSERT_EQ(Play("7947").code(), Code::WIN_REWARD);
  EXPECT_FALSE(services_->database().Execute("UPDATE cash_ledger SET delta = 100000"));
  EXPECT_FALSE(services_->database().Execute("DELETE FROM cash_ledger"));
  EXPECT_FALSE(services_->database().Execute("UPDATE cash_assets SET amount = -1"));
  EXPECT_EQ(cash().LedgerSum("player-1", CASH), 100);
  EXPECT_EQ(cash().Balance("player-1", CASH), 100);
}

// The faulty modes are tried with 7947, worth 100 cents, and the slow one with 7771, worth 1. A
// final balance of 1 with one row therefore proves that none of the faulty answers booked
// anything.
TEST_F(CashServiceTest, EachFaultModeAnswersAsItSaysAndCreditsNothing) {
  Serve();
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  struct Case {
    services::CashFault fault;
    int status;  // -1: the connection drops
    bool envelope;
  } cases[] = {
      {services::CashFault::Error500, 500, false},
      {services::CashFault::Garbage, 200, false},
      {services::CashFault::Drop, -1, false},
      {services::CashFault::WrongDes, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    // Switches the running service over, so the same user and ledger last through all the modes.
    cash().SetFault(c.fault);
    Answer a = Play("7947");
    EXPECT_EQ(a.status, c.status);
    EXPECT_FALSE(a.envelope.is_object());
  }
  cash().SetFault(services::CashFault::Slow, 50);
  EXPECT_EQ(Play("7771").code(), Code::WIN_REWARD) << "a slow answer is still an answer";
  cash().SetFault(services::CashFault::None);
  EXPECT_EQ(cash().Balance("player-1", CASH), 1);
  EXPECT_EQ(cash().LedgerRows(), 1);
}

// The catalog has entries for DE and for "*". The device sent says US, which has no entry of its
// own, so the answer comes from "*". No user is synced first, as the currency does not need one.
TEST_F(CashServiceTest, CurrencyFollowsTheDevicesCountry) {
  Serve(kCappedCatalog);
  Raw r;
  r.method = "GET";
  r.path = "/api/v1/currency";
  Answer us = Send(r);
  ASSERT_EQ(us.code(), Code::SUCCEED);
  EXPECT_EQ(us.envelope["data"]["currency"], "USD");
  EXPECT_EQ(us.envelope["data"]["dollar_currency_rate"], 1.0);
  EXPECT_EQ(us.envelope["data"]["scale"], 1.0);
}

// Uses the process-wide instance and not services_. Both mounts get unsigned requests: a 401 shows
// that the path is served, where an unmounted one would not ask for a signature.
TEST_F(CashServiceTest, TheEmbeddedServicesServeTheCashServiceToo) {
  const int port = services::StartEmbedded(0, "", ::tt::testing::AssetsDir());
  ASSERT_GT(port, 0);
  httplib::Client c("127.0.0.1", port);
  auto res = c.Post("/cash/api/v2/user/sync", "{}", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401) << "mounted, and it wants a signature";
  EXPECT_EQ(J::parse(res->body, nullptr, false).value("code", 0), Code::SDK_SIGNATURE_FAILED);
  res = c.Get("/cash-test/api/v1/currency");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401);
  ASSERT_TRUE(services::Embedded());
  EXPECT_TRUE(services::Embedded()->cash().catalog().activities.count(7947));
  services::StopEmbedded();
}

TEST(CashCatalog, TheDeploymentFileHasTheGamesActivities) {
  const std::string text = ReadAll(std::filesystem::path(SourceDir()) / "config" / "cash-activities.json");
  ASSERT_FALSE(text.empty());
  std::string why;
  auto c = services::CashCatalog::Parse(text, &why);
  ASSERT_TRUE(c) << why;
  // Each entry is an activity id with the asset type and amount it pays, cash in cents: 7947 pays
  // 1.00, held as 100.
  const std::pair<int, std::pair<int, int64_t>> want[] = {
      {7947, {CASH, 100}}, {7945, {CASH, 10}}, {7771, {CASH, 1}},  {8021, {POINT, 1000}},
      {8019, {POINT, 100}}, {8017, {POINT, 10}}, {8015, {POINT, 1}},
  };
  for (const auto& [id, pay] : want) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(c->activities.count(id));
    // Compares the whole list of payments, so a second award added to an activity fails here too.
    EXPECT_EQ(c->activities.at(id).pays, (std::vector<std::pair<int, int64_t>>{pay}));
  }
  ASSERT_FALSE(c->rates.empty());
  EXPECT_EQ(c->rates.front().currency, "$");
  EXPECT_TRUE(c->goods.count(1)) << "the goods the clients' consumption buys";
}

// Parse must give no catalog and name the broken entry in its reason, so that whoever edits the
// file can find it. Amounts have to be text: "1.001" has a decimal too many, and a bare 1 is of
// the wrong type.
TEST(CashCatalog, BrokenFilesAreRefusedWithTheEntryNamed) {
  struct Case {
    const char* text;
    const char* names;
  } cases[] = {
      {"[]", "not a JSON object"},
      {R"({"activities": {}})", "activities"},
      {R"({"activities": [{"id": -1, "awards": [{"type": 4, "content": "1.00"}]}]})", "positive integer id"},
      {R"({"activities": [{"id": 5, "awards": []}]})", "activity 5"},
      {R"({"activities": [{"id": 5, "awards": [{"type": 4, "content": "1.001"}]}]})", "activity 5"},
      {R"({"activities": [{"id": 5, "awards": [{"type": 4, "content": 1}]}]})", "activity 5"},
      {R"({"activities": [{"id": 5, "awards": [{"type": 9, "content": "1"}]}]})", "activity 5"},
      {R"({"activities": [{"id": 5, "max_lottery_count": -1, "awards": [{"type": 5, "content": "1"}]}]})", "activity 5"},
      {R"({"activities": [{"id": 5, "awards": [{"type": 5, "content": "1"}]}, {"id": 5, "awards": [{"type": 5, "content": "1"}]}]})",
       "twice"},
      {R"({"goods": [{"id": 3, "price": "ten"}]})", "goods 3"},
      {R"({"goods": [{"id": 3, "price": 10}]})", "goods 3"},
      {R"({"goods": [{"id": 3, "stock": -2}]})", "goods 3"},
      {R"({"currencies": [{"currency": "EUR", "scale": 0}]})", "EUR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_FALSE(services::CashCatalog::Parse(c.text, &why));
    EXPECT_NE(why.find(c.names), std::string::npos) << why;
  }
}

// A broken catalog is logged and replaced by an empty one instead of stopping the start. Users can
// still be synced, but no activity exists, so a play finds no reward.
TEST_F(CashServiceTest, AnUnusableActivitiesFileServesNothingButTheServicesStart) {
  auto o = Options();
  o.cashCatalog = "{broken";
  services_ = std::make_unique<services::Services>(std::move(o));
  ASSERT_TRUE(services_->Start()) << services_->error();
  EXPECT_TRUE(services_->cash().catalog().activities.empty());
  EXPECT_GE(ServerLogCount("not a usable activities file"), 1);
  ASSERT_EQ(Sync("player-1").code(), Code::SUCCEED);
  EXPECT_EQ(Play("7947").code(), Code::NO_REWARD);
}

// Amounts are whole cents: "0.1" is 10 and "12" is 1200. A sign, a missing digit on either side of
// the point, a third decimal, an exponent, a comma, a space or a number beyond 64 bits gives no
// value, not a rounded one.
TEST(CashAmounts, CentsAreReadAndWrittenExactly) {
  struct Case {
    const char* text;
    std::optional<int64_t> cents;
  } cases[] = {
      {"1.00", 100}, {"0.10", 10}, {"0.01", 1}, {"0.1", 10}, {"12", 1200}, {"1234567.89", 123456789},
      {"", std::nullopt}, {"-1.00", std::nullopt}, {"1.", std::nullopt}, {".5", std::nullopt}, {"1.005", std::nullopt},
      {"1e3", std::nullopt}, {"1,00", std::nullopt}, {" 1", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(services::ParseCents(c.text), c.cents);
    // Only texts with two decimals can come back unchanged. "1234567.89" has 10 characters with
    // the point at 7, and 10 - 7 = 3, so it is checked; "0.1" gives 2 and is skipped, as it would
    // come back as "0.10".
    if (c.cents && std::string_view(c.text).find('.') != std::string_view::npos && std::string_view(c.text).size() - std::string_view(c.text).find('.') == 3) {
      EXPECT_EQ(services::FormatCents(*c.cents), c.text);
    }
  }
  EXPECT_EQ(services::FormatCents(5), "0.05");
  EXPECT_EQ(services::FormatCents(0), "0.00");
}

// A usable option sets the mode, and slow:250 the delay too. An unknown mode, a negative or
// non-numeric delay or a missing value must give an error and leave both fields unset.
TEST(CashCommandLine, TheFaultOption) {
  struct Case {
    std::vector<const char*> args;
    std::optional<services::CashFault> fault;
    std::optional<int> ms;
    bool error;
  } cases[] = {
      {{"x", "--cash-fault", "500"}, services::CashFault::Error500, std::nullopt, false},
      {{"x", "--cash-fault", "slow:250"}, services::CashFault::Slow, 250, false},
      {{"x", "--cash-fault", "wrong-des"}, services::CashFault::WrongDes, std::nullopt, false},
      {{"x", "--cash-fault", "drop"}, services::CashFault::Drop, std::nullopt, false},
      {{"x", "--cash-fault", "garbage"}, services::CashFault::Garbage, std::nullopt, false},
      {{"x", "--cash-fault", "none"}, services::CashFault::None, std::nullopt, false},
      {{"x", "--cash-fault", "melt"}, std::nullopt, std::nullopt, true},
      {{"x", "--cash-fault", "slow:-4"}, std::nullopt, std::nullopt, true},
      {{"x", "--cash-fault", "slow:soon"}, std::nullopt, std::nullopt, true},
      {{"x", "--cash-fault"}, std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto cl = services::ParseCommandLine(static_cast<int>(c.args.size()), c.args.data(), "");
    EXPECT_EQ(!cl.error.empty(), c.error) << cl.error;
    EXPECT_EQ(cl.cashFault, c.fault);
    EXPECT_EQ(cl.cashSlowMs, c.ms);
  }
}

}  // namespace
}  // namespace tt::testing
