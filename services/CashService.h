#pragma once
// The cash service: users found by their device's "did", coin, point and cash assets,
// lottery activities with daily and lifetime limits, plays and claims, goods with stock,
// consumptions, redemptions and the currency table, for versions 1/2 (plain bodies) and 3
// (DES device, conditions, bodies and answers). Every balance change is one SQLite
// transaction that also appends a row to the ledger; amounts are integers of the smallest
// unit (cash in hundredths). Requests are signed ("Authorization" over the plain body,
// "api_key", "timestamp" within the window, no replays).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/LotteryCodes.h"
#include "services/Auth.h"
#include "services/Database.h"
#include "services/Service.h"

namespace tt::services {

// Asset kinds of the ledger (the wire's numbers; cash is kept in hundredths).
namespace CashAsset = ::tt::LotteryAssetType;

// "1.00" -> 100; nullopt for anything but digits with at most two decimals (no sign).
std::optional<int64_t> ParseCents(std::string_view text);
// 100 -> "1.00".
std::string FormatCents(int64_t cents);
// Digits only (no sign), within int64.
std::optional<int64_t> ParseCount(std::string_view text);

// The deployment file of activities, goods and currencies.
struct CashCatalog {
  struct Activity {
    int id = 0;
    nlohmann::json detail;  // the ActivityDetail fields as sent (counts filled per user)
    int maxPerDay = 0, maxLife = 0;  // 0: no limit
    int64_t customTarget = 0;        // in thousandths; 0: no custom values
    // One entry per award: kind and amount in the smallest unit.
    std::vector<std::pair<int, int64_t>> pays;
  };
  struct Goods {
    int id = 0;
    nlohmann::json detail;
    int64_t priceCents = 0;  // cost in cash; 0: not for cash
    int64_t pointPrice = 0;  // cost in points; 0: not for points
    int64_t stock = 0;       // at the first start of a database
    int lifeLimit = 0;       // redemptions per user; 0: no limit
  };
  struct Rate {
    std::string country, currency;
    double dollarRate = 1, scale = 1;
  };
  std::map<int, Activity> activities;
  std::map<int, Goods> goods;
  std::vector<Rate> rates;  // country "*" (or "") is the default

  // nullopt with *error naming the first bad entry.
  static std::optional<CashCatalog> Parse(std::string_view text, std::string* error);

 private:
  static std::optional<CashCatalog> ParseChecked(std::string_view text, std::string* error);
};

// How the service misbehaves on purpose (tests and the --cash-fault option).
enum class CashFault { None, Slow, Drop, Error500, Garbage, WrongDes };
// "none", "slow", "drop", "500", "garbage", "wrong-des"; nullopt otherwise.
std::optional<CashFault> ParseCashFault(std::string_view name);

class CashService : public Service {
 public:
  CashService(Database& db, ServerKeys keys, Logger& logger, std::function<int64_t()> nowMs, CashCatalog catalog);
  // Creates the tables and stocks new goods; false with the database's error.
  bool Prepare();

  const char* Name() const override { return "cash"; }
  void Mount(Router& router, const std::string& base) override;

  void SetFault(CashFault fault, int slowMs = 2000) {
    slowMs_ = slowMs;
    fault_ = fault;
  }
  CashFault fault() const { return fault_; }

  // For tests and tools: a user's balance of one asset (0 when unknown), the sum of that
  // user's ledger rows of it, and the number of ledger rows.
  int64_t Balance(const std::string& did, int asset);
  int64_t LedgerSum(const std::string& did, int asset);
  int64_t LedgerRows();
  const CashCatalog& catalog() const { return catalog_; }

 private:
  struct Outcome {
    int code;
    nlohmann::json data;
    int status = 200;
  };
  struct Request;
  using Op = std::function<Outcome(Request&)>;
  void Route(Router& router, const std::string& base, const char* method, const std::string& path, int version, Op op);
  void Handle(const Call& call, Reply& reply, int version, const Op& op);

  Outcome SyncUser(Request& r, int version);
  Outcome UserInfo(Request& r, int version);
  Outcome LotteryList(Request& r);
  Outcome Play(Request& r, const std::vector<int>& ids, bool credit);
  // Inside a transaction: the limits, the play and (with credit) its payment; false with
  // code LOTTERY_TIMES_OVER_THE_LIMIT when a limit is reached.
  bool PlayIn(Database& db, Request& r, const std::vector<int>& ids, bool credit, int& code, int64_t& playId,
              nlohmann::json& awards);
  Outcome Claim(Request& r);
  Outcome CustomAdd(Request& r);
  Outcome GoodsList(Request& r, bool needUser);
  Outcome Consume(Request& r);
  Outcome Redeem(Request& r);
  Outcome RedeemRecords(Request& r);
  Outcome CurrencyOf(Request& r);
  Outcome ThirdpartySign(Request& r);

  std::optional<int64_t> UserId(const std::string& did);
  nlohmann::json UserInfoV1(int64_t user);
  nlohmann::json UserAssets(int64_t user);
  // Inside a transaction: adds delta (negative for a charge) and appends the ledger row;
  // false when the balance would fall below zero or the database fails.
  bool Change(Database& db, int64_t user, int asset, int64_t delta, const std::string& reason, const std::string& ref,
              int64_t now);

  Database& db_;
  ServerKeys keys_;
  Logger& logger_;
  std::function<int64_t()> nowMs_;
  CashCatalog catalog_;
  ReplayGuard replay_;
  std::atomic<CashFault> fault_{CashFault::None};
  std::atomic<int> slowMs_{2000};
};

}  // namespace tt::services
