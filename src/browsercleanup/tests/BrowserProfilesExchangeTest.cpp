// The exchange end to end: the scanner asks the simulated engine's clean-up service about the fixture's Chrome and
// Firefox profiles in the prefix, gets the add-ons marked and sorted, and removes one of them from its profile.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "browsercleanup/BrowserException.h"
#include "browsercleanup/CleanupData.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/ExtensionsReply.h"
#include "browsercleanup/IgnoreStore.h"
#include "crt/Utf.h"
#include "enginesim/testing/BrowserProfiles.h"

namespace bcutest {
namespace {

namespace stdfs = std::filesystem;
using namespace enginesim::testing;

// The scanner works here on profile files, a registry hive and a simulated service that the test
// can inspect directly. Ids and Plugin read the reply tree by browser, StoredGuid reads the
// registry without going through the product's own reader, and RemovalOf turns a record of one
// scan into the request that removes it.
class BrowserProfilesExchangeTest : public BrowserCleanupEngineTest {
 protected:
  void SetUp() override {
    BrowserCleanupEngineTest::SetUp();
    BuildProfiles();
  }

  // Keeps the order of the document, so comparing the result with a list checks the sorting as
  // well as the contents.
  static std::vector<std::string> Ids(const JsonTree& tree, const char16_t* browser) {
    std::vector<std::string> ids;
    for (const auto& [key, plugin] : tree.get_child(std::u16string(u"toolbars.") + browser + u".extensions")) {
      ids.push_back(crt::Utf16ToUtf8(plugin.get<std::u16string>(u"id")));
    }
    return ids;
  }
  // Returns a pointer into the tree passed in, so that tree must outlive it; null when no record
  // has the id.
  static const JsonTree* Plugin(const JsonTree& tree, const char16_t* browser, const char* id) {
    for (const auto& [key, plugin] : tree.get_child(std::u16string(u"toolbars.") + browser + u".extensions")) {
      if (plugin.get<std::u16string>(u"id") == crt::Utf8ToUtf16(id)) {
        return &plugin;
      }
    }
    return nullptr;
  }
  static std::u16string StoredGuid() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, browsercleanup::kCleanupKeyPath, 0, KEY_READ, &key) != 0) {
      return {};
    }
    // The query takes its size in bytes, 128 here. The 38 units of a braced GUID fit, and the
    // zeroed rest ends the text even if the stored value has no terminator.
    char16_t text[64] = {};
    DWORD size = sizeof text;
    const LSTATUS result = RegQueryValueExW(key, u"BCU_GUID", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return result == 0 ? std::u16string(text) : std::u16string();
  }
  // An element with an empty key is written as an array item, so the one record goes out as a
  // one-element list under "remove".
  JsonTree RemovalOf(const JsonTree& plugin) {
    JsonTree items;
    items.push_back({u"", browsercleanup::MakePluginRemovalItem(plugin)});
    JsonTree data;
    data.put_child(u"remove", items);
    return data;
  }
};

TEST_F(BrowserProfilesExchangeTest, TheSilentCheckGetsTheProfilesAddOnsSortedAndMarkedAndRemovesOne) {
  {
    // The marks are saved before the scan, which reads them from the same key.
    browsercleanup::IgnoreStore ignored(browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
    ignored.Insert(browsercleanup::MakeIgnoreKey(u"chrome", crt::Utf8ToUtf16(kChromeCouponId)));
    ignored.Insert(browsercleanup::MakeIgnoreKey(u"firefox", crt::Utf8ToUtf16(kFirefoxCouponId)));
    ignored.Save();
  }
  const JsonTree tree = scanner_->GetExtensions(2);

  // Night Shade has no rating (0), the coupon 2, the translator 5.
  EXPECT_EQ(Ids(tree, u"chrome"), (std::vector<std::string>{kChromeNightId, kChromeCouponId, kChromeTranslatorId}));
  // Points into tree, which stays alive until the removal below uses it.
  const JsonTree* coupon = Plugin(tree, u"chrome", kChromeCouponId);
  ASSERT_NE(coupon, nullptr);
  EXPECT_EQ(coupon->get<std::u16string>(u"is_ignored"), u"true");
  EXPECT_EQ(Plugin(tree, u"chrome", kChromeNightId)->get<std::u16string>(u"is_ignored"), u"false");
  EXPECT_EQ(Plugin(tree, u"firefox", kFirefoxCouponId)->get<std::u16string>(u"is_ignored"), u"false")
      << "the service forbids ignoring it";
  EXPECT_NE(LastRequest().find(R"("bcuclient":"2")"), std::string::npos);
  EXPECT_NE(Journal().find("SendJsonRequest(GetExtensions, bcuclient=2) -> 0"), std::string::npos) << Journal();
  const std::u16string guid = StoredGuid();
  // 32 hex digits, 4 hyphens and 2 braces make 38.
  EXPECT_EQ(guid.size(), 38u);
  EXPECT_NE(LastRequest().find("\"guid\":\"" + crt::Utf16ToUtf8(guid) + "\""), std::string::npos);

  scanner_->SendCleanup(2, RemovalOf(*coupon));
  const std::vector<std::string> left = Ids(scanner_->GetExtensions(2), u"chrome");
  EXPECT_EQ(left, (std::vector<std::string>{kChromeNightId, kChromeTranslatorId}));
  EXPECT_FALSE(stdfs::exists(Host(BrowserProfiles::ChromeProfile("Default")) / "Extensions" / kChromeCouponId));
}

TEST_F(BrowserProfilesExchangeTest, ARemovalWhileTheBrowserRunsThrowsTheServicesCode) {
  const JsonTree tree = scanner_->GetExtensions(0);
  const JsonTree* coupon = Plugin(tree, u"chrome", kChromeCouponId);
  ASSERT_NE(coupon, nullptr);
  // Chrome marks a running instance with a link named SingletonLock whose target is made of host
  // and process id. The target need not exist, so a dangling link is enough.
  stdfs::create_symlink("127.0.0.1-4242", Host(kChromeUserData) / "SingletonLock");
  // Stays 0 if nothing is thrown, which then fails the comparison with 5001.
  int32_t code = 0;
  try {
    scanner_->SendCleanup(0, RemovalOf(*coupon));
  } catch (const browsercleanup::BrowserException& error) {
    code = error.Code();
  }
  EXPECT_EQ(code, 5001);
}

TEST_F(BrowserProfilesExchangeTest, NoReadableProfileFailsTheScan) {
  // Both browsers' files are spoilt, one cut off in mid-array and one emptied. The temporary
  // streams close at the end of their statements, so the scan sees the new contents.
  std::ofstream(Host(BrowserProfiles::ChromeProfile("Default")) / "Preferences", std::ios::trunc) << "[1,";
  std::ofstream(Host(kFirefoxProfile) / "extensions.json", std::ios::trunc) << "";
  std::string message;
  try {
    scanner_->GetExtensions(1);
  } catch (const std::exception& error) {
    message = error.what();
  }
  EXPECT_EQ(message, "Failed to load extensions");
}

}  // namespace
}  // namespace bcutest
