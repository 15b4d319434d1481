// The per-request work of the pipeline: signing a configuration request (with its DES
// device argument), decrypting a configuration answer of the packaged tables' size, and
// one round trip to the local services on loopback driven by Engine::Step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

#include "common/Settings.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "engine/device/WallClock.h"
#include "engine/store/MemoryStore.h"
#include "network/HttpHelper.h"
#include "network/LotteryHttpClient.h"
#include "network/LotteryV1HttpClient.h"
#include "network/WebRequest.h"
#include "services/Services.h"
#include "support/LoopbackPeers.h"

namespace {

using namespace tt;

const char kDevice[] =
    R"({"app_version_number":3,"channel":"2001","country":"DE","did":"0123456789abcdef0123456789abcdef",)"
    R"("user_type":1,"lang":"de","net_type":"WIFI","phone_model":"Desktop","system_version_name":"14"})";

// The configuration server's keys come from the settings file, as the game reads them.
struct ConfigKeys {
  std::string apiKey, secret, des;
};
const ConfigKeys& Keys() {
  static const ConfigKeys k = [] {
    Settings::LoadDefault();
    return ConfigKeys{Settings::GetString("servers.config.apiKey"), Settings::GetString("servers.config.apiSecret"),
                      Settings::GetString("servers.config.desKey")};
  }();
  return k;
}

// args2, the device argument and the signature of one request, as ConfigHttpClient forms them.
void BM_SignConfigRequest(benchmark::State& state) {
  const std::string& secret = Keys().secret;
  const std::string& des = Keys().des;
  if (des.size() < 8) {
    state.SkipWithError("no servers.config.desKey in the settings file");
    return;
  }
  for (auto _ : state) {
    auto r = WebRequest::Create("/api/v4/configurations", "GET");
    r->SetArgs("config_names", "star_reward,cash_reward,level_config");
    r->SetArgs2("app_key", Keys().apiKey)
        .SetArgs2("device", HttpHelper::UrlBase64EncodingWithDES(kDevice, des))
        .SetArgs2("timestamp", "1718000000000");
    std::string sig = HttpHelper::Signature(*r, secret);
    benchmark::DoNotOptimize(sig);
  }
}
BENCHMARK(BM_SignConfigRequest);

// Decrypting an answer of `bytes` plain bytes (the three packaged tables are about 24 KB).
void BM_DecryptAnswer(benchmark::State& state) {
  const std::string plain(static_cast<size_t>(state.range(0)), 'x');
  const std::string& des = Keys().des;
  if (des.size() < 8) {
    state.SkipWithError("no servers.config.desKey in the settings file");
    return;
  }
  const crypto::Bytes cipher = HttpHelper::EncryptString(plain, des);
  for (auto _ : state) {
    auto text = HttpHelper::DecryptString(crypto::ByteView(cipher), des);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecryptAnswer)->Arg(1024)->Arg(24 * 1024);

// One GET of the time service through the engine client, stepping frames back to back
// (no frame pacing): the floor of a request's latency on this machine.
void BM_LoopbackTimeRequest(benchmark::State& state) {
  log::RemoveSink(log::StderrSink());
  Settings::LoadDefault();
  services::ServicesOptions o = services::ServicesOptions::FromSettings("");
  o.port = 0;
  o.log = [](const std::string&) {};
  services::Services s(std::move(o));
  if (!s.Start()) {
    state.SkipWithError(s.error().c_str());
    return;
  }
  const std::string url = s.BaseUrl() + "/time/adv_time/time/getCurrentTime";
  auto engine = std::make_unique<Engine>();
  int64_t frames = 0;
  for (auto _ : state) {
    auto req = HttpRequest::Create("GET", url);
    req->Send();
    while (!req->isDone()) {
      engine->Step();
      ++frames;
    }
  }
  state.counters["frames/request"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  engine.reset();
  s.Stop();
}
BENCHMARK(BM_LoopbackTimeRequest)->Unit(benchmark::kMicrosecond);

// The cash service embedded on loopback with both clients pointed at it, as the game's
// start-up leaves them; the game's clock moves 1 ms per request so that no two requests
// share a time stamp (the service refuses a replay).
struct CashRig {
  std::shared_ptr<device::FixedClock> clock = std::make_shared<device::FixedClock>(1718000000000);
  std::unique_ptr<services::Services> services;
  std::unique_ptr<Engine> engine;
  std::string error;
  // What the service refused, counted from its log (written on its worker threads).
  std::shared_ptr<std::atomic<int64_t>> refused = std::make_shared<std::atomic<int64_t>>(0);
  std::shared_ptr<std::atomic<int64_t>> replays = std::make_shared<std::atomic<int64_t>>(0);

  CashRig() {
    log::RemoveSink(log::StderrSink());
    Settings::LoadDefault();
    device::SetWallClock(clock);
    CommonPrefsMgr::SetDeviceStore(std::make_shared<store::MemoryStore>());
    services::ServicesOptions o = services::ServicesOptions::FromSettings("");
    o.port = 0;
    o.log = [refused = refused, replays = replays](const std::string& line) {
      if (line.find("refused") == std::string::npos) return;
      ++*refused;
      if (line.find("replay") != std::string::npos) ++*replays;
    };
    o.nowMs = [c = clock] { return c->NowUnixMs(); };
    services = std::make_unique<services::Services>(std::move(o));
    if (!services->Start()) {
      error = services->error();
      return;
    }
    engine = std::make_unique<Engine>();
    const std::string prefix = services->BaseUrl() + "/cash";
    LotteryV1HttpClient& v1 = LotteryV1HttpClient::Instance();
    v1.ApiKey = Settings::GetString("servers.cash.apiKey");
    v1.ApiSecret = Settings::GetString("servers.cash.apiSecret");
    v1.prefix = prefix;
    LotteryHttpClient& v3 = LotteryHttpClient::Instance();
    v3.ApiKey = v1.ApiKey;
    v3.ApiSecret = v1.ApiSecret;
    v3.DesKey = Settings::GetString("servers.cash.desKey");
    v3.m_cfg.prefix = prefix;
    bool synced = false;
    v1.GetUserInfo([&](const auto&) { synced = true; });
    Run([&] { return synced; });
  }
  ~CashRig() {
    SingletonRegistry::ResetAll();
    engine.reset();
    if (services) services->Stop();
    device::SetWallClock(nullptr);
  }
  void Run(const std::function<bool()>& done) {
    while (!done()) engine->Step();
  }
};

// Plays of one activity (7771, 0.01) through LotteryV1HttpClient::StartLotteryById, one
// after another or `range(0)` in flight at once, the game clock moving `stepMs` before
// each play (0: a millisecond per play before each batch). The pipeline calls back once for every failed attempt (an HTTP result code, below
// 100) and sends it again while re-sends are left, so a play is over with the service's
// answer or with its last failed attempt.
void CashLotteryPlays(benchmark::State& state, int64_t stepMs) {
  CashRig rig;
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  const int inFlight = static_cast<int>(state.range(0));
  const int attempts = LotteryV1HttpClient::kLotteryAutoRetries + 1;
  struct Tally {
    int64_t won = 0, overLimit = 0, other = 0, failedAttempts = 0, lost = 0;
  };
  auto tally = std::make_shared<Tally>();
  const int64_t refusedBefore = *rig.refused, replaysBefore = *rig.replays;
  for (auto _ : state) {
    auto over = std::make_shared<int>(0);
    if (stepMs == 0) rig.clock->AdvanceMs(inFlight);
    for (int i = 0; i < inFlight; ++i) {
      rig.clock->AdvanceMs(stepMs);
      LotteryV1HttpClient::Instance().StartLotteryById(
          // A re-send copies the callback before the failed attempt's call: the count of
          // failures is shared.
          {7771}, [tally, over, failures = std::make_shared<int>(0), attempts](int code, const auto&) {
            if (code < 100) {
              ++tally->failedAttempts;
              if (++*failures < attempts) return;
              ++tally->lost;
            } else if (code == LotteryCode::WIN_REWARD) {
              ++tally->won;
            } else if (code == LotteryCode::LOTTERY_TIMES_OVER_THE_LIMIT) {
              ++tally->overLimit;
            } else {
              ++tally->other;
            }
            ++*over;
          });
    }
    rig.Run([&] { return *over == inFlight; });
  }
  state.SetItemsProcessed(state.iterations() * inFlight);
  state.counters["won"] = static_cast<double>(tally->won);
  state.counters["over limit"] = static_cast<double>(tally->overLimit);
  state.counters["other"] = static_cast<double>(tally->other);
  state.counters["lost"] = static_cast<double>(tally->lost);
  state.counters["re-sends"] = static_cast<double>(tally->failedAttempts - tally->lost);
  state.counters["refused"] = static_cast<double>(*rig.refused - refusedBefore);
  state.counters["replays"] = static_cast<double>(*rig.replays - replaysBefore);
}
void BM_CashLotteryPlay(benchmark::State& state) { CashLotteryPlays(state, 1); }
BENCHMARK(BM_CashLotteryPlay)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same with the plays of a batch started in one millisecond of the game clock, as a
// frame that starts several starts them.
void BM_CashLotteryPlayOneMillisecond(benchmark::State& state) {
  CashLotteryPlays(state, 0);
}
BENCHMARK(BM_CashLotteryPlayOneMillisecond)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One version 3 round trip: the DES device, conditions and answer of a play.
void BM_CashV3RoundTrip(benchmark::State& state) {
  CashRig rig;
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  int64_t missed = 0;
  for (auto _ : state) {
    rig.clock->AdvanceMs(1);
    bool done = false;
    LotteryHttpClient::Instance().StartLotteryById({7771}, [&](int code, const auto&) {
      done = true;
      missed += code != LotteryCode::WIN_REWARD;
    });
    rig.Run([&] { return done; });
  }
  state.counters["not won"] = static_cast<double>(missed);
}
BENCHMARK(BM_CashV3RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
