// The request builder's encoded address against the simulated engine, loaded from the program folder as the
// program loads its data library, read back with the developer decoder.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataFolder.h"
#include "PeerProcess.h"
#include "crt/Utf.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "remotecontent/IpmRequestSource.h"
#include "remotecontent/IpmRequestUrl.h"
#include "suite/settings/Settings.h"

namespace {

constexpr const char16_t* kPlainEight =
    u"https://ipm.example/api/?action=2&p_adi=-1&p_elm=8&p_fib=2&p_vbd=1187&p_vep=24&p_ves=3";

std::filesystem::path HostPath(const std::u16string& windowsPath) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

class EngineSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return true; }
  std::u16string GetIpmBaseUrl() const override { return u"https://ipm.example/api/"; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {24, 3, 1187, -1, 2}; }
  IZemroCore* EngineCore() const override { return core; }

  IZemroCore* core = nullptr;
};

class IpmEncodedAddressTest : public testing::Test {
 protected:
  IpmEncodedAddressTest() {
    source_.core = &engine_.Core();
    remotecontent::SetIpmRequestSource(&source_);
    remotecontenttest::UseDataFolderWithLogFolder();
    engine_.ClearJournal();
  }
  ~IpmEncodedAddressTest() override { remotecontent::SetIpmRequestSource(nullptr); }

  // The decoder's lines for the address ("Element: 8").
  static std::vector<std::string> Decoded(const std::u16string& address) {
    testing_support::PeerProcess decoder(ZM_IPMDECODE, {crt::Utf16ToUtf8(address)});
    std::vector<std::string> lines;
    for (std::string line = decoder.ReadLine(); !line.empty(); line = decoder.ReadLine()) {
      lines.push_back(line);
    }
    EXPECT_EQ(decoder.Wait(), 0) << crt::Utf16ToUtf8(address);
    return lines;
  }

  void ScriptRewrites(const char16_t* rewrites) {
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://enginesim/UiExtensions/Rewrites", rewrites), 0u);
    engine_.ClearJournal();
  }

  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, HostPath(u"C:\\Program Files\\ZEMRO Software\\Zemro")};
  EngineSource source_;
};

TEST_F(IpmEncodedAddressTest, TheAddressCarriesTheMessageAndTheLogThePlainAddress) {
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  ASSERT_TRUE(url.starts_with(u"https://ipm.example/api/?data=")) << crt::Utf16ToUtf8(url);
  EXPECT_EQ(remotecontenttest::LastLoggedText(), kPlainEight);
  EXPECT_EQ(Decoded(url),
            (std::vector<std::string>{"ProductVersionPrimary: 24", "ProductVersionSecondary: 3",
                                      "ProductBuildNumber: 1187", "Element: 8", "ActionType: 2",
                                      "ActiveDirectoryPCsCount: \"-1\"", "FranceBussinessRegistrationType: \"2\""}));
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("InvokeUiExtension(" + crt::Utf16ToUtf8(url) + ", " + std::to_string(url.size() + 1024) +
                         ", " + crt::Utf16ToUtf8(kPlainEight) + ") -> 1168"),
            std::string::npos)
      << journal;
}

TEST_F(IpmEncodedAddressTest, NoParticularElementIsEncodedWhateverTheSetting) {
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", u"0"), 0u);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, kIpmNoElement), 0);
  const std::vector<std::string> lines = Decoded(url);
  EXPECT_NE(std::ranges::find(lines, "Element: 0"), lines.end()) << crt::Utf16ToUtf8(url);
  EXPECT_NE(std::ranges::find(lines, "ActionType: 1"), lines.end()) << crt::Utf16ToUtf8(url);
}

TEST_F(IpmEncodedAddressTest, TheExtensionsRewriteOfTheEncodedAddressIsTheAddress) {
  ScriptRewrites(u"{\"https://ipm.example/api/?data=\":\"https://rewritten.example/x\"}");
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_EQ(url, u"https://rewritten.example/x");
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find(", " + crt::Utf16ToUtf8(kPlainEight) + ") -> 0"), std::string::npos) << journal;
}

TEST_F(IpmEncodedAddressTest, WithoutAnEngineTheEncodedAddressStaysAndNothingIsCalled) {
  source_.core = nullptr;
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_TRUE(url.starts_with(u"https://ipm.example/api/?data=")) << crt::Utf16ToUtf8(url);
  EXPECT_EQ(engine_.Journal().find("InvokeUiExtension"), std::string::npos);
}

// The cookie text's pairs are read like the builder's own; pairs appended to the finished address are not.
TEST_F(IpmEncodedAddressTest, OnlyPairsOfThePlainAddressReachTheMessage) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ZemroComCookies", u"refresh=x&p_idu=5"), 0u);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  const std::vector<std::string> lines = Decoded(url + u"&p_vir=Foo");
  EXPECT_NE(std::ranges::find(lines, "InstallationDiscId: 5"), lines.end());
  EXPECT_NE(std::ranges::find(lines, "RedirectRefreshCode: \"x\""), lines.end());
  EXPECT_EQ(std::ranges::find(lines, "VirusName: \"Foo\""), lines.end());
}

}  // namespace
