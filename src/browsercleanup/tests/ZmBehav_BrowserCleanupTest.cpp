// The background behaviour's commands from the nag screen and the tester, and its watcher thread's lifetime.

#include "browsercleanup/ZmBehav_BrowserCleanup.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "RecordingCleanupHost.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/ExtensionsReply.h"
#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/RegistryKey.h"
#include "browsercleanup/Whitelist.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace bcutest {
namespace {

// Chrome with one add-on to clean and one good one.
constexpr char kResult[] = R"({"toolbars":{"chrome":{"extensions":[
  {"id":"c1","name":"Coupons","browser":"chrome","rating":"1","is_ignored":"false","internal_id":"i1"},
  {"id":"c3","name":"Translator","browser":"chrome","rating":"5","is_ignored":"false","internal_id":"i3"}],
  "properties":{"hijacked":"false"}}}})";

class ZmBehav_BrowserCleanupTest : public BrowserCleanupEngineTest {
 protected:
  // Returns whether the behaviour took the command, not whether its work succeeded.
  bool Command(const std::u16string& text) {
    ZmHtm_Command command(text);
    return cleanup_->OnHtmCommand(command);
  }
  // The snooze list's expiry of the pair, 0 when it is not listed.
  static DWORD SnoozedUntil(const char16_t* browser, const char16_t* pluginId) {
    // This list is used only to build the value's name. The expiry is read straight from the
    // registry, so the tests see what was really stored.
    browsercleanup::Whitelist list(browsercleanup::kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
    browsercleanup::RegistryKey key;
    // Opening fails while nothing has been snoozed yet. That counts as not listed, just like a
    // missing value.
    if (key.Open(
            (std::u16string(browsercleanup::kCleanupKeyPath) + u"\\" + browsercleanup::kWhitelistSubkey).c_str()) !=
        0) {
      return 0;
    }
    return key.ReadDword(list.MakeKey(browser, pluginId)).value_or(0);
  }
  static bool Ignored(const char16_t* browser, const char16_t* pluginId) {
    browsercleanup::IgnoreStore store(browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
    store.Load();
    return store.Contains(browsercleanup::MakeIgnoreKey(browser, pluginId));
  }

  // The order of the members matters: they are destroyed in reverse, so the behaviour goes first,
  // while the host it refers to and the clock still exist.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  RecordingCleanupHost host_;
  // Held by pointer so that a test can end the behaviour early and watch its destructor at work.
  std::unique_ptr<browsercleanup::ZmBehav_BrowserCleanup> cleanup_ =
      std::make_unique<browsercleanup::ZmBehav_BrowserCleanup>(host_);
};

TEST_F(ZmBehav_BrowserCleanupTest, TheSnoozeTimeStartsAt180DaysAndTakesTheLeadingDigitsOfItsArgument) {
  // 180 days * 24 * 60 * 60 = 15552000 seconds.
  EXPECT_EQ(cleanup_->LaterInterval(), 15552000);
  struct Row {
    const char16_t* command;
    int32_t interval;
  };
  // The rows share one behaviour and build on each other: the second has no argument and keeps the
  // 3600 set by the first. Text without leading digits gives 0, and a negative number is taken as
  // it is.
  const Row rows[] = {
      {u"behavior:ZmBehav_BrowserCleanup:set_later_interval:3600", 3600},
      {u"behavior:ZmBehav_BrowserCleanup:set_later_interval", 3600},
      {u"behavior:ZmBehav_BrowserCleanup:set_later_interval:12x", 12},
      {u"behavior:ZmBehav_BrowserCleanup:set_later_interval:abc", 0},
      {u"behavior:ZmBehav_BrowserCleanup:set_later_interval:-5", -5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.command));
    EXPECT_TRUE(Command(row.command));
    EXPECT_EQ(cleanup_->LaterInterval(), row.interval);
  }
}

TEST_F(ZmBehav_BrowserCleanupTest, OnlyTheBehavioursVerbsAreHandled) {
  struct Row {
    const char16_t* command;
    bool handled;
  };
  // Verbs are matched exactly, including case. The last two are handled although there is no
  // result to act on.
  const Row rows[] = {
      {u"behavior:ZmBehav_BrowserCleanup", false},
      {u"behavior:ZmBehav_BrowserCleanup:rescan", false},
      {u"behavior:ZmBehav_BrowserCleanup:Show_Later", false},
      {u"behavior:ZmBehav_BrowserCleanup:testevt_nag", true},
      {u"behavior:ZmBehav_BrowserCleanup:ignore_all", true},
      {u"behavior:ZmBehav_BrowserCleanup:show_later", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.command));
    EXPECT_EQ(Command(row.command), row.handled);
  }
}

