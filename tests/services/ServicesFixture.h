#pragma once
// The services on a free loopback port with their deployment keys, the packaged seed
// tables and a fixed clock; requests go through the engine's HTTP client, signed by the
// game's own helper, so the server's checks meet the client's code.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/Settings.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "network/HttpHelper.h"
#include "network/WebRequest.h"
#include "services/Services.h"
#include "support/LoopbackPeers.h"
#include "support/TestDir.h"
#include "support/Paths.h"

namespace tt::testing {

class ServicesFixture : public ::testing::Test {
 protected:
  static constexpr int64_t kNow = 1718000000000;

  void SetUp() override {
    log::RemoveSink(log::StderrSink());
    capture_ = std::make_unique<log::ScopedCapture>();
    dir_ = FreshTestDir("services");
    engine_ = std::make_unique<Engine>();
    keys_.apiKey = Settings::GetString("servers.config.apiKey");
    keys_.apiSecret = Settings::GetString("servers.config.apiSecret");
    keys_.desKey = Settings::GetString("servers.config.desKey");
  }
  void TearDown() override {
    engine_.reset();
    services_.reset();
    capture_.reset();
    log::AddSink(log::StderrSink());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  services::ServicesOptions Options(const std::string& db = {}) {
    services::ServicesOptions o = services::ServicesOptions::FromSettings(::tt::testing::AssetsDir());
    o.port = 0;
    o.dbPath = db;
    o.nowMs = [] { return kNow; };
    o.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      serverLog_.push_back(line);
    };
    return o;
  }
  bool StartServices(const std::string& db = {}) {
    services_ = std::make_unique<services::Services>(Options(db));
    const bool ok = services_->Start();
    EXPECT_TRUE(ok) << services_->error();
    return ok;
  }

  // A configuration request as the game forms it: args2 added, signed with `secret`,
  // the device encrypted with `desKey`.
  WebRequestPtr ConfigRequest(const std::string& names, const std::string& base = "/config") {
    auto r = WebRequest::Create("/api/v4/configurations", "GET");
    r->SetArgs("config_names", names);
    r->SetArgs2("app_key", keys_.apiKey)
        .SetArgs2("device", HttpHelper::UrlBase64EncodingWithDES(R"({"did":"d1","lang":"en"})", keys_.desKey))
        .SetArgs2("timestamp", std::to_string(kNow));
    r->SendTo(services_->BaseUrl() + base);
    return r;
  }
  void Sign(const WebRequestPtr& r, const std::string& secret) {
    r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, secret));
    r->request->SetRequestHeader("X-Encrypt-Device", "1");
  }
  // Sends to r->Address() (or `address`) and waits for the answer.
  HttpRequest& Send(const WebRequestPtr& r, const std::string& address = {}) {
    r->request->SetUrl(address.empty() ? r->Address() : address);
    EXPECT_TRUE(r->request->Send());
    EXPECT_TRUE(PumpUntil(*engine_, [&] { return r->request->isDone(); }));
    return *r->request;
  }
  int ServerLogCount(const std::string& part) {
    std::lock_guard lock(logMutex_);
    int n = 0;
    for (const auto& l : serverLog_) n += l.find(part) != std::string::npos;
    return n;
  }

  std::filesystem::path dir_;
  std::unique_ptr<log::ScopedCapture> capture_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<services::Services> services_;
  services::ServerKeys keys_;
  std::mutex logMutex_;
  std::vector<std::string> serverLog_;
};

}  // namespace tt::testing
