// The partner browser's installation and reactivation in a run: the offer tool of the setup folder runs with the
// commands the program gives it, and the reactivation's brand stays in the data folder's "Offers.ini".

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRunTest.h"

namespace {

class OfferToolRunTest : public e2e::ProgramRunTest {
 protected:
  OfferToolRunTest()
      : ProgramRunTest({"OfferToolInstallChromeOffers=OfferType=1;ProductInstallTried=1"},
                       {"--offer-tool", ZM_OFFER_TOOL}) {}

  std::string File(const char* path) const {
    std::ifstream file(machine_ / "drive_c" / path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
};

TEST_F(OfferToolRunTest, TheDefaultBrowserInstallAndTheReactivationRunTheToolAndTheBrandIsKept) {
  // One installation runs at a time and a second one asked for meanwhile is refused: each gets a run of its own,
  // whose exit waits for it.
  EXPECT_EQ(Start({}, "app:install_chrome(makeDefaultBrowser=1,silentInstall=1)\n").status, 0);
  EXPECT_EQ(Start({}, "app:install_product(product=chrome-reactivate,silentInstall=1)\n").status, 0);
  const std::vector<std::string> journal = Journal();
  const auto ran = [&](const std::string& line) {
    return std::find(journal.begin(), journal.end(), line) != journal.end();
  };
  EXPECT_TRUE(ran("kdwOfferTool -installChrome -bc=KWTP -bc=KWTP -default | desktop Default"));
  EXPECT_TRUE(ran("kdwOfferTool -setReactivation -fromCompleteDialog -bc=ZMCB | desktop Default"));
  EXPECT_NE(File("Program Files/ZEMRO Software/Zemro/setup/Offers.ini").find("ProductInstallTried=1"),
            std::string::npos)
      << "the tool's own state";
  EXPECT_NE(File("ProgramData/ZEMRO Software/Zemro/Offers.ini").find("[GoogleChrome]\r\nBrandCode=ZMCB"),
            std::string::npos);
}

}  // namespace
