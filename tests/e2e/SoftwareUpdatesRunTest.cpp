// The software updater in a run of the program: it connects to the engine service's software-health service at
// start, subscribes and discovers the products, and a product the service marks outdated later counts as the one
// outdated program; its page asks the service to look for the products again.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

constexpr char kCounterLine[] = "uidriver: counter ProgramsOutdated reads ";

class SoftwareUpdatesRunTest : public e2e::ProgramRunTest {
 protected:
  SoftwareUpdatesRunTest()
      : ProgramRunTest(
            {}, {"--component", "zis_cmp_swhealth", "--software-health", ZM_E2E_DATA "/software-health-up-to-date.info",
                 "--software-health-scenario", ZM_E2E_DATA "/software-health-one-outdated.txt"}) {}

  // Each read takes a tick of the driver or more: enough of them outlast the scenario's change.
  static std::string ReadTheCounterForAWhile() {
    std::string steps;
    for (int read = 0; read < 100; ++read) {
      steps += "driver:counter:ProgramsOutdated\n";
    }
    return steps;
  }

  size_t JournalHolds(const std::string& part) const {
    size_t count = 0;
    for (const std::string& line : Journal()) {
      count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
  }
};

TEST_F(SoftwareUpdatesRunTest, TheUpdaterConnectsAtStartAndCountsTheProgramTheServiceMarksOutdated) {
  testing_support::PeerProcess service(ZM_ENGINESIM_RPCD, {machine_.string()}, {"ZM_PREFIX=" + machine_.string()});
  ASSERT_EQ(service.ReadLine(), "ready");

  const ProgramRun run = Start({}, ReadTheCounterForAWhile(), InstalledProgram());

  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> reads = run.LinesStarting(kCounterLine);
  ASSERT_EQ(reads.size(), 100u);
  for (const std::string& read : reads) {
    const std::string value = read.substr(std::string(kCounterLine).size());
    EXPECT_TRUE(value == "0" || value == "1") << read;
  }
  EXPECT_EQ(reads.back(), kCounterLine + std::string("1"));
  EXPECT_GE(JournalHolds("SoftHealth_OpenSubscription("), 1u);
  EXPECT_GE(JournalHolds("DiscoverProducts("), 1u);
}

TEST_F(SoftwareUpdatesRunTest, ThePageAsksTheServiceToLookForTheProductsAgain) {
  testing_support::PeerProcess service(ZM_ENGINESIM_RPCD, {machine_.string()}, {"ZM_PREFIX=" + machine_.string()});
  ASSERT_EQ(service.ReadLine(), "ready");

  // The reads give the connection at start its time before the page is shown.
  const ProgramRun run = Start({}, ReadTheCounterForAWhile() + "load_page:page_patch_mgmt\n", InstalledProgram());

  EXPECT_EQ(run.status, 0);
  EXPECT_GE(JournalHolds("Rescan2"), 1u);
}

}  // namespace
