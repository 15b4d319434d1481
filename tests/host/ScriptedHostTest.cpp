// The test host: what it records, how scripts answer, and its messages to the game.
#include "host/ScriptedHost.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace tt::host {
namespace {

TEST(ScriptedHost, RecordsCallsInOrderAndAnswersByScript) {
  ScriptedHost h;
  h.Answer("GetVersionCodeBridge", int32_t{42});
  h.Fail("PayBridge", "billing down");
  int scripted = 0;
  // The function runs at each matching call and receives its arguments, so a script can compute
  // the reply: 983 gives "ab 983".
  h.OnCall("GetABDataByIdBridge", [&scripted](const std::vector<Arg>& args) {
    ++scripted;
    return Reply::Of(std::string("ab ") + ArgText(args.at(0)));
  });

  EXPECT_EQ(std::get<int32_t>(h.Call("GetVersionCodeBridge", {}).value), 42);
  Reply pay = h.Call("PayBridge", {std::string("sku")});
  EXPECT_TRUE(pay.failed);
  EXPECT_EQ(pay.error, "billing down");
  EXPECT_EQ(std::get<std::string>(h.Call("GetABDataByIdBridge", {int32_t{983}}).value), "ab 983");
  // A method without a script succeeds and holds no value.
  Reply plain = h.Call("SetBannerActiveBridge", {true});
  EXPECT_FALSE(plain.failed);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(plain.value));

  // Forget removes the script but not the record, so PayBridge succeeds now and is still counted
  // twice below.
  h.Forget("PayBridge");
  EXPECT_FALSE(h.Call("PayBridge", {std::string("sku")}).failed);

  // Failed and unscripted calls are recorded like the others.
  EXPECT_EQ(h.Methods(), (std::vector<std::string>{"GetVersionCodeBridge", "PayBridge", "GetABDataByIdBridge",
                                                   "SetBannerActiveBridge", "PayBridge"}));
  EXPECT_EQ(h.CallsOf("SetBannerActiveBridge").at(0).args, (std::vector<Arg>{true}));
  EXPECT_EQ(h.Count("PayBridge"), 2);
  EXPECT_EQ(scripted, 1);
}

TEST(ScriptedHost, MessagesWaitInTheChannelForTheGame) {
  // The channel is a module of the engine, so the engine must exist before the host sends
  // anything.
  Engine engine;
  ScriptedHost h;
  // Respond joins number and result into "103:1" under the method Response, while Send uses the
  // method and payload as given.
  h.Respond(103, "1");
  h.Send("SetLogging", "0");
  auto messages = engine.Module<HostChannel>().TakeAll();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].receiver, kGameReceiver);
  EXPECT_EQ(messages[0].method, "Response");
  EXPECT_EQ(messages[0].payload, "103:1");
  EXPECT_EQ(messages[1].method, "SetLogging");
  // TakeAll has emptied the channel, so a message is delivered once.
  EXPECT_EQ(engine.Module<HostChannel>().pending(), 0u);
}

}  // namespace
}  // namespace tt::host
