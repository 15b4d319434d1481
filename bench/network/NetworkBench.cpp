// The per-request work of the pipeline: signing a configuration request (with its DES
// device argument), decrypting a configuration answer of the packaged tables' size, and
// one round trip to the local services on loopback driven by Engine::Step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/Settings.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "network/HttpHelper.h"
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

}  // namespace

BENCHMARK_MAIN();
