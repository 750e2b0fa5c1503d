// The clean-up page's frame: what it renders from result trees, the status it shows, how it binds, keeps rows
// expanded and shows icons, and what attaching and detaching start.

#include "BrowserCleanupFrameTest.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/RegistryKey.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"

namespace bcutest {
namespace {

// Runs the frame on pages in the test's window and reads back the attributes and texts it leaves
// there. The rendering tests put a result into the scanner with Scanned, show a page, and let the
// frame draw through Render, by attaching or on kBrowserCleanupChanged; Browsers, Protectors and
// Status then turn the page into short strings. Scanned itself draws nothing, so the page keeps
// its old state until one of these follows. The attach and detach tests watch the engine's journal
// for the scans and reports the frame sends.
TEST_F(BrowserCleanupFrameTest, RendersBrowsersAddOnsAndProtectorsFromTheResult) {
  JsonTree guarded;
  guarded.put(u"protectorinfos..protectorName", u"Search Guard");
  JsonTree mixed = OneBrowser(u"chrome", Browser({Plugin(u"a", u"3"), Plugin(u"b", u"1")}));
  mixed.get_child(u"toolbars").push_back({u"firefox", Browser({})});
  mixed.get_child(u"toolbars").push_back({u"iexplorer", Browser({Plugin(u"c", u"2", u"true")})});
  // Chromium has no extensions node at all, while Firefox has an empty one. Both get no_addons and
  // no_bad_addons with an empty value, and Chromium's name stays empty.
  JsonTree chromium;
  chromium.put(u"properties.hijacked", u"false");
  mixed.get_child(u"toolbars").push_back({u"chromium", chromium});
  const std::u16string chrome = htmlui::LanguageString(61388);
  const std::u16string firefox = htmlui::LanguageString(61387);
  const std::u16string explorer = htmlui::LanguageString(61386);
  // With an empty language string, a row drawn without its name would pass as correct.
  ASSERT_FALSE(chrome.empty() || firefox.empty() || explorer.empty());
  const struct {
    const char* name;
    JsonTree result;
    std::vector<std::u16string> browsers;
    std::vector<std::u16string> protectors;
    // Frame status, body status and protectorfound, joined by slashes. In
    // superclean/protector/true the protector changes the body's status while the frame's own
    // stays superclean.
    std::u16string status;
  } kCases[] = {
      {"no browsers", guarded, {}, {u"Search Guard"}, u"superclean/protector/true"},
      {"nothing at all", JsonTree(), {}, {}, u"superclean/clean/<absent>"},
      {"every kind of browser",
       mixed,
       {u"chrome|" + chrome + u"|<absent>|<absent>|a b ", u"firefox|" + firefox + u"|||",
        u"iexplorer|" + explorer + u"|<absent>||c ", u"chromium||||"},
       {},
       u"toolbars/toolbars/<absent>"},
  };
  Show(Frame(""));
  for (const auto& test : kCases) {
    Scanned(test.result, true);
    Render();
    EXPECT_EQ(Browsers(), test.browsers) << test.name;
    EXPECT_EQ(Protectors(), test.protectors) << test.name;
    EXPECT_EQ(Status(), test.status) << test.name;
  }
  // The registry's counters are the sums over every browser.
  EXPECT_EQ(frame_->TotalPlugins(), 3);
  // After the last row just b counts as to clean: a is rated 3 and c is ignored.
  EXPECT_EQ(frame_->PluginsToClean(), 1);
}

TEST_F(BrowserCleanupFrameTest, APageWithoutATemplateOrItsListRendersNothingAndKeepsItsStatus) {
  Scanned(OneBrowser(u"chrome", Browser({Plugin(u"a", u"1")})), true);
  for (const char* missing : {"template_browser", "template_plugin", "browsers"}) {
    Show(Frame(""));
    // The handle is taken before the ids change, because in the last round #browsers itself can no
    // longer be found.
    element container = Find("#browsers");
    container.set_text(u"");
    // A marker child: a count of one afterwards shows that Render neither emptied the list nor
    // added to it.
    container.append(element::create("p"));
    // Attaching has already written a status, so it is removed to show whether Render writes one
    // again.
    Find("body").remove_attribute("status");
    // Changing the id hides the element from a lookup by id while it stays in the page.
    Find((std::string("#") + missing).c_str()).set_attribute("id", u"elsewhere");
    Render();
    EXPECT_EQ(container.children_count(), 1u) << missing;
    EXPECT_EQ(Attribute("body", "status"), u"<absent>") << missing;
  }
  // Without the protector's template the add-ons are still rendered.
  Show(Frame(""));
  Find("#template_protector").set_attribute("id", u"elsewhere");
  Render();
  EXPECT_EQ(Browsers(),
            (std::vector<std::u16string>{u"chrome|" + htmlui::LanguageString(61388) + u"|<absent>|<absent>|a "}));
  EXPECT_EQ(Attribute("body", "status"), u"toolbars");
}

TEST_F(BrowserCleanupFrameTest, BindingsReadTheNodeIntoAttributesAndTexts) {
  // Entries are separated by commas and an empty one is skipped. Before the attribute name, "->",
  // "-->" and ">-" all work as the arrow, and KEY in capitals still means the key passed in. An
  // entry without an arrow sets the element's text.
  Show(
      "<div id='bound' bclbinding='KEY->k,,missing.path-->m,name>-title'>"
      "<span id='text' bclbinding='details.version'></span><span id='unbound' bclbinding=''>u</span></div>");
  JsonTree node;
  node.put(u"name", u"Reader");
  node.put(u"details.version", u"4.0");
  bcu::BrowserCleanupFrame::ApplyBindings(Find("#bound"), u"firefox", node);
  EXPECT_EQ(Attribute("#bound", "k"), u"firefox");
  // A path that the node lacks still sets the attribute, with an empty value.
  EXPECT_EQ(Attribute("#bound", "m"), u"");
  EXPECT_EQ(Attribute("#bound", "title"), u"Reader");
  EXPECT_EQ(Text("#text"), u"4.0");
  EXPECT_EQ(Text("#unbound"), u"u");
  // A node without children binds nothing.
  Find("#bound").remove_attribute("k");
  // Even k stays unset, although it needs only the key and nothing from the node.
  bcu::BrowserCleanupFrame::ApplyBindings(Find("#bound"), u"chrome", JsonTree(u"leaf"));
  EXPECT_EQ(Attribute("#bound", "k"), u"<absent>");
}

TEST_F(BrowserCleanupFrameTest, AnExpandedRowStaysExpandedWhileItsAddOnIsThere) {
  Show(Frame(""));
  Scanned(OneBrowser(u"chrome", Browser({Plugin(u"a", u"3"), Plugin(u"b", u"1")})), true);
  Render();
  Find("[plugin_id='b']").set_attribute("dir", u"expand");
  // The browser's key is part of each entry, so equal add-on ids in two browsers stay apart.
  EXPECT_EQ(bcu::BrowserCleanupFrame::CollectExpandedPlugins(Find("#browsers")), std::set<std::u16string>{u"chrome:b"});
  // The scanner tells of a change; the re-render comes through the group's notification.
  scanner_->IgnorePlugin(u"chrome", u"a");
  window_.SendNotification(AppEvent::kBrowserCleanupChanged, 0);
  // The template has no dir, so the new row has it because the frame carried it over from the old
  // one.
  EXPECT_EQ(Attribute("[plugin_id='b']", "dir"), u"expand");
  EXPECT_EQ(Attribute("[plugin_id='a']", "dir"), u"<absent>");
  Scanned(OneBrowser(u"chrome", Browser({Plugin(u"a", u"3")})), true);
  window_.SendNotification(AppEvent::kBrowserCleanupChanged, 0);
  // With b gone the only add-on left is rated 3, so no_bad_addons now appears with an empty value.
  EXPECT_EQ(Browsers(), (std::vector<std::u16string>{u"chrome|" + htmlui::LanguageString(61388) + u"|<absent>||a "}));
  EXPECT_TRUE(bcu::BrowserCleanupFrame::CollectExpandedPlugins(Find("#browsers")).empty());
}

TEST_F(BrowserCleanupFrameTest, OnlyALocalImageFileOfAnImageKindBecomesTheIcon) {
  // The text file and the file without an extension really exist, so they are turned down for
  // their kind and not for being absent; missing.png is the opposite case.
  for (const char16_t* file : {u"D:\\icons\\a.PNG", u"D:\\icons\\notes.txt", u"D:\\icons\\noextension"}) {
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(file, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host) << "icon";
  }
  // The extension is matched whatever its case, and the backslashes of the path become %5C in the
  // address. The network path counts as not local.
  const struct {
    const char16_t* iconUrl;
    const char16_t* src;
  } kCases[] = {
      {u"D:\\icons\\a.PNG", u"file:///D:%5Cicons%5Ca.PNG"},
      {u"D:\\icons\\notes.txt", u"<absent>"},
      {u"D:\\icons\\noextension", u"<absent>"},
      {u"D:\\icons\\missing.png", u"<absent>"},
      {u"\\\\host\\share\\a.png", u"<absent>"},
      {u"", u"<absent>"},
  };
  Show(Frame(""));
  for (const auto& test : kCases) {
    JsonTree plugin = Plugin(u"a", u"3");
    plugin.put(u"icon_url", test.iconUrl);
    Scanned(OneBrowser(u"chrome", Browser({plugin})), true);
    // The rows are built anew from the template, whose image has no src, so the icon of the first
    // case does not linger in the next ones.
    Render();
    EXPECT_EQ(Attribute("[plugin_id='a'] .iconimg", "src"), test.src) << crt::Utf16ToUtf8(test.iconUrl);
  }
}

TEST_F(BrowserCleanupFrameTest, TheStatusFollowsTheScanTheAddOnsToCleanAndTheProtector) {
  JsonTree protector;
  protector.put(u"protectorinfos..protectorName", u"Search Guard");
  JsonTree toClean = OneBrowser(u"chrome", Browser({Plugin(u"a", u"1")}));
  const JsonTree ignoredOnly = OneBrowser(u"chrome", Browser({Plugin(u"a", u"2", u"true")}));
  const JsonTree good = OneBrowser(u"chrome", Browser({Plugin(u"a", u"3")}));
  JsonTree toCleanAndProtector = toClean;
  // Joins both findings in one result: the frame then shows toolbars while the body shows
  // protector.
  toCleanAndProtector.put_child(u"protectorinfos", protector.get_child(u"protectorinfos"));
  // While scanning or after a failure protectorfound keeps its earlier value; a successful scan
  // sets or removes it. An ignored add-on rated 2 lowers the frame from superclean to clean, but
  // the body says clean for both.
  const struct {
    const char* name;
    JsonTree result;
    // State 5 means the scan has ended, whether well or not; succeeded tells the two apart.
    int32_t state;
    bool succeeded;
    std::u16string status;
  } kCases[] = {
      {"scanning", toClean, 1, true, u"scanning/scanning/earlier"},
      {"failed", toClean, 5, false, u"error/error/earlier"},
      {"to clean", toClean, 5, true, u"toolbars/toolbars/<absent>"},
      {"only ignored bad add-ons", ignoredOnly, 5, true, u"clean/clean/<absent>"},
      {"nothing bad", good, 5, true, u"superclean/clean/<absent>"},
      {"to clean and a protector", toCleanAndProtector, 5, true, u"toolbars/protector/true"},
  };
  Show(Frame(""));
  for (const auto& test : kCases) {
    // A marker value, renewed for each case, that tells an untouched attribute from a rewritten
    // one.
    FrameElement().set_attribute("protectorfound", u"earlier");
    scanner_->SetResult(test.result);
    scanner_->SetState(test.state, test.succeeded);
    frame_->UpdateStatus(FrameElement());
    EXPECT_EQ(Status(), test.status) << test.name;
  }
}

TEST_F(BrowserCleanupFrameTest, OnTheCleanUpPageAttachingRescansAndShowsScanningFirst) {
  // The workers are held before the page is shown, so the rescan stays queued and the scanning
  // status can be checked before any result arrives.
  std::optional<BusyWorkers> busy(std::in_place, app_.Tasks());
  engine_.ClearJournal();
  Show(Frame("mode='Page'"));
  EXPECT_EQ(frame_->Mode(), u"Page");
  EXPECT_EQ(Attribute("#browser_cleanup_frame", "mode"), u"Page");
  EXPECT_EQ(Attribute("body", "status"), u"scanning");
  EXPECT_TRUE(frame_->IsSubscribed());
  // Frees the workers; the wait on the next line would never end while they are held.
  busy.reset();
  AwaitJournal("SendJsonRequest(GetExtensions, bcuclient=0)");
  AwaitScanEnd();
  // The test application only records broadcasts and does not pass them on to the window, so the
  // notification is sent by hand.
  window_.SendNotification(AppEvent::kBrowserCleanupChanged, 0);
  EXPECT_NE(Attribute("body", "status"), u"scanning");
}

TEST_F(BrowserCleanupFrameTest, InTheSmartScanAttachingShowsTheStagesResultWithoutScanning) {
  Scanned(OneBrowser(u"chrome", Browser({Plugin(u"a", u"1")})), true);
  engine_.ClearJournal();
  // Attaching alone draws the page here, with no call to Render, so the result has to be in the
  // scanner beforehand.
  Show(Frame("mode='SmartScan'"));
  EXPECT_EQ(Attribute("body", "status"), u"toolbars");
  EXPECT_EQ(engine_.Journal().find("GetExtensions"), std::string::npos);
}

TEST_F(BrowserCleanupFrameTest, AFrameElementWithoutAnIdIsNotSubscribed) {
  // Two elements share the roles: the first has the id and the mode, the second has the behavior
  // but no id. The frame attaches to the second and copies the mode over to it.
  Show("<div id='browser_cleanup_frame' mode='SmartScan'></div><div style='behavior: BrowserCleanupFrame'></div>" +
       std::string(kTemplates) + "<div id='browsers'></div>");
  EXPECT_FALSE(frame_->IsSubscribed());
  EXPECT_EQ(Attribute("[style]", "mode"), u"SmartScan");
}

TEST_F(BrowserCleanupFrameTest, DetachingReportsTheVisitEveryTimeAndWritesTheCounters) {
  Scanned(OneBrowser(u"chrome", Browser({Plugin(u"a", u"1"), Plugin(u"b", u"3")})), true);
  // A visit without a mode reports as client 0, although ClientMode gives 2 for an empty mode.
  for (const auto& [mode, report] : {std::pair{"SmartScan", "bcuclient=1"}, std::pair{"", "bcuclient=0"}}) {
    Show(Frame(std::string("mode='") + mode + "'"));
    // Cleared after attaching, so that the report awaited below can only come from the detach.
    engine_.ClearJournal();
    Show("<p>another page</p>");
    AwaitJournal(std::string("SendJsonRequest(ReportChanges, ") + report);
    EXPECT_EQ(frame_->Mode(), u"") << mode;
  }
  browsercleanup::RegistryKey key;
  ASSERT_EQ(key.Open(browsercleanup::kCleanupKeyPath), 0);
  // Of the two add-ons only a, rated 1, is to be cleaned; b is rated 3, and nothing was removed
  // during the visits.
  EXPECT_EQ(key.ReadDword(u"TotalPlugins"), 2u);
  EXPECT_EQ(key.ReadDword(u"PluginsToClean"), 1u);
  EXPECT_EQ(key.ReadDword(u"PluginsCleaned"), 0u);
}

TEST_F(BrowserCleanupFrameTest, AChangeOnAWorkerOnlyBroadcastsAndThePageRendersOnItsOwnThread) {
  Show(Frame("mode='SmartScan'"));
  const std::u16string before = Status();
  Scanned(OneBrowser(u"chrome", Browser({Plugin(u"a", u"1")})), true);
  const size_t earlier = app_.Broadcasts().size();
  std::thread worker([this] { frame_->Update(); });
  // The id has to be read before join, after which the thread object no longer has one.
  const std::thread::id workerId = worker.get_id();
  worker.join();
  const std::vector<FrameApp::Broadcast> broadcasts = app_.Broadcasts();
  // Has to hold before back() is used, which needs a vector that is not empty.
  ASSERT_EQ(broadcasts.size(), earlier + 1);
  EXPECT_EQ(broadcasts.back().event, AppEvent::kBrowserCleanupChanged);
  EXPECT_EQ(broadcasts.back().value, 0);
  EXPECT_EQ(broadcasts.back().thread, workerId);
  // The new result is already in the scanner, yet the page is unchanged: Update on a worker draws
  // nothing, and the page changes only with the notification below.
  EXPECT_EQ(Status(), before);
  window_.SendNotification(AppEvent::kBrowserCleanupChanged, 0);
  EXPECT_EQ(Attribute("body", "status"), u"toolbars");
}

TEST_F(BrowserCleanupFrameTest, TheClientModeOfEachPageMode) {
  EXPECT_EQ(bcu::BrowserCleanupFrame::ClientMode(u"SmartScan"), 1);
  EXPECT_EQ(bcu::BrowserCleanupFrame::ClientMode(u"Page"), 0);
  // The match is exact, so a difference in case or a trailing space already falls to 2.
  for (const char16_t* other : {u"", u"page", u"smartscan", u"Page "}) {
    EXPECT_EQ(bcu::BrowserCleanupFrame::ClientMode(other), 2);
  }
}

TEST_F(BrowserCleanupFrameTest, KeepsItsArgumentAndEveryCommandItIsHanded) {
  EXPECT_STREQ(frame_->Name(), "BrowserCleanupFrame");
  EXPECT_EQ(frame_->PendingArgument(), u"");
  frame_->SetPendingArgument(u"chrome");
  EXPECT_EQ(frame_->PendingArgument(), u"chrome");
  ZmHtm_Command first(u"app:start_browser_cleanup:cleanup:chrome");
  ZmHtm_Command second(u"app:start_browser_cleanup:cleanup");
  EXPECT_TRUE(frame_->HandleCommand(first));
  EXPECT_TRUE(frame_->HandleCommand(second));
  // Commands are kept whole and in the order they came, and the second does not replace the first.
  EXPECT_EQ(frame_->HandledCommands(), (std::vector<std::u16string>{u"app:start_browser_cleanup:cleanup:chrome",
                                                                    u"app:start_browser_cleanup:cleanup"}));
}

}  // namespace
}  // namespace bcutest
