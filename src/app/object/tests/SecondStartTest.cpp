// A second start of the program while other processes hold the single-instance event and the tray window.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "browser/testing/ResourcePak.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

class SecondStartTest : public ::testing::Test {
 protected:
  SecondStartTest() {
    std::filesystem::path programFolder;
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", programFolder), 0u);
    std::filesystem::create_directories(programFolder);
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, programFolder / "HTMLayout.dll");
    browser::testing::InstallResourcePak();
    EXPECT_EQ(holder_.ReadLine(), "created 0");
    EXPECT_EQ(tray_.ReadLine(), "ready");
  }

  int StartAgain(const std::vector<std::string>& switches) {
    testing_support::PeerProcess second(ZM_PROGRAM, switches, {"ZM_PREFIX=" + Root(), "ZM_DRIVER_SCRIPT="});
    return second.Wait();
  }
  std::string Root() const { return prefix_.Root().string(); }

  machine::TemporaryPrefix prefix_;
  // The first instance's two parts: the single-instance event and the tray window.
  testing_support::PeerProcess holder_{ZM_SHARED_EVENT_PEER, {Root(), "0x40031"}};
  testing_support::PeerProcess tray_{ZM_MACHINE_PEER, {Root()}};
};

TEST_F(SecondStartTest, WithoutSwitchesTheFirstInstanceIsSignalled) {
  EXPECT_EQ(StartAgain({}), 0);
  EXPECT_EQ(holder_.ReadLine(), "signalled");
}

TEST_F(SecondStartTest, WithTheVpnSwitchTheTrayGetsTheStartRequest) {
  EXPECT_EQ(StartAgain({"/VPN"}), 0);
  EXPECT_EQ(tray_.ReadLine(), "copydata 10203055 ");
}

TEST_F(SecondStartTest, WithTheSandmoorSwitchTheTrayIsAskedForTheDesktop) {
  EXPECT_EQ(StartAgain({"/sdmoorbrowser"}), 0);
  // Marked as coming from another process: the tray reads no record of it.
  EXPECT_EQ(tray_.ReadLine(), "message 8409 0 1 relayed");
}

}  // namespace
