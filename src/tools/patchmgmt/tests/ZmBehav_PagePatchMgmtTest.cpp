// The software updater's page behaviour against the simulated engine service: its client, installing every
// outdated product and updating one by its status.

#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"

#include <string>

#include <gtest/gtest.h>

#include "SimulatorProcess.h"
#include "engine/rpc/RpcClientBindingFailed.h"
#include "machine/TemporaryPrefix.h"

namespace patchmgmt {
namespace {

class ZmBehav_PagePatchMgmtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* product : {"product failed STATUS=FAILED", "product ready STATUS=READYTOINSTALL",
                                "product auto STATUS=WAITFORAUTOINSTALL", "product newer STATUS=UPDATEAVALIABLE",
                                "product busy STATUS=INSTALLING"}) {
      ASSERT_EQ(service_.command(product), "ok");
    }
    // The service lists what it found once a discovery has ended.
    const auto discovery = page_.GetRpuClient()->discoverProducts([] {}, "Rescan2");
    ASSERT_EQ(service_.command("wait-pending DiscoverProducts 1"), "ok");
    ASSERT_EQ(service_.command("discovery-end 0"), "ok");
  }
  // Blocks until the service has journaled the line.
  void Journaled(const std::string& line) { ASSERT_EQ(service_.command("wait-journal " + line), "ok"); }

  machine::TemporaryPrefix prefix_;
  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  ZmBehav_PagePatchMgmt page_;
};

TEST_F(ZmBehav_PagePatchMgmtTest, InstallingAllSendsInstallForEveryOutdatedProduct) {
  page_.InstallAll();
  for (const char* product : {"auto", "failed", "ready"}) {
    Journaled(std::string("SendProductMessage(") + product + ", Install) -> 0");
  }
}

TEST_F(ZmBehav_PagePatchMgmtTest, UpdatingOneProductThatWaitsForItsInstallSendsInstall) {
  page_.UpdateProduct("ready", 1);
  Journaled("SendProductMessage(ready, Install) -> 0");
}

TEST(ZmBehav_PagePatchMgmtClientTest, AClientThatCannotBeMadeLeavesThePageWithoutOne) {
  ZmBehav_PagePatchMgmt page([]() -> ZmBehav_PagePatchMgmt::Client { throw zsp::rpc::RpcClientBindingFailed(); });
  EXPECT_FALSE(page.GetRpuClient());
  page.InstallAll();
  page.UpdateProduct("ready", 1);
}

}  // namespace
}  // namespace patchmgmt
