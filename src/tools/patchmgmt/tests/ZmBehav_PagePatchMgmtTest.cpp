// The software updater's page behaviour against the simulated engine service: the product list it rebuilds and
// what it derives from it, its connection through the service's states and notifications, the service
// operations, and the smart scan's installs.

#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingPatchMgmtHost.h"
#include "SimulatorProcess.h"
#include "machine/TemporaryPrefix.h"
#include "tools/SoftwareUpdaterCounts.h"
#include "win32/WindowStyles.h"

namespace patchmgmt {
namespace {

using Status = ZmBehav_PagePatchMgmt::ServerStatus;

// The numbers the page broadcasts to its host: the list was rebuilt, the product states changed,
// the service's state changed. The tests compare whole sequences of them, so order and repetition
// count too.
constexpr int kRebuilt = 29;
constexpr int kStatesChanged = 30;
constexpr int kServiceChanged = 31;

class ZmBehav_PagePatchMgmtTest : public ::testing::Test {
 protected:
  // Runs one control line of the service.
  void Service(const std::string& line) { ASSERT_EQ(service_.command(line), "ok") << line; }
  // Blocks until the service has journaled the line.
  void Journaled(const std::string& line) { Service("wait-journal " + line); }
  // Connects the page and lets the service's first discovery find the products added so far; returns once the
  // page has rebuilt its list from the discovery's notification.
  void ConnectAndDiscover() {
    page_.Connect(false);
    ASSERT_TRUE(page_.IsConnected());
    // The discovery stays open until the control line ends it, so the test first waits until the
    // service holds the call. The broadcast at the end is what makes the list ready to read.
    Service("wait-pending DiscoverProducts 1");
    Service("discovery-end 0");
    host_.WaitForBroadcasts(1);
  }
  std::vector<std::string> ListedIds() const {
    std::vector<std::string> ids;
    for (const ProductPtr& product : page_.GetProducts()) {
      ids.push_back(product->GetId());
    }
    return ids;
  }
  // Sets the product's properties through the service, as it would change them itself.
  void Set(const std::string& id, const std::string& name, const std::string& value) {
    // Needs a connected page, since the client is null before that. The change goes to the service
    // and not to the page's own list.
    page_.GetRpuClient()->updateProductProperty(id.c_str(), name.c_str(), value.c_str());
  }

  // The order matters: the service runs in the prefix's directory and the page keeps using its
  // host. Destruction runs in reverse, so the page goes while its host and the service still
  // exist.
  machine::TemporaryPrefix prefix_;
  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  testing::RecordingPatchMgmtHost host_;
  ZmBehav_PagePatchMgmt page_{host_};
};

TEST_F(ZmBehav_PagePatchMgmtTest, TheListIsRebuiltInOrderFromADiscoveryAndTheCountsArePublished) {
  for (const char* product :
       {"product current STATUS=UPTODATE NAME=a", "product failed STATUS=FAILED NAME=b",
        "product ready STATUS=READYTOINSTALL NAME=c", "product hidden STATUS=READYTOINSTALL HIDDEN=true NAME=d",
        "product busy STATUS=INSTALLING NAME=e", "product ignored STATUS=UPDATEAVALIABLE IGNORE=true NAME=f"}) {
    Service(product);
  }
  ConnectAndDiscover();
  // The status decides the order, not the order of adding: ready to install, installing, failed,
  // update available, up to date. Within one status, "ready" (name c) stays ahead of "hidden"
  // (name d).
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"ready", "hidden", "busy", "failed", "ignored", "current"}));
  EXPECT_TRUE(page_.IsInstalling());
  // The two published counts differ in scope. Five of the six products are to be updated, which
  // must include a hidden or ignored one, while just one counts as outdated.
  EXPECT_EQ(page_.CountOutdated(), 1u);
  EXPECT_EQ(GetProgramsOutdated(), 1u);
  EXPECT_EQ(GetProgramsToUpdate(), 5u);
  EXPECT_EQ(host_.Broadcasts(), std::vector<int>{kRebuilt});
}

