// The services as a whole: ports, mounts, the time service, the database across
// restarts, the embedded instance, the settings they come from, and the program.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "ServicesFixture.h"
#include "services/CommandLine.h"
#include "support/Listener.h"
#include "support/Paths.h"

namespace tt::testing {
namespace {

// Adds nothing to the fixture; the tests only need a suite name of their own. Each test gets a
// fresh object, and no server runs until the test starts one.
class ServicesTest : public ServicesFixture {};

TEST_F(ServicesTest, TheTimeServiceAnswersUnsigned) {
  ASSERT_TRUE(StartServices());
  // Never passed through Sign, so the 200 below shows that the time service asks for no token.
  auto r = WebRequest::Create("/adv_time/time/getCurrentTime", "GET");
  r->SendTo(services_->BaseUrl() + "/time");
  HttpRequest& answer = Send(r);
  ASSERT_EQ(answer.responseCode(), 200);
  // Compares whole objects, so an extra field fails too. The value is kNow because Options()
  // replaces the server's clock.
  EXPECT_EQ(nlohmann::json::parse(answer.downloadData()), (nlohmann::json{{"currentTime", kNow}}));

  // Unknown places are 404 with an envelope, not a crash or an empty answer.
  auto miss = WebRequest::Create("/adv_time/time/getCurrentTime", "GET");
  miss->SendTo(services_->BaseUrl() + "/nowhere");
  HttpRequest& missing = Send(miss);
  EXPECT_EQ(missing.responseCode(), 404);
  // The default of -1 keeps an envelope without a code from passing as the expected 0.
  EXPECT_EQ(nlohmann::json::parse(missing.downloadData(), nullptr, false).value("code", -1), 0);
}

TEST_F(ServicesTest, PortsAreExclusiveAndStopIsIdempotent) {
  ASSERT_TRUE(StartServices());
  EXPECT_GT(services_->port(), 0);
  EXPECT_TRUE(services_->running());
  services::ServicesOptions o = Options();
  // Options() asks for port 0, any free port, so the port in use has to be written over it to
  // force the clash.
  o.port = services_->port();
  services::Services second(std::move(o));
  EXPECT_FALSE(second.Start());
  EXPECT_NE(second.error().find("cannot bind"), std::string::npos) << second.error();
  services_->Stop();
  services_->Stop();
  EXPECT_FALSE(services_->running());
  // Stopped means gone from the port.
  auto r = WebRequest::Create("/adv_time/time/getCurrentTime", "GET");
  r->SendTo(services_->BaseUrl() + "/time");
  // A refused connect still completes the request, so Send returns. A network error means no HTTP
  // answer came at all, unlike the 404 for an unknown mount.
  EXPECT_TRUE(Send(r).isNetworkError());
}

// A frame that starts many requests connects many times at once: a short listen queue
// drops the surplus connects, each then waiting a second for its retransmit.
TEST_F(ServicesTest, TheListenQueueTakesABurstOfConnects) {
  ASSERT_TRUE(StartServices());
  // The services run inside this test process, so their listening descriptor can be found by port
  // and queried directly.
  const int fd = testing::ListenerOn(services_->port());
  ASSERT_GE(fd, 0) << "no listening socket on port " << services_->port();
  tcp_info info{};
  socklen_t len = sizeof info;
  ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len), 0);
  // On a listening socket the kernel reports the queue's limit here.
  EXPECT_GE(info.tcpi_sacked, 128u);
}

// A client that keeps its connection sends request after request over it, without the
// server closing it every few requests.
TEST_F(ServicesTest, AKeptConnectionServesManyRequests) {
  ASSERT_TRUE(StartServices());
  httplib::Client client("127.0.0.1", services_->port());
  client.set_keep_alive(true);
  int sockets = 0;
  // The client runs this callback for each socket it creates, so the counter equals the number of
  // connections opened.
  client.set_socket_options([&](int) { ++sockets; });
  for (int i = 0; i < 20; ++i) {
    auto res = client.Get("/time/adv_time/time/getCurrentTime");
    ASSERT_TRUE(res) << "request " << i;
    EXPECT_EQ(res->status, 200);
  }
  // Twenty requests over one connection leave the count at 1; a server that closed after every 5
  // requests would push it to 4.
  EXPECT_EQ(sockets, 1);
}

