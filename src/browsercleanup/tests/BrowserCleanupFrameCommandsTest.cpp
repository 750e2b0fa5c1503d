// The clean-up page's commands that need no confirmation: the clicks on add-on rows and on the protector warning,
// and the parsed "reload" and "show_logfile", with what they record and what reaches the engine.

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupFrameTest.h"
#include "crt/Utf.h"
#include "engine/PathHelpers.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "machine/WindowsPath.h"
#include "shell/Shell.h"
#include "win32/WindowStyles.h"

namespace bcutest {
namespace {

// Clicked words go to OnCommand with the element that was hit, and behavior strings are parsed and
// go to OnHtmCommand; both return whether the command was handled. A test first puts a result into
// the scanner with Scanned and then attaches a frame with Show. Effects are read back from the
// frame's recorded changes, the scanner's result, the page's attributes and the engine journal.
// Some commands finish on another thread, so their tests wait for the effect before the next step.
class BrowserCleanupFrameCommandsTest : public BrowserCleanupFrameTest {
 protected:
  // The page of the smart scan with Chrome's add-ons a (to clean) and b.
  void ShowAddOns() {
    Scanned(OneBrowser(u"chrome", Browser({Plugin(u"a", u"1"), Plugin(u"b", u"3")})), true);
    Show(Frame("mode='SmartScan'"));
  }
  bool Click(std::u16string_view word, const char* selector) {
    return frame_->OnCommand(word, FrameElement(), Find(selector));
  }
  bool Run(const std::u16string& command) {
    ZmHtm_Command parsed(command);
    return frame_->OnHtmCommand(parsed);
  }
  // Each recorded add-on change as "<browser key>:<browser>:<id>:<change_type>".
  std::vector<std::u16string> Recorded() const {
    std::vector<std::u16string> records;
    const auto browsers = frame_->Changes().get_child_optional(u"changedata.browsers");
    // The node can be missing when nothing was recorded; the empty tree then gives an empty list.
    for (const auto& [key, browser] : browsers ? *browsers : JsonTree()) {
      for (const auto& [unused, record] : browser.get_child(u"extensions")) {
        records.push_back(key + u":" + browsercleanup::TextAt(record, u"browser") + u":" +
                          browsercleanup::TextAt(record, u"id") + u":" +
                          browsercleanup::TextAt(record, u"change_type"));
      }
    }
    return records;
  }
  std::u16string IgnoredOf(const std::u16string& id) const {
    std::u16string ignored;
    const JsonTree result = scanner_->CopyResult();
    for (const auto& [unused, plugin] : result.get_child(u"toolbars.chrome.extensions")) {
      if (browsercleanup::TextAt(plugin, u"id") == id) {
        ignored = browsercleanup::TextAt(plugin, u"is_ignored");
      }
    }
    return ignored;
  }
  // Takes a fresh copy of the result on each turn and has no time limit, so a value that does not
  // come shows as a hang, not as a failed expectation.
  void AwaitIgnored(const std::u16string& id, const std::u16string& ignored) const {
    while (IgnoredOf(id) != ignored) {
      std::this_thread::yield();
    }
  }
};

// The click lands on the name inside the row, so the frame has to find plugin_id on an enclosing
// element. Enabling is recorded as change_type 2 and disabling as 1. The second record follows the
// first instead of replacing it, and both clicks reach the engine, hence the count of 2.
TEST_F(BrowserCleanupFrameCommandsTest, EnablingThenDisablingAnAddOnRecordsBothInOrderAndAsksTheEngine) {
  ShowAddOns();
  engine_.ClearJournal();
  EXPECT_TRUE(Click(u"enable_plugin", "[plugin_id='a'] .name"));
  EXPECT_TRUE(Click(u"disable_plugin", "[plugin_id='a'] .name"));
  EXPECT_EQ(Recorded(), (std::vector<std::u16string>{u"chrome:chrome:a:2", u"chrome:chrome:a:1"}));
  AwaitJournal("SendJsonRequest(Cleanup, bcuclient=1)", 2);
}

TEST_F(BrowserCleanupFrameCommandsTest, IgnoringAndNoLongerIgnoringAnAddOnRunOnAWorkerAndRecordNothing) {
  ShowAddOns();
  EXPECT_TRUE(Click(u"ignore_plugin", "[plugin_id='b'] .name"));
  // The first worker has to finish before the next click, or the two could set is_ignored in
  // either order.
  AwaitIgnored(u"b", u"true");
  EXPECT_TRUE(Click(u"stop_ignore_plugin", "[plugin_id='b'] .name"));
  AwaitIgnored(u"b", u"false");
  EXPECT_TRUE(Recorded().empty());
}

// The protector list lies in no add-on row, so there is nothing to act on, yet the four words
// count as handled. An unknown word is refused even on a real row.
TEST_F(BrowserCleanupFrameCommandsTest, AClickOutsideTheRowsIsHandledAndDoesNothingAndOtherWordsAreNot) {
  ShowAddOns();
  for (const char16_t* word : {u"ignore_plugin", u"stop_ignore_plugin", u"enable_plugin", u"disable_plugin"}) {
    EXPECT_TRUE(Click(word, "#protector_list")) << crt::Utf16ToUtf8(word);
  }
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(IgnoredOf(u"a"), u"false");
  EXPECT_FALSE(Click(u"remove_everything", "[plugin_id='a'] .name"));
}

TEST_F(BrowserCleanupFrameCommandsTest, RemovingTheProtectorShowsScanningThenRescansAndKeepsTheWarningHidden) {
  JsonTree guarded = OneBrowser(u"chrome", Browser({Plugin(u"a", u"1")}));
  // The two dots name a child with an empty key, which is how a property tree holds an element of
  // a JSON array.
  guarded.put(u"protectorinfos..protectorName", u"Search Guard");
  Scanned(guarded, true);
  Show(Frame("mode='SmartScan'"));
  EXPECT_EQ(Status(), u"toolbars/protector/true");
  engine_.ClearJournal();
  EXPECT_TRUE(Click(u"remove_protector", "#protector_list"));
  // Rendered before the end of the rescan is awaited, while the page still has to show the scan.
  frame_->UpdateStatus(FrameElement());
  EXPECT_EQ(Attribute("body", "status"), u"scanning");
  AwaitJournal("SendJsonRequest(GetExtensions, bcuclient=1)");
  AwaitScanEnd();
  EXPECT_EQ(Journaled("SendJsonRequest(Cleanup, bcuclient=1)"), 1u);
  // A protector found again stays out of sight until the next attach.
  Scanned(guarded, true);
  window_.SendNotification(AppEvent::kBrowserCleanupChanged, 0);
  EXPECT_EQ(Status(), u"toolbars/toolbars/<absent>");
}

TEST_F(BrowserCleanupFrameCommandsTest, DismissingTheProtectorHidesTheWarningAndRendersThroughTheBroadcast) {
  JsonTree guarded;
  guarded.put(u"protectorinfos..protectorName", u"Search Guard");
  Scanned(guarded, true);
  Show(Frame("mode='SmartScan'"));
  const size_t earlier = app_.Broadcasts().size();
  EXPECT_TRUE(Click(u"ignore_protector", "#protector_list"));
  EXPECT_EQ(Attribute("#browser_cleanup_frame", "protectorfound"), u"<absent>");
  ASSERT_EQ(app_.Broadcasts().size(), earlier + 1);
  EXPECT_EQ(app_.Broadcasts().back().event, AppEvent::kBrowserCleanupChanged);
  // The broadcast was only recorded, so the test delivers the notification itself. With the
  // protector dismissed and no browser in the tree, the page turns to clean.
  window_.SendNotification(AppEvent::kBrowserCleanupChanged, 0);
  EXPECT_EQ(Status(), u"superclean/clean/<absent>");
}

// Only the mode Page rescans with bcuclient=0; a missing or unknown mode gives 1, as SmartScan
// does.
TEST_F(BrowserCleanupFrameCommandsTest, ReloadRescansInThePagesModeOrElseTheSmartScansAndShowsTheProtectorAgain) {
  JsonTree guarded;
  guarded.put(u"protectorinfos..protectorName", u"Search Guard");
  const struct {
    const char* attributes;
    const char* scan;
  } kCases[] = {
      {"", "SendJsonRequest(GetExtensions, bcuclient=1)"},
      {"mode='Other'", "SendJsonRequest(GetExtensions, bcuclient=1)"},
      {"mode='SmartScan'", "SendJsonRequest(GetExtensions, bcuclient=1)"},
      {"mode='Page'", "SendJsonRequest(GetExtensions, bcuclient=0)"},
  };
  for (const auto& test : kCases) {
    Scanned(guarded, true);
    Show(Frame(test.attributes));
    // A scan begun by the attach has to end before the journal is cleared, or its request could
    // pass for the reload's.
    AwaitScanEnd();
    Click(u"ignore_protector", "#protector_list");
    engine_.ClearJournal();
    EXPECT_TRUE(Run(u"behavior:BrowserCleanupFrame:reload"));
    AwaitJournal(test.scan);
    AwaitScanEnd();
    // Set only after the rescan has ended, whose own result could otherwise replace it. The
    // protector was dismissed before the reload, so its return shows that the reload cancels the
    // dismissal.
    Scanned(guarded, true);
    window_.SendNotification(AppEvent::kBrowserCleanupChanged, 0);
    EXPECT_EQ(Attribute("#browser_cleanup_frame", "protectorfound"), u"true") << test.attributes;
  }
}

TEST_F(BrowserCleanupFrameCommandsTest, TheLogOpensWhenThereIsOneAndACommandNeedsItsVerb) {
  Show(Frame("mode='SmartScan'"));
  const std::u16string log = GetZemroAppDataFolder() + u"\\log\\Zemro-Browser-Cleanup.log";
  shell::ClearRecordedShellExecutes();
  EXPECT_TRUE(Run(u"behavior:BrowserCleanupFrame:show_logfile"));
  EXPECT_TRUE(shell::RecordedShellExecutes().empty());
  std::filesystem::path host;
  ASSERT_EQ(machine::MapWindowsPath(log, host), 0u);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host) << "cleaned\n";
  EXPECT_TRUE(Run(u"behavior:BrowserCleanupFrame:show_logfile"));
  const std::vector<shell::ShellExecuteCall> opened = shell::RecordedShellExecutes();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].verb, u"open");
  // The shell receives the Windows path, not the host path the test wrote the file to.
  EXPECT_EQ(opened[0].file, log);
  EXPECT_EQ(opened[0].parameters, u"");
  EXPECT_EQ(opened[0].show, SW_SHOWNORMAL);
  EXPECT_FALSE(Run(u"behavior:BrowserCleanupFrame"));
  EXPECT_FALSE(Run(u"behavior:BrowserCleanupFrame:unknown"));
}

}  // namespace
}  // namespace bcutest