TEST_F(ZmBehav_PagePatchMgmtTest, AFailingPropertiesCallKeepsThePreviousList) {
  for (const char* id : {"p1", "p2", "p3", "p4", "p5"}) {
    Service(std::string("product ") + id + " STATUS=UPTODATE NAME=" + id);
  }
  ConnectAndDiscover();
  ASSERT_EQ(ListedIds().size(), 5u);
  // The service now names an id it has no product for, so reading the properties fails at the
  // third of five. The list must stay whole: p3, which the new ids leave out, is still expected.
  Service("ids p1 p2 gone p4 p5");
  page_.LoadProducts();
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
  // An empty answer is a success and not a failure, so this time the old list is replaced by an
  // empty one.
  Service("ids");
  page_.LoadProducts();
  EXPECT_TRUE(ListedIds().empty());
}

TEST_F(ZmBehav_PagePatchMgmtTest, TheLastProductWithADatabaseIdIsFound) {
  // "first" and "last" share the id 77, so a search that stopped at the first match would fail
  // here.
  for (const char* product : {"product first .SPMDBID=77", "product other .SPMDBID=78", "product last .SPMDBID=77"}) {
    Service(product);
  }
  EXPECT_EQ(page_.FindProductIdBySpmdbId("77"), "") << "without a client";
  ConnectAndDiscover();
  EXPECT_EQ(page_.FindProductIdBySpmdbId("77"), "last");
  EXPECT_EQ(page_.FindProductIdBySpmdbId("79"), "");
}

TEST_F(ZmBehav_PagePatchMgmtTest, AVisibleFailureAndUpdateAllAreAskedOfTheService) {
  Service("product p STATUS=UPTODATE");
  ConnectAndDiscover();
  struct Case {
    const char* status;
    const char* hidden;
    const char* ignore;
    bool rights;
    bool visibleFailure;
    bool updateAll;
  };
  // A failure is visible unless HIDDEN or IGNORE is exactly "true"; "True" does not hide it.
  // Updating all takes READYTOINSTALL, neither flag, and the rights; WAITFORAUTOINSTALL is not
  // enough.
  for (const Case& row : std::vector<Case>{
           {"FAILED", "false", "false", true, true, false},
           {"FAILED", "true", "false", true, false, false},
           {"FAILED", "false", "true", true, false, false},
           {"FAILED", "false", "True", true, true, false},
           {"READYTOINSTALL", "false", "false", true, false, true},
           {"READYTOINSTALL", "false", "false", false, false, false},
           {"READYTOINSTALL", "true", "false", true, false, false},
           {"READYTOINSTALL", "false", "true", true, false, false},
           {"WAITFORAUTOINSTALL", "false", "false", true, false, false},
       }) {
    // No row reloads the list, so the two answers have to follow what the service holds now.
    Set("p", "STATUS", row.status);
    Set("p", "HIDDEN", row.hidden);
    Set("p", "IGNORE", row.ignore);
    host_.rights = row.rights;
    const std::string what = std::string(row.status) + " hidden " + row.hidden + " ignore " + row.ignore;
    EXPECT_EQ(page_.HasVisibleFailure(), row.visibleFailure) << what;
    EXPECT_EQ(page_.IsUpdateAllPossible(), row.updateAll) << what << (row.rights ? " with rights" : "");
  }
}

TEST_F(ZmBehav_PagePatchMgmtTest, StartUpConnectsOnceAndAStopAndRestartLeavesOneClient) {
  page_.Connect(true);
  // Three calls wait in the service at once: the product subscription, the status subscription and
  // the discovery. The journal counts then show that each subscription was opened once.
  Service("wait-pending WaitNotification 1");
  Service("wait-pending SoftHealth_WaitStatus 1");
  Service("wait-pending DiscoverProducts 1");
  Service("journal-count 1 OpenSubscription()");
  Service("journal-count 1 SoftHealth_OpenSubscription()");
  // The service notes a call as waiting only after it began to wait, which is what wait-pending sees.
  Journaled("DiscoverProducts(60000, ) pending");
  Service("journal-count 1 DiscoverProducts(60000, ) pending");

  Service("push-status 0 3");
  host_.WaitForBroadcasts(1);
  EXPECT_EQ(host_.Broadcasts(), std::vector<int>{kServiceChanged});
  // Read straight after the broadcast with no further wait, so the client has to be gone before
  // the page broadcasts.
  EXPECT_FALSE(page_.GetRpuClient());
  // Both lines must be in before the next status is pushed. Otherwise the wait-pending below could
  // still see the old subscription's call and pass too early.
  Journaled("CloseSubscription() -> 0");
  Journaled("WaitNotification cancelled");
  Service("push-status 0 2");
  Service("wait-pending WaitNotification 1");
  EXPECT_TRUE(page_.GetRpuClient());
  // Two openings against one closing leave one subscription open.
  Service("journal-count 2 OpenSubscription()");
  Service("journal-count 1 CloseSubscription()");
  // The return came from the status notification alone, without a retry timer.
  EXPECT_TRUE(host_.Timers().empty());
}