TEST_F(ServicesTest, BadDatabasesAndKeysStopTheStartCleanly) {
  // A directory can't be opened as a database file, so Start has to fail and say why. The
  // instances here are built by hand because StartServices treats a failed start as a test
  // failure.
  services::ServicesOptions dirAsDb = Options(dir_.string());
  services::Services a(std::move(dirAsDb));
  EXPECT_FALSE(a.Start());
  EXPECT_NE(a.error().find("database"), std::string::npos) << a.error();

  // A file that is not a database is moved aside, kept as it was, and a fresh one serves.
  const std::string junk = (dir_ / "junk.db").string();
  const std::string text = "this is not a database, just some text that is long enough to have a header";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // services open the file.
  std::ofstream(junk) << text;
  services::Services b(Options(junk));
  EXPECT_TRUE(b.Start()) << b.error();
  std::string moved;
  // Only the prefix of the new name is known here, hence the search through the folder instead of
  // a fixed path.
  for (auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().rfind("junk.db.broken-", 0) == 0) moved = e.path().string();
  ASSERT_FALSE(moved.empty()) << "the broken file was not kept";
  std::ifstream keptFile(moved);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(keptFile)), {}), text);
  b.Stop();

  services::ServicesOptions shortKey = Options();
  // Five characters where the error speaks of 8 bytes. The value is also the text searched for in
  // the message below, so even the words "too short" would fail that check.
  shortKey.configKeys.desKey = "short";
  services::Services c(std::move(shortKey));
  EXPECT_FALSE(c.Start());
  EXPECT_NE(c.error().find("8 bytes"), std::string::npos);
  EXPECT_EQ(c.error().find("short"), std::string::npos);  // no key in the message
}

TEST_F(ServicesTest, ConfigurationsLastAcrossRestartsAndSeedsNeverOverwrite) {
  const std::string db = (dir_ / "services.db").string();
  ASSERT_TRUE(StartServices(db));
  // This reference belongs to the running instance and dangles once services_ is reset, so the
  // checks after the restart fetch configs() again.
  auto& configs = services_->configs();
  EXPECT_EQ(configs.Names(), (std::vector<std::string>{"cash_reward", "level_config", "star_reward"}));
  EXPECT_TRUE(configs.Put("star_reward", R"([{"key":1,"request_stars":9}])"));
  // A refused Put must leave the stored text alone: the value read back after the restart is still
  // the one from the line above.
  EXPECT_FALSE(configs.Put("star_reward", R"({"not":"an array"})"));
  EXPECT_FALSE(configs.Put("", "[]"));
  EXPECT_TRUE(configs.Remove("cash_reward"));
  // StartServices builds the new object before it lets go of the old one, so without this reset
  // both would exist at once over the same database.
  services_.reset();

  ASSERT_TRUE(StartServices(db));  // seeds again: fills the removed one, keeps the edited one
  EXPECT_EQ(services_->configs().Get("star_reward"), R"([{"key":1,"request_stars":9}])");
  EXPECT_TRUE(services_->configs().Get("cash_reward"));
  EXPECT_FALSE(services_->configs().Get("missing"));
}

TEST_F(ServicesTest, OptionsComeFromTheSettings) {
  services::ServicesOptions o = services::ServicesOptions::FromSettings(::tt::testing::AssetsDir());
  EXPECT_EQ(o.host, Settings::GetString("services.host"));
  EXPECT_EQ(o.port, Settings::GetInt("services.port"));
  EXPECT_EQ(o.configBases, (std::vector<std::string>{"/config", "/config-test"}));
  EXPECT_EQ(o.timeBases, (std::vector<std::string>{"/time"}));
  EXPECT_EQ(o.cashBases, (std::vector<std::string>{"/cash", "/cash-test"}));
  EXPECT_EQ(o.configKeys.apiSecret, Settings::GetString("servers.config.apiSecret"));
  EXPECT_EQ(o.cashKeys.desKey, Settings::GetString("servers.cash.desKey"));
  ASSERT_EQ(o.seedConfigs.size(), 3u);
  for (const auto& [name, text] : o.seedConfigs) EXPECT_TRUE(nlohmann::json::parse(text).is_array()) << name;
  // Without an assets folder there are no seed tables, and that is an empty list, not a failure.
  EXPECT_TRUE(services::ServicesOptions::FromSettings("").seedConfigs.empty());

  // PathOf keeps only the mount path: scheme, host and port go, as do the query and a trailing
  // slash, so "/b/c/?x=1" gives "/b/c". An address without a path gives an empty text.
  EXPECT_EQ(services::PathOf("http://127.0.0.1:18640/config"), "/config");
  EXPECT_EQ(services::PathOf("https://a.example/b/c/?x=1"), "/b/c");
  EXPECT_EQ(services::PathOf("http://a.example"), "");
}

