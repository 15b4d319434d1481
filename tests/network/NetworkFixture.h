#pragma once
// The framework world of CommonFixture plus the real services on a free loopback port:
// the server table points the clients at them, the packaged fallback tables are in the
// assets folder, and a recording host interface answers the indicator and the retry
// dialog as the test says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/CommonFixture.h"
#include "common/Settings.h"
#include "engine/store/MemoryStore.h"
#include "network/AppFace.h"
#include "services/Services.h"
#include "support/LoopbackPeers.h"
#include "support/Paths.h"

namespace tt::testing {

// What the network module asked of the host.
class RecordingNetFace : public network::IAppFace {
 public:
  std::string device = R"({"app_version_number":3,"channel":"2001","country":"DE","did":"0123456789abcdef0123456789abcdef",)"
                       R"("user_type":1,"lang":"de","net_type":"WIFI","phone_model":"Test","system_version_name":"14"})";
  std::vector<bool> indicator;  // every ShowIndicator, in order
  struct Ask {
    std::function<void(bool)> feedback;
    bool cancelable;
  };
  std::vector<Ask> asks;  // every OpenRetryDialog, in order

  std::string GetDevicesInfo() override { return device; }
  void ShowIndicator(bool display) override { indicator.push_back(display); }
  void OpenRetryDialog(std::function<void(bool)> feedback, bool cancelable) override {
    asks.push_back({std::move(feedback), cancelable});
  }
  // Answers the latest dialog.
  void Answer(bool retry) {
    ASSERT_FALSE(asks.empty());
    auto fn = asks.back().feedback;
    fn(retry);
  }
};

// Counts the writes of each entry (the store names entries by the key's hash).
class CountingStore : public store::MemoryStore {
 public:
  bool Set(std::string_view name, std::string_view value) override {
    ++writes[std::string(name)];
    return MemoryStore::Set(name, value);
  }
  std::map<std::string, int> writes;
};

class NetworkFixture : public CommonFixture {
 protected:
  void SetUp() override {
    CommonFixture::SetUp();
    // The game's clock agrees with the server's, as after the network-time sync: the
    // server refuses time stamps far from its own clock.
    clock_->Set(serverNow_.load());
    counting_ = std::make_shared<CountingStore>();
    CommonPrefsMgr::SetDeviceStore(counting_);
    network::AppFace::AssembleAppFace(&face_);
    for (const char* table : {"StarRewardCfg", "CashRewardCfg", "LevelCfg"}) CopyPackagedTable(table);

    services::ServicesOptions o = services::ServicesOptions::FromSettings(::tt::testing::AssetsDir());
    o.port = 0;
    o.nowMs = [this] { return serverNow_.load(); };
    o.log = [this](const std::string& line) {
      std::lock_guard lock(serverLogMutex_);
      serverLog_.push_back(line);
    };
    services_ = std::make_unique<services::Services>(std::move(o));
    ASSERT_TRUE(services_->Start()) << services_->error();
    PointClientsAt(services_->BaseUrl());
  }

  void TearDown() override {
    CommonFixture::TearDown();  // the engine (and its connections) go first
    services_.reset();
  }

  // Writes the server table with every server below `base` ("http://127.0.0.1:port").
  void PointClientsAt(const std::string& base, const std::string& configSecret = Settings::GetString("servers.config.apiSecret")) {
    WriteTable("ServerPrefixCfg",
               nlohmann::json::array({
                   {{"key", 1}, {"prefix", base + "/time"}, {"test", base + "/time"}},
                   {{"key", 3},
                    {"prefix", base + "/cash"},
                    {"test", base + "/cash-test"},
                    {"apiKey", Settings::GetString("servers.cash.apiKey")},
                    {"apiSecret", Settings::GetString("servers.cash.apiSecret")},
                    {"desKey", Settings::GetString("servers.cash.desKey")}},
                   {{"key", 5},
                    {"prefix", base + "/config"},
                    {"test", base + "/config-test"},
                    {"apiKey", Settings::GetString("servers.config.apiKey")},
                    {"apiSecret", configSecret},
                    {"desKey", Settings::GetString("servers.config.desKey")}},
               }));
  }

  void CopyPackagedTable(const std::string& name) {
    const auto from = std::filesystem::path(::tt::testing::AssetsDir()) / "Data" / (name + ".txt");
    std::error_code ec;
    std::filesystem::copy_file(from, root_ / "Data" / (name + ".txt"), std::filesystem::copy_options::overwrite_existing,
                               ec);
    ASSERT_FALSE(ec) << from << ": " << ec.message();
  }

  bool Pump(const std::function<bool()>& pred, double seconds = 5.0) { return PumpUntil(*engine_, pred, seconds); }

  std::vector<std::string> ServerLog() {
    std::lock_guard lock(serverLogMutex_);
    return serverLog_;
  }
  int ServerLogCount(const std::string& part) {
    int n = 0;
    for (const auto& l : ServerLog()) n += l.find(part) != std::string::npos;
    return n;
  }
  // No line of either log holds a key of the settings.
  void ExpectNoSecretsLogged() {
    std::vector<std::string> secrets;
    for (const char* path : {"servers.config.apiSecret", "servers.config.desKey", "servers.cash.apiSecret",
                             "servers.cash.desKey", "store.aesKey"})
      secrets.push_back(Settings::GetString(path));
    std::vector<std::string> lines = ServerLog();
    for (const auto& e : Log().entries) lines.push_back(e.text);
    for (const auto& line : lines)
      for (const auto& s : secrets) EXPECT_EQ(line.find(s), std::string::npos) << line;
  }
  int CacheWrites() { return counting_->writes[CommonPrefsMgr::GetHash("web_configs_cache")]; }

  RecordingNetFace face_;
  std::shared_ptr<CountingStore> counting_;
  std::unique_ptr<services::Services> services_;
  std::atomic<int64_t> serverNow_{1718000000000};  // 2024-06-10 06:13:20 UTC
  std::mutex serverLogMutex_;
  std::vector<std::string> serverLog_;
};

}  // namespace tt::testing
