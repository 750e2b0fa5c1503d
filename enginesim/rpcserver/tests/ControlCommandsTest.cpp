/*
 * Runs text commands against RpcServices and checks their effect through real client calls over
 * local RPC. Each test scripts the service with commands_.Run, calls a procedure as a client
 * would, and compares the command's answer, the reply or the journal.
 */
#include "enginesim/rpcserver/ControlCommands.h"

#include <gtest/gtest.h>

#include "engine/rpc/EngineClientInterface.h"
#include "engine/rpc/RpcClient.h"
#include "engine/rpc/ServerControlInterface.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/testing/TestSupport.h"

namespace enginesim {
namespace {

using zsp::rpc::client::invokeGuarded;
using zsp::rpc::client::takeRpcBuffer;

// commands_ refers to services_, so services_ must be declared first. The destructor body frees
// the binding while the servers still exist, because members are destroyed after it.
class ControlCommandsTest : public ::testing::Test {
 protected:
  ControlCommandsTest() : binding_(zsp::rpc::client::createLocalBinding(u"ncalrpc")) {}
  ~ControlCommandsTest() override { RpcBindingFree(&binding_); }

  // Joins status and value, as in "0:1.0 beta", so that one comparison checks both.
  std::string Property(const char* name) {
    unsigned char* value = nullptr;
    LONG length = 0;
    const LONG status = invokeGuarded([&] { return SoftwareHealth_QueryProperty(binding_, name, &value, &length); });
    return std::to_string(status) + ":" + takeRpcBuffer(value, length);
  }

  machine::TemporaryPrefix prefix_;
  RpcServices services_;
  ControlCommands commands_{services_};
  RPC_BINDING_HANDLE binding_;
};

TEST_F(ControlCommandsTest, ScriptTheService) {
  EXPECT_EQ(commands_.Run("state 3"), "ok");
  EXPECT_EQ(commands_.Run("property Version 1.0 beta"), "ok");
  EXPECT_EQ(commands_.Run("property Empty"), "ok");
  // The scripted 5 replaces the model's own answer to the start.
  EXPECT_EQ(commands_.Run("return-next SoftHealth_Start 5"), "ok");
  LONG state = 0;
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_State(binding_, &state); }), 0);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(Property("Version"), "0:1.0 beta");
  EXPECT_EQ(Property("Empty"), "0:");
  EXPECT_EQ(invokeGuarded([&] { return SoftHealth_Start(binding_); }), 5);
  EXPECT_EQ(commands_.Run("wait-journal SoftHealth_Start() -> 5"), "ok");
}

TEST_F(ControlCommandsTest, ProductsAreFoundByTheNextDiscovery) {
  EXPECT_EQ(commands_.Run("product p1 STATUS=READYTOINSTALL .SPMDBID=1000"), "ok");
  // The end is scripted before the discovery is called, so the call finds it ready.
  EXPECT_EQ(commands_.Run("discovery-end 0"), "ok");
  rpcrt::testing::TestEvent completed;
  RPC_ASYNC_STATE async;
  RpcAsyncInitializeHandle(&async, sizeof async);
  async.NotificationType = RpcNotificationTypeEvent;
  async.u.hEvent = completed.Handle();
  EXPECT_EQ(invokeGuarded([&] { DiscoverProducts(&async, binding_, 60000, ""); }), 0);
  // The products enter the model before this line is noted, so the query below cannot run too
  // early.
  EXPECT_EQ(commands_.Run("wait-journal DiscoverProducts(60000, ) -> 0"), "ok");
  unsigned char* text = nullptr;
  LONG length = 0;
  EXPECT_EQ(invokeGuarded([&] { return QueryProductProperties(binding_, "p1", &text, &length); }), 0);
  // Properties come out sorted by name, and '.' sorts before letters.
  EXPECT_EQ(takeRpcBuffer(text, length), "@\n{\n    .SPMDBID 1000\n    STATUS READYTOINSTALL\n}\n")
      << "the properties as an INFO text below \"@\"";
  EXPECT_TRUE(completed.Wait());
  LONG reply = -1;
  EXPECT_EQ(RpcAsyncCompleteCall(&async, &reply), RPC_S_OK);
}

TEST_F(ControlCommandsTest, AfterDiscoveriesEndTheWaitingDiscoveryAndEveryLaterOneEnd) {
  // The RPC runtime uses the async state until the call is completed, so it has to stay alive
  // together with its event.
  struct Discovery {
    rpcrt::testing::TestEvent completed;
    RPC_ASYNC_STATE async{};
  };
  const auto start = [this](Discovery& discovery) {
    RpcAsyncInitializeHandle(&discovery.async, sizeof discovery.async);
    discovery.async.NotificationType = RpcNotificationTypeEvent;
    discovery.async.u.hEvent = discovery.completed.Handle();
    EXPECT_EQ(invokeGuarded([&] { DiscoverProducts(&discovery.async, binding_, 60000, ""); }), 0);
  };
  Discovery waiting;
  start(waiting);
  // Makes sure the first discovery is really waiting before the end is given; otherwise it might
  // be answered as a later one.
  EXPECT_EQ(commands_.Run("wait-pending DiscoverProducts 1"), "ok");
  EXPECT_EQ(commands_.Run("discoveries-end 0"), "ok");
  // Two later calls show that the end stands, since a single queued delivery would serve only one.
  Discovery later[2];
  for (Discovery& discovery : later) {
    start(discovery);
  }
  for (Discovery* discovery : {&waiting, &later[0], &later[1]}) {
    ASSERT_TRUE(discovery->completed.Wait());
    // Starting from -1 shows that the 0 checked below was written by the completed call.
    LONG reply = -1;
    EXPECT_EQ(RpcAsyncCompleteCall(&discovery->async, &reply), RPC_S_OK);
    EXPECT_EQ(reply, 0);
  }
}

TEST_F(ControlCommandsTest, BadLinesAreAnsweredWithTheReason) {
  EXPECT_EQ(commands_.Run("launch"), "error: unknown command launch");
  EXPECT_EQ(commands_.Run("state"), "error: missing argument");
  // The whole argument must be a number; a leading digit is not enough.
  EXPECT_EQ(commands_.Run("state 2x"), "error: not a number: 2x");
  EXPECT_EQ(commands_.Run("product p1 STATUS"), "error: not NAME=VALUE: STATUS");
  EXPECT_EQ(commands_.Run(""), "error: missing argument");
}

}  // namespace
}  // namespace enginesim