TEST_F(ZmBehav_PagePatchMgmtTest, ALostSubscriptionEmptiesTheListAndReconnectsSoon) {
  Service("product p STATUS=READYTOINSTALL");
  ConnectAndDiscover();
  // Handed to the page directly on the test's thread, so the results can be checked without
  // waiting for a broadcast.
  page_.OnServerStatus(Status{ZmBehav_PagePatchMgmt::kConnectionLost});
  EXPECT_TRUE(page_.GetProducts().empty());
  EXPECT_FALSE(page_.IsConnected());
  EXPECT_EQ(host_.Broadcasts(), (std::vector<int>{kRebuilt, kStatesChanged}));
  // A lost subscription is retried after 100, an unreachable service after 5000.
  EXPECT_EQ(host_.Timers(), std::vector<int>{100});
}

TEST_F(ZmBehav_PagePatchMgmtTest, AStoppedServiceEmptiesTheList) {
  Service("product p STATUS=READYTOINSTALL");
  ConnectAndDiscover();
  page_.StopService();
  // The wait counts from the start of the test: one broadcast from the discovery and two from the
  // stop.
  host_.WaitForBroadcasts(3);
  EXPECT_EQ(host_.Broadcasts(), (std::vector<int>{kRebuilt, kServiceChanged, kStatesChanged}));
  EXPECT_TRUE(page_.GetProducts().empty());
  EXPECT_TRUE(page_.IsConnected()) << "the status subscription stays";
}

TEST_F(ZmBehav_PagePatchMgmtTest, TheToasterProductAloneShowsTheToasterWithoutARebuild) {
  Service("product toaster .SPMDBID=1000 ShowToaster=TRUE");
  Service("product program STATUS=UPDATEAVALIABLE");
  ConnectAndDiscover();
  EXPECT_EQ(host_.Broadcasts(), std::vector<int>{kRebuilt}) << "the discovery named the program too";
  ASSERT_EQ(host_.Toasters().size(), 1u);
  EXPECT_EQ(host_.Toasters()[0].ownerId, 919658543);
  // The service must have taken this message before the next notifications, or it could ask for
  // the toaster again.
  Journaled("SendProductMessage(toaster, ToasterShown) -> 0");

  // A planted wrong count: the 1 expected below can only come from a fresh count after the
  // rebuild.
  SetProgramsOutdated(7);
  // Naming the toaster product alone must add no broadcast. The next line names the program as
  // well and brings the second rebuild.
  Service("push-notification 0 toaster");
  Service("push-notification 0 toaster program");
  host_.WaitForBroadcasts(2);
  EXPECT_EQ(host_.Broadcasts(), (std::vector<int>{kRebuilt, kRebuilt}));
  EXPECT_EQ(host_.Toasters().size(), 1u) << "the service took the toaster as shown";
  EXPECT_EQ(GetProgramsOutdated(), 1u);
  EXPECT_EQ(GetProgramsToUpdate(), 1u);

  Service("ids");
  Service("push-notification 0 program");
  host_.WaitForBroadcasts(3);
  EXPECT_EQ(GetProgramsOutdated(), 0u);
  EXPECT_EQ(GetProgramsToUpdate(), 0u);
}