TEST_F(ServicesTest, TheEmbeddedInstanceStartsOnceAndStops) {
  // The embedded instance is shared by the whole process, so this also checks that no earlier test
  // left one running.
  ASSERT_EQ(services::Embedded(), nullptr);
  const int port = services::StartEmbedded(0, "", ::tt::testing::AssetsDir());
  ASSERT_GT(port, 0);
  // With an instance already running, the call reports its port and starts no second one.
  EXPECT_EQ(services::StartEmbedded(0), port);
  ASSERT_NE(services::Embedded(), nullptr);
  auto r = WebRequest::Create("/adv_time/time/getCurrentTime", "GET");
  r->SendTo(services::Embedded()->BaseUrl() + "/time");
  EXPECT_EQ(Send(r).responseCode(), 200);
  // The client goes before its server, the same order as in TearDown. Send needs engine_, so
  // nothing after this line may send a request.
  engine_.reset();
  services::StopEmbedded();
  EXPECT_EQ(services::Embedded(), nullptr);
  services::StopEmbedded();

  // A busy port (another copy of the game, or anything else): a free one instead.
  ASSERT_TRUE(StartServices());
  // The fixture's own instance holds this port, which makes it busy for certain.
  const int elsewhere = services::StartEmbedded(services_->port());
  EXPECT_GT(elsewhere, 0);
  EXPECT_NE(elsewhere, services_->port());
  EXPECT_TRUE(capture_->sink().Contains("serving on a free port instead"));
  services::StopEmbedded();
}

// Inside the game a refused request is the servers' business: its line goes to the log
// beside their database, not onto the player's terminal.
TEST_F(ServicesTest, TheEmbeddedServersLogBesideTheirDatabase) {
  // The log's place follows from this path: services.db in the test folder puts services.log next
  // to it.
  const std::string db = (dir_ / "services.db").string();
  ::testing::internal::CaptureStderr();
  ASSERT_GT(services::StartEmbedded(0, db, ::tt::testing::AssetsDir()), 0);
  auto r = WebRequest::Create("/api/v4/configurations", "GET");
  r->SendTo(services::Embedded()->BaseUrl() + "/config");
  // Waiting for the answer makes sure the refusal has happened before the server is stopped and
  // its output is read.
  EXPECT_GE(Send(r).responseCode(), 400) << "an unsigned request is refused";
  services::StopEmbedded();
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(terminal.find("refused"), std::string::npos) << terminal;
  std::ifstream in(dir_ / "services.log");
  std::string logged((std::istreambuf_iterator<char>(in)), {});
  // The second half of the proof: a server that logged nowhere would also leave the terminal
  // quiet.
  EXPECT_NE(logged.find("config: refused"), std::string::npos) << logged;
}

