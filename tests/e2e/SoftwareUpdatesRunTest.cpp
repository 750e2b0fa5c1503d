// The software updater in a run of the program: it connects to the engine service's software-health service at
// start, subscribes and discovers the products, and a product the service marks outdated later counts as the one
// outdated program; its page asks the service to look for the products again, and its Update starts a product's
// own update program.

#include <filesystem>
#include <fstream>
#include <iterator>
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
      : SoftwareUpdatesRunTest({"--component", "zis_cmp_swhealth", "--software-health",
                                ZM_E2E_DATA "/software-health-up-to-date.info", "--software-health-scenario",
                                ZM_E2E_DATA "/software-health-one-outdated.txt"}) {}
  explicit SoftwareUpdatesRunTest(const std::vector<std::string>& options) : ProgramRunTest({}, options) {}

  // Each read takes a tick of the driver or more: enough of them outlast the scenario's change. The run's output
  // is read once it ended, so a run reads the counter at most 100 times in all.
  static std::string ReadTheCounterForAWhile(int reads = 100) {
    std::string steps;
    for (int read = 0; read < reads; ++read) {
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

class OwnUpdaterRunTest : public SoftwareUpdatesRunTest {
 protected:
  OwnUpdaterRunTest()
      : SoftwareUpdatesRunTest({"--component", "zis_cmp_swhealth", "--software-health",
                                ZM_E2E_DATA "/software-health-own-updater.info", "--software-health-scenario",
                                ZM_E2E_DATA "/software-health-discoveries-end.txt", "--product-updater",
                                ZM_PRODUCT_UPDATER}) {}
};

TEST_F(OwnUpdaterRunTest, UpdateStartsTheProductsOwnProgramWithItsArgumentsAndIsJournaled) {
  testing_support::PeerProcess service(ZM_ENGINESIM_RPCD, {machine_.string()}, {"ZM_PREFIX=" + machine_.string()});
  ASSERT_EQ(service.ReadLine(), "ready");

  // The reads give the discoveries their time; those after the click give the started program its own.
  const ProgramRun run =
      Start({},
            ReadTheCounterForAWhile(50) + "load_page:page_patch_mgmt\n" + ReadTheCounterForAWhile(30) +
                "driver:shell:launch\nclick_button:caption[prodid=viewer] #fix_now\n"
                "driver:shell:record\n" +
                ReadTheCounterForAWhile(20),
            InstalledProgram());

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(JournalHolds("ProductUpdater /update /quiet"), 1u);
  std::ifstream journal(machine_ / "drive_c/ProgramData/ZEMRO Software/Zemro/clickstream.log", std::ios::binary);
  const std::string clicks(std::istreambuf_iterator<char>(journal), {});
  EXPECT_NE(clicks.find(";4711;C:\\Program Files\\Photo Viewer\\update.exe\r\n"), std::string::npos) << clicks;
  EXPECT_EQ(clicks.rfind("2;", 0), 0u) << clicks;
}

}  // namespace
