// The browser scan end to end over the fixture's Chrome and Firefox profiles: a scan on the application's worker
// pool, the silent check's alert mask and summary, and an ignored add-on kept in the prefix's user hive.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "app/base/testing/ContextApp.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/JsonDocument.h"
#include "crt/Utf.h"
#include "enginesim/testing/BrowserProfiles.h"

namespace bcutest {
namespace {

using namespace enginesim::testing;

// The states the component reported to it, and a wait for the end of a scan.
class StateObserver final : public bcu::IObserver {
 public:
  // Runs on whichever thread reports the state. The status is fetched before lock_ is taken, so
  // the component is not called with this lock held.
  void Update() override {
    SmartScanStatus status;
    bcu::GetScanBrowsers()->GetStatus(status);
    const std::lock_guard guard(lock_);
    states_.push_back(status.state);
    changed_.notify_all();
  }
  // States pile up over the observer's life and the wait ends when the latest is 5, so a scan that
  // finished before the call returns at once. The predicate also covers wake-ups without a new
  // state.
  std::vector<int32_t> WaitUntilFinished() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return !states_.empty() && states_.back() == 5; });
    return states_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<int32_t> states_;
};

class BrowserScanProfilesTest : public BrowserCleanupEngineTest {
 protected:
  // The DLL is copied before the application is built, and the observer is attached last, so it
  // hears nothing of the set-up.
  void SetUp() override {
    BrowserCleanupEngineTest::SetUp();
    BuildProfiles();
    // The application whose worker pool the scanner is given loads the HTML engine from the program folder.
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE,
                               Host(std::u16string(apptest::kProgramFolder) + u"\\HTMLayout.dll"));
    app_ = std::make_unique<apptest::ContextApp>();
    scanner_->UseTasks(&app_->Tasks());
    scanner_->Init();
    scanner_->Attach(&observer_);
  }
  // scanner_ belongs to the base class and outlives observer_, so the observer is detached before
  // it goes.
  void TearDown() override {
    scanner_->Detach(&observer_);
    app_.reset();
    scanner_->Init();
    BrowserCleanupEngineTest::TearDown();
  }

  // Reads a copy of the kept result. The initial value stays when no record has the id, which
  // keeps that case apart from an empty field.
  std::u16string PluginField(const char16_t* browser, const char* pluginId, const char16_t* field) const {
    std::u16string value = u"<none>";
    const JsonTree result = scanner_->CopyResult();
    for (const auto& [key, plugin] : result.get_child(std::u16string(u"toolbars.") + browser + u".extensions")) {
      if (browsercleanup::TextAt(plugin, u"id") == crt::Utf8ToUtf16(pluginId)) {
        value = browsercleanup::TextAt(plugin, field);
      }
    }
    return value;
  }

  std::unique_ptr<apptest::ContextApp> app_;
  StateObserver observer_;
};

TEST_F(BrowserScanProfilesTest, AScanOnThePoolGoesFromRunningToFinishedWithOneAddOnToCleanPerBrowser) {
  // With true the scan goes to the pool, so the counters are read after the observer has seen
  // state 5.
  bcu::ScanBrowsers::Rescan(0, true);
  EXPECT_EQ(observer_.WaitUntilFinished(), (std::vector<int32_t>{1, 5}));
  const bcu::ScanBrowsers::Counters counters = scanner_->GetCounters();
  EXPECT_TRUE(counters.lastScanSucceeded);
  EXPECT_EQ(counters.toClean, 2);
  EXPECT_EQ(counters.ignoredBad, 0);
  EXPECT_EQ(counters.total, 5);
  EXPECT_TRUE(counters.protectorsFound);
  EXPECT_NE(Journal().find("SendJsonRequest(GetExtensions, bcuclient=0) -> 0"), std::string::npos) << Journal();
}

TEST_F(BrowserScanProfilesTest, TheSilentCheckAlertsAboutBothAddOnsAndTheHijackAndKeepsTheScan) {
  std::u16string summary;
  EXPECT_EQ(scanner_->CheckSilently(summary), 0x4206u);
  std::filesystem::remove(Host(kProtectorFile));
  // Without the protector file the mask loses 0x4000: 0x4206 becomes 0x206 and the rest stays.
  EXPECT_EQ(scanner_->CheckSilently(summary), 0x206u);
  const std::string text = crt::Utf16ToUtf8(summary);
  EXPECT_NE(text.find(std::string(R"({"n":")") + kChromeCouponName + R"(","b":"chrome","id":")" + kChromeCouponId),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string(R"({"n":")") + kFirefoxCouponName + R"(","b":"firefox","id":")" + kFirefoxCouponId),
            std::string::npos)
      << text;
  // rfind with position 0 can match just at the start, so this tests a prefix. The empty protector
  // field comes from the second check, made after the file was removed.
  EXPECT_EQ(text.rfind(R"({"defaultbrowser":"chrome","protector":"",)", 0), 0u) << text;
  EXPECT_EQ(text.back(), '\n');
  // Two checks leave two 5s and no 1: a silent check reports its end but not its start.
  EXPECT_EQ(observer_.WaitUntilFinished(), (std::vector<int32_t>{5, 5}));
  EXPECT_EQ(scanner_->GetCounters().toClean, 2);
  EXPECT_FALSE(scanner_->GetCounters().protectorsFound);
}

TEST_F(BrowserScanProfilesTest, AnIgnoredAddOnStaysIgnoredAcrossScansUnlessTheServiceForbidsIt) {
  bcu::ScanBrowsers::RunScan(0);
  scanner_->IgnorePlugin(u"chrome", crt::Utf8ToUtf16(kChromeCouponId));
  scanner_->IgnorePlugin(u"firefox", crt::Utf8ToUtf16(kFirefoxCouponId));
  HKEY key = nullptr;
  // The open succeeds just when the key exists, so the marks have reached the registry and are not
  // merely in memory.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (std::u16string(browsercleanup::kCleanupKeyPath) + u"\\win32").c_str(), 0,
                          KEY_READ, &key),
            0);
  RegCloseKey(key);

  bcu::ScanBrowsers::Rescan(0, false);
  EXPECT_EQ(PluginField(u"chrome", kChromeCouponId, u"is_ignored"), u"true");
  EXPECT_EQ(PluginField(u"firefox", kFirefoxCouponId, u"is_ignored"), u"false");
  // Compared with the unmarked scan's 2 and 0, the Chrome coupon moves from the one count to the
  // other; the Firefox one still counts as to clean.
  EXPECT_EQ(scanner_->GetCounters().toClean, 1);
  EXPECT_EQ(scanner_->GetCounters().ignoredBad, 1);
}

}  // namespace
}  // namespace bcutest