// Parsing needs no server or engine, so this is a plain test without the fixture.
TEST(ServicesCommandLineTest, ArgumentsAndTheirFaults) {
  struct Case {
    std::vector<const char*> args;
    // Compared as a whole, so the table fixes the exact wording, including the rejected value in
    // quotes.
    std::string error;  // "" : accepted
  } cases[] = {
      {{"--port", "8080", "--db", "/tmp/x.db", "--host", "0.0.0.0", "--put-config", "star_reward=a.json"}, ""},
      {{"--port", "0"}, ""},
      {{"--help"}, ""},
      {{"--port"}, "--port needs a value"},
      {{"--port", "80000"}, "--port wants a number from 0 to 65535, not '80000'"},
      {{"--port", "12ab"}, "--port wants a number from 0 to 65535, not '12ab'"},
      {{"--db", ""}, "--db wants a value, not an empty text"},
      {{"--put-config", "star_reward"}, "--put-config wants NAME=FILE, not 'star_reward'"},
      {{"--put-config", "=x"}, "--put-config wants NAME=FILE, not '=x'"},
      {{"--verbose"}, "unknown argument '--verbose'"},
      {{"serve"}, "unknown argument 'serve'"},
  };
  for (const Case& c : cases) {
    // The parser expects the program's name in the first place, as main receives it; the table
    // holds only what follows.
    std::vector<const char*> argv{"tiletrio-services"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto cl = services::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), "assets");
    // The first argument names the failing case. front() needs one to exist, so a case with an
    // empty list can't go in this table.
    EXPECT_EQ(cl.error, c.error) << c.args.front();
  }
  const char* argv[] = {"tiletrio-services", "--port", "8080", "--db", "/tmp/x.db", "--put-config", "a=b.json"};
  // Seven counts the program's name and three options with a value each.
  auto cl = services::ParseCommandLine(7, argv, "assets");
  EXPECT_EQ(cl.port, 8080);
  EXPECT_EQ(cl.dbPath, "/tmp/x.db");
  EXPECT_EQ(cl.assetsDir, "assets");
  ASSERT_EQ(cl.putConfigs.size(), 1u);
  EXPECT_EQ(cl.putConfigs[0], (std::pair<std::string, std::string>{"a", "b.json"}));
  const char* none[] = {"tiletrio-services"};
  EXPECT_EQ(services::ParseCommandLine(1, none, "").dbPath, "tiletrio-services.db");
  EXPECT_FALSE(services::ParseCommandLine(1, none, "").port);
}

// The program itself, when the build made it: serves, stops on SIGTERM, refuses bad lines.
class ServicesProgramTest : public ServicesFixture {
 protected:
  // Beside this test program (both go to the build's bin folder).
  static std::string Program() {
    // The link leads to the running test binary, so the result doesn't depend on the working
    // directory.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tiletrio-services").string();
  }
};

TEST_F(ServicesProgramTest, ServesUntilTerminatedAndRejectsBadArguments) {
  const std::string exe = Program();
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << exe << " is not built";

  // popen reads only standard output; the redirection brings the error text into the same pipe.
  FILE* bad = ::popen((exe + " --port nope 2>&1").c_str(), "r");
  ASSERT_NE(bad, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, bad)) out += buf;
  // pclose returns a wait status, not the exit code, so the code has to be extracted from it.
  const int status = ::pclose(bad);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("--port wants a number"), std::string::npos) << out;

  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  const std::string db = (dir_ / "program.db").string();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child makes the pipe its standard output and turns into the program. 127 is reached only
  // when exec fails, and _exit leaves without running the test process's exit handlers.
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    ::close(pipefd[0]);
    ::execl(exe.c_str(), exe.c_str(), "--port", "0", "--db", db.c_str(), "--settings",
            (std::string(::tt::testing::SourceDir()) + "/config/settings.json").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipefd[1]);
  FILE* in = ::fdopen(pipefd[0], "r");
  // Blocks until the program prints a line. The parent has closed its own write end, so a program
  // that dies early gives end of file and an empty line, not a hang.
  std::string line = std::fgets(buf, sizeof buf, in) ? buf : "";
  const size_t at = line.find("http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << line;
  const std::string base = line.substr(at, line.find(' ', at) - at);
  auto r = WebRequest::Create("/adv_time/time/getCurrentTime", "GET");
  r->SendTo(base + "/time");
  HttpRequest& answer = Send(r);
  EXPECT_EQ(answer.responseCode(), 200);
  EXPECT_NE(answer.downloadData().find("currentTime"), std::string::npos);
  engine_.reset();
  ::kill(pid, SIGTERM);
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  // Tells a program that handled SIGTERM and returned from one the signal killed, which would not
  // count as exited.
  EXPECT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
  // Closed only after the exit: with no reader left, a last line printed during shutdown would
  // raise SIGPIPE in the program.
  std::fclose(in);
  EXPECT_TRUE(std::filesystem::exists(db));
}

}  // namespace
}  // namespace tt::testing
