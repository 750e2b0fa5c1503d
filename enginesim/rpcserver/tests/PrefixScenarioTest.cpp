// What a program run's prefix gives the engine service: the journal file, the software-health products and the
// timeline of control lines, on the manual clock.

#include "enginesim/rpcserver/PrefixScenario.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "engine/rpc/EngineClientInterface.h"
#include "engine/rpc/RpcClient.h"
#include "enginesim/rpcserver/ControlCommands.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "machine/TemporaryPrefix.h"

namespace enginesim {
namespace {

using zsp::rpc::client::invokeGuarded;
using zsp::rpc::client::takeRpcBuffer;

// The members are built in declaration order and destroyed in reverse, and the tests depend on it:
// the prefix exists before the services start, the manual clock is in place before anything waits
// on it, and each test's PrefixScenario goes before the services and commands it refers to.
class PrefixScenarioTest : public ::testing::Test {
 protected:
  PrefixScenarioTest() : binding_(zsp::rpc::client::createLocalBinding(u"ncalrpc")) {
    std::filesystem::create_directories(store_);
  }
  // This body runs before the members are destroyed, so the binding is freed while services_ is
  // still up.
  ~PrefixScenarioTest() override { RpcBindingFree(&binding_); }

  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // scenario reads it. An existing file is replaced.
  void Write(const char* name, const std::string& text) { std::ofstream(store_ / name, std::ios::binary) << text; }
  // Joins status and value so that one comparison checks both: "0:First one" is success with that
  // text, "0:" success with an empty one.
  std::string Property(const char* product, const char* name) {
    unsigned char* value = nullptr;
    LONG length = 0;
    const LONG status = invokeGuarded([&] { return QueryProductProperty(binding_, product, name, &value, &length); });
    return std::to_string(status) + ":" + takeRpcBuffer(value, length);
  }
  std::string JournalFile() const {
    std::ifstream file(store_ / "journal.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  machine::TemporaryPrefix prefix_;
  std::filesystem::path store_ = prefix_.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "enginesim";
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  RpcServices services_;
  ControlCommands commands_{services_};
  RPC_BINDING_HANDLE binding_;
};

TEST_F(PrefixScenarioTest, ProductsAreServedAndTheTimelineRunsOnTheClock) {
  // The empty file has to be there beforehand: without it no journal file is written, as the next
  // test shows.
  Write("journal.txt", "");
  Write("software-health.info",
        "one { @ { NAME \"First one\" STATUS UPTODATE FLAGS { USERLOCAL true } } }\n"
        "two { @ { .SPMDBID 1000 } }\n");
  // Times count from the timeline's start, not from the line before, so two advances of 1000 reach
  // the line at 2000.
  Write("software-health-scenario.txt", "1000 change-product one STATUS=UPDATEAVALIABLE\n2000 nonsense\n");
  const PrefixScenario scenario(services_, commands_);

  unsigned char* ids = nullptr;
  LONG length = 0;
  ASSERT_EQ(invokeGuarded([&] { return QueryProductIds(binding_, &ids, &length); }), 0);
  EXPECT_EQ(takeRpcBuffer(ids, length), "one two");
  EXPECT_EQ(Property("one", "NAME"), "0:First one");
  EXPECT_EQ(Property("one", "FLAGS.USERLOCAL"), "0:true");
  EXPECT_EQ(Property("two", ".SPMDBID"), "0:1000");

  // The timeline's own waits, by their deadlines: the RPC connection's watch waits on the clock too, and an
  // advance made before the timeline began would move all its deadlines on.
  clock_.WaitForWaiterUntil(1000);
  clock_.Advance(1000);
  // The timeline runs beside the test, so the property is read only once the journal shows that
  // the command was carried out.
  services_.WaitForJournal("scenario change-product one STATUS=UPDATEAVALIABLE -> ok");
  EXPECT_EQ(Property("one", "STATUS"), "0:UPDATEAVALIABLE");
  clock_.WaitForWaiterUntil(2000);
  clock_.Advance(1000);
  services_.WaitForJournal("scenario nonsense -> error: unknown command nonsense");
  EXPECT_NE(JournalFile().find("QueryProductIds() -> 0\n"), std::string::npos) << "the service's lines reach the file";
}

TEST_F(PrefixScenarioTest, APrefixWithoutTheFilesChangesNothing) {
  const PrefixScenario scenario(services_, commands_);
  EXPECT_EQ(Property("one", "NAME"), "0:") << "an unknown product's property reads empty";
  EXPECT_FALSE(std::filesystem::exists(store_ / "journal.txt"));
}

TEST_F(PrefixScenarioTest, FilesThatDoNotReadAsTheirFormAreRefused) {
  Write("software-health.info", "one { @ { NAME");
  EXPECT_THROW(PrefixScenario(services_, commands_), std::runtime_error);
  // Emptied so that the broken product text cannot cause the second throw.
  Write("software-health.info", "");
  // A word where the time belongs is refused at construction, while an unknown command, as in the
  // first test, only journals an error when its time comes.
  Write("software-health-scenario.txt", "soon state 2\n");
  EXPECT_THROW(PrefixScenario(services_, commands_), std::runtime_error);
}

}  // namespace
}  // namespace enginesim