TEST_F(ZmBehav_BrowserCleanupTest, TheTestNagAsksForTheNagScreenWithMaskOneAndNoSummary) {
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_nag"));
  const std::vector<PageRequest> pages = host_.Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].page, u"IDR_HTM_DIALOG_NAG_SCREEN_BCL");
  EXPECT_EQ(pages[0].element, 180);
  // The mask 1 is all that is passed to the page; an empty summary adds no parameter.
  EXPECT_EQ(pages[0].suffix, u"&p_bclret=1");
}

TEST_F(ZmBehav_BrowserCleanupTest, ShowLaterSnoozesEveryAddOnToCleanForTheSnoozeTime) {
  scanner_->SetResult(browsercleanup::ReadJsonDocument(crt::Utf8ToUtf16(kResult)));
  // Must come before show_later, which uses the interval in force when it runs.
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:set_later_interval:7200"));
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:show_later"));
  // The fixture's manual clock does not advance by itself, so this is the same time the command
  // saw and the expiry can be compared exactly.
  const auto now = static_cast<DWORD>(_time64(nullptr));
  EXPECT_EQ(SnoozedUntil(u"chrome", u"c1"), now + 7200);
  // The good add-on c3 is not snoozed, and c1 is snoozed without also being put in the ignore
  // store.
  EXPECT_EQ(SnoozedUntil(u"chrome", u"c3"), 0u);
  EXPECT_FALSE(Ignored(u"chrome", u"c1"));
}

TEST_F(ZmBehav_BrowserCleanupTest, IgnoreAllPutsEveryAddOnToCleanInTheIgnoreStore) {
  scanner_->SetResult(browsercleanup::ReadJsonDocument(crt::Utf8ToUtf16(kResult)));
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:ignore_all"));
  EXPECT_TRUE(Ignored(u"chrome", u"c1"));
  EXPECT_FALSE(Ignored(u"chrome", u"c3"));
  // The kept result is recounted as well, so the add-on stops counting at once, without a new
  // scan.
  EXPECT_EQ(scanner_->GetCounters().toClean, 0);
}

// The watcher ends only on its stop event: were it not signalled, the join would never return.
TEST_F(ZmBehav_BrowserCleanupTest, TheTestVerbsStartAndJoinTheWatcher) {
  EXPECT_FALSE(cleanup_->WatcherRunning());
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_register"));
  EXPECT_TRUE(cleanup_->WatcherRunning());
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_unregister"));
  EXPECT_FALSE(cleanup_->WatcherRunning());
  // A new start resets the event, so the new watcher waits again instead of ending at once.
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_register"));
  // Starting a running watcher and stopping a stopped one are both accepted, so callers need not
  // check WatcherRunning first.
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_register"));
  EXPECT_TRUE(cleanup_->WatcherRunning());
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_unregister"));
  EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_unregister"));
  EXPECT_FALSE(cleanup_->WatcherRunning());
}

// Has no expectation of its own: it passes when the destructor returns, which needs the running
// watcher to be told to stop.
TEST_F(ZmBehav_BrowserCleanupTest, ARunningWatcherEndsWithItsBehaviour) {
  cleanup_->StartWatcherThread();
  cleanup_.reset();
}

}  // namespace
}  // namespace bcutest