TEST_F(ZmBehav_PagePatchMgmtTest, StopWhenStoppedAndMessagesWithoutAClientOrFailingChangeNothing) {
  // There is no client yet, so neither message may reach the journal; the count of zero below
  // covers both.
  page_.SendCancel();
  page_.SendRescan();
  Service("state 4");
  page_.StopService();
  Service("journal-count 0 SoftHealth_Stop");
  Service("journal-count 0 SendProductMessage");

  Service("state 2");
  page_.Connect(false);
  // The fault hits the next call only: the cancel fails, and the rescan then goes through on the
  // same client.
  Service("fault-next SendProductMessage 1726");
  page_.SendCancel();
  page_.SendRescan();
  Journaled("SendProductMessage(, Rescan) -> 0");
  EXPECT_TRUE(page_.GetRpuClient());
}

TEST_F(ZmBehav_PagePatchMgmtTest, TheResetAsksFirstAndRestartsARunningService) {
  page_.Connect(false);
  host_.answer = IDNO;
  page_.ResetService();
  EXPECT_EQ(host_.Messages(), std::vector<int>{61252});
  // A declined reset leaves the time of the last toaster request alone; the confirmed one below
  // sets it back to 0, which lets the gate ask again.
  EXPECT_NE(page_.LastToasterRequestTime(), 0);
  Service("journal-count 1 SoftHealth_State");

  host_.answer = IDYES;
  page_.ResetService();
  for (const char* line : {"SendProductMessage(, Cancel) -> 0", "SoftHealth_Stop() -> 0",
                           "SoftHealth_Reinitialize() -> 0", "SoftHealth_Start() -> 0"}) {
    Journaled(line);
  }
  // The messages add up over the test: 61252 asks each time, 61253 follows a reset that worked and
  // 61254 one whose reinitializing failed.
  EXPECT_EQ(host_.Messages(), (std::vector<int>{61252, 61252, 61253}));
  EXPECT_EQ(page_.LastToasterRequestTime(), 0);

  Service("fault-next SoftHealth_Reinitialize 1726");
  page_.ResetService();
  EXPECT_EQ(host_.Messages(), (std::vector<int>{61252, 61252, 61253, 61252, 61254}));
}

TEST_F(ZmBehav_PagePatchMgmtTest, InstallingAllAsksTheServiceOnceToInstallWhatWaits) {
  for (const char* product : {"product failed STATUS=FAILED", "product ready STATUS=READYTOINSTALL",
                              "product auto STATUS=WAITFORAUTOINSTALL", "product newer STATUS=UPDATEAVALIABLE"}) {
    Service(product);
  }
  ConnectAndDiscover();
  page_.InstallAll();
  Journaled("SendProductMessage(, Install) -> 0");
  // The open bracket makes this count messages for any product, so a separate message per product
  // would fail it.
  Service("journal-count 1 SendProductMessage(");
  // Read back from the service: the two waiting products move to INSTALLING, while the failed one
  // and the one with a mere update keep their status.
  for (const auto& [product, status] : {std::pair{"ready", "INSTALLING"}, std::pair{"auto", "INSTALLING"},
                                        std::pair{"failed", "FAILED"}, std::pair{"newer", "UPDATEAVALIABLE"}}) {
    EXPECT_EQ(page_.GetRpuClient()->queryProductProperty(product, "STATUS"), status) << product;
  }
}

TEST(ZmBehav_PagePatchMgmtUnreachableTest, AnUnreachableServiceIsRetriedQuietlyAndStartSaysSo) {
  // No simulator is started for this prefix, so the connection attempt finds no service.
  const machine::TemporaryPrefix prefix;
  testing::RecordingPatchMgmtHost host;
  ZmBehav_PagePatchMgmt page(host);
  page.Connect(true);
  EXPECT_FALSE(page.IsConnected());
  EXPECT_EQ(host.Timers(), std::vector<int>{5000});
  EXPECT_TRUE(host.Messages().empty());
  page.StartService();
  EXPECT_EQ(host.Messages(), std::vector<int>{61256});
  EXPECT_EQ(host.Timers(), std::vector<int>{5000}) << "the start does not retry";
  page.InstallAll();
  page.UpdateProduct("ready", true);
  EXPECT_EQ(host.Messages(), std::vector<int>{61256}) << "nothing to update without a client";
}

}  // namespace
}  // namespace patchmgmt
