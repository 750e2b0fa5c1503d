/*
 * Loads small pages that carry the home network behaviour, drives them with commands,
 * notifications and passing time, and checks the page's attributes and the engine calls made. A
 * test prepares the engine's session, state or results before Show where attaching has to see
 * them, since attaching already reads. Status comes from log reads, counted by their
 * FindFirstTaskSessionEx calls, and results are fetched once a run was seen running and then done.
 * A page marked in_smart_scan_result_page takes another path: results at attach and no polling.
 * Reads advance a started run, so their number decides the expected percentage.
 */
#include "pages/homenetwork/ZmBehav_HomeNetworkSecurity.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HomeNetworkPageTesting.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace homenetwork::testing {
namespace {

constexpr char kPage[] =
    "<div id='hns' style='behavior: ZmBehav_HomeNetworkSecurity'>"
    "<div class='progress'></div><span class='percent'></span>"
    "<div id='online_content'><div id='chromium_widget'>markup's own</div></div>"
    "<div id='offline_content' hidden><p id='fix_router_line' hidden='x'><a id='offline_router_url'>router</a></p>"
    "</div><button id='start_scan'>Scan</button><button id='stop_scan'>Stop</button></div>";

constexpr DWORD kEveryCheck = 0xffff;
// Sets how many log reads a started run lasts: with 3, the first read shows 33%, the second 66%
// and the third finds the run finished. Tests that need a run to stay unfinished use 100.
constexpr char16_t kScanReads[] = u"HomeNetworkScanReads";

class ZmBehav_HomeNetworkSecurityTest : public HomeNetworkPageTest {
 protected:
  std::u16string Page(const char* name) const { return Attribute("#hns", name); }
  std::u16string WidgetUrl() const { return Attribute("#online_content #chromium_widget", "url"); }
  // Counts the direct children of the online box by id instead of looking one up, so a browser
  // element left beside its replacement would show as 2. A page without the box gives 0.
  size_t WidgetCount() const {
    const htmlayout::dom::element online = Find("#online_content");
    size_t count = 0;
    for (UINT index = 0; online.is_valid() && index < online.children_count(); ++index) {
      const char16_t* id = online.child(index).get_attribute("id");
      count += id != nullptr && std::u16string(id) == u"chromium_widget" ? 1 : 0;
    }
    return count;
  }
  std::vector<std::u16string> Commands() const { return app_.Calls(u"runCommand"); }
};

TEST_F(ZmBehav_HomeNetworkSecurityTest, TheAttachPutsInTheDefaultContentAndPollsEachSecond) {
  ClearJournal();
  Show(kPage);
  EXPECT_EQ(WidgetCount(), 1u) << "the markup's own browser element is replaced";
  EXPECT_EQ(WidgetUrl(), u"205");
  EXPECT_EQ(Attribute("#chromium_widget", "type"), u"Chromium");
  EXPECT_EQ(Attribute("#chromium_widget", "offline"), u"file://offline_hns.htm");
  ASSERT_EQ(app_.chromiumRequests.size(), 1u) << "the widget becomes an embedded browser";
  EXPECT_EQ(app_.chromiumRequests[0].url, u"205");
  EXPECT_EQ(app_.chromiumRequests[0].offline, "file://offline_hns.htm");
  EXPECT_EQ(Page("status"), u"ready") << "a log without a run reads as state 0";
  EXPECT_EQ(CallCount("FindFirstTaskSessionEx"), 1u);
  // 950 ms without a read, followed by one in the next 50, places the timer at one second, which a
  // single wait of 1000 ms would not show.
  EXPECT_EQ(ReadsDuring(950), 0u);
  EXPECT_EQ(ReadsDuring(50), 1u);
  EXPECT_EQ(ReadsDuring(3000), 3u);
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, OnlyTheScanCodeReadsTheLog) {
  Show(kPage);
  for (const int code : {1, 7, 40, 42}) {
    ClearJournal();
    // Calling the handler directly skips the subscription, so this checks the handler's own choice
    // by code; the notification sent through the window further down checks that the page is
    // subscribed.
    page_->OnChannelNotify(Find("#hns"), static_cast<AppEvent>(code));
    EXPECT_EQ(CallCount("FindFirstTaskSessionEx"), 0u) << code;
    EXPECT_EQ(CallCount("GetStatus"), 1u) << code << ": the service is still looked at";
  }
  ClearJournal();
  window_.SendNotification(AppEvent::kHomeNetworkScan, 0);
  EXPECT_EQ(CallCount("FindFirstTaskSessionEx"), 1u) << "the page is subscribed to the scan's code";
  EXPECT_EQ(CallCount("FindNext"), 1u);
  EXPECT_EQ(CallCount("FindClose"), 1u);
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, TheFirstPageParameterNamesTheDefaultContent) {
  struct Row {
    const char16_t* parameter;
    const char16_t* url;
  };
  // A parameter counts when the whole text is decimal digits and fits 32 unsigned bits: 4294967295
  // is the largest accepted value, and one more falls back to 205, as do an empty text, a sign, a
  // leading space or trailing letters. 0 is a valid value and not a sign of failure.
  const Row rows[] = {
      {u"", u"205"},           {u"218", u"218"}, {u"0", u"0"},    {u"x", u"205"},
      {u"12x", u"205"},        {u"-3", u"205"},  {u" 7", u"205"}, {u"4294967295", u"4294967295"},
      {u"4294967296", u"205"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.parameter, row.parameter + std::u16string(row.parameter).size()));
    window_.SetInitPageParams(row.parameter, u"");
    Show(kPage);
    EXPECT_EQ(WidgetUrl(), row.url);
  }
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, AStoppedServiceShowsServiceOffAndNothingElse) {
  // The log already holds a running session at 40% before the service is stopped, so the empty
  // progress shows that the stopped service wins over the log.
  SetSession(u"2;40;0");
  SetEngineState(u"ServiceStopped", 1);
  ClearJournal();
  Show(kPage);
  EXPECT_EQ(Page("status"), u"service_off");
  EXPECT_EQ(Attribute(".progress", "percent"), u"<absent>");
  EXPECT_EQ(Text(".percent"), u"");
  EXPECT_EQ(CallCount("FindFirstTaskSessionEx"), 0u);
  EXPECT_EQ(ReadsDuring(2000), 0u) << "the timer still runs but reads no log";
  // No notification announces the restart; the next tick of the timer looks at the service again
  // and then reads the log.
  SetEngineState(u"ServiceStopped", 0);
  EXPECT_EQ(ReadsDuring(1000), 1u);
  EXPECT_EQ(Page("status"), u"scanning");
  EXPECT_EQ(Text(".percent"), u"40%");
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, TheTaskStateGivesReadyOrScanningWithItsPercentage) {
  struct Row {
    const char16_t* session;
    const char16_t* status;
    const char16_t* percent;
    const char16_t* text;
  };
  // A session begins with its state and percentage. States 0, 4 and 5 give ready, 1 to 3 give
  // scanning, and 7 leaves the status attribute out. In state 1 the third number counts reads and
  // the read itself moves the run on: 36 out of the 100 set below become 37, hence 37%, while
  // state 2 keeps its 40.
  const Row rows[] = {
      {u"0;0;0", u"ready", u"<absent>", u""},     {u"4;30;2", u"ready", u"<absent>", u""},
      {u"5;100;10", u"ready", u"<absent>", u""},  {u"1;36;36", u"scanning", u"37", u"37%"},
      {u"2;40;0", u"scanning", u"40", u"40%"},    {u"3;100;0", u"scanning", u"100", u"100%"},
      {u"7;10;0", u"<absent>", u"<absent>", u""},
  };
  SetEngineState(kScanReads, 100);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.session, row.session + std::u16string(row.session).size()));
    SetSession(row.session);
    Show(kPage);
    EXPECT_EQ(Page("status"), row.status);
    EXPECT_EQ(Attribute(".progress", "percent"), row.percent);
    EXPECT_EQ(Text(".percent"), row.text);
  }
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, ARunSeenToFinishShowsTheResultsAndPollsEachSecondAgain) {
  SetEngineState(kScanReads, 3);
  SetResults(R"({"show_online": false, "router_admin_url": "http://192.168.1.1/"})");
  Show(kPage);
  EXPECT_TRUE(Press(u"start_scan", "#start_scan"));
  // The command run by the press is only recorded here, so the test starts the engine's run
  // itself. The read made by the press comes before this start and uses up none of the three.
  ASSERT_EQ(engine_.Core().StartHomeNetworkScan(kEveryCheck), 0u) << "as the command does in the program";
  EXPECT_EQ(ReadsDuring(200), 1u);
  EXPECT_EQ(Page("status"), u"scanning");
  // One of three reads is 33% and two are 66%: the fraction is cut off, not rounded.
  EXPECT_EQ(Text(".percent"), u"33%");
  EXPECT_EQ(ReadsDuring(200), 1u) << "a running scan is followed five times a second";
  EXPECT_EQ(Attribute(".progress", "percent"), u"66");
  EXPECT_EQ(Attribute("#offline_content", "hidden"), u"") << "not before the scan is done";
  EXPECT_EQ(ReadsDuring(200), 1u);
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_EQ(CallCount("GetHomeNetworkScanResults"), 1u);
  EXPECT_EQ(CallCount("FreeBuffer"), 1u) << "the results' buffer goes back to the engine";
  EXPECT_EQ(Attribute("#offline_content", "hidden"), u"<absent>");
  EXPECT_EQ(Attribute("#offline_router_url", "zm_command"), u"shell_exec:open:http://192.168.1.1/");
  EXPECT_EQ(ReadsDuring(950), 0u);
  EXPECT_EQ(ReadsDuring(50), 1u);
  EXPECT_EQ(CallCount("GetHomeNetworkScanResults"), 0u) << "a done scan seen again shows nothing more";
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, APageOpenedDuringARunFollowsItEachSecondUntilItEnds) {
  SetEngineState(kScanReads, 3);
  ASSERT_EQ(engine_.Core().StartHomeNetworkScan(kEveryCheck), 0u);
  // Attaching makes the first of the three reads, so the page shows 33% at once; the polls after
  // one and two seconds are the second and the third, and the third ends the run.
  Show(kPage);
  EXPECT_EQ(Page("status"), u"scanning");
  EXPECT_EQ(Text(".percent"), u"33%");
  EXPECT_EQ(ReadsDuring(950), 0u) << "the attach's own period comes after its first read";
  EXPECT_EQ(ReadsDuring(50), 1u);
  EXPECT_EQ(ReadsDuring(1000), 1u);
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_EQ(CallCount("GetHomeNetworkScanResults"), 1u) << "seen running, then done";
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, EachPageElementFollowsTheRunOnItsOwn) {
  // Two reads a round: the fifth, in the third round, ends the run for both.
  SetEngineState(kScanReads, 5);
  SetResults(R"({"show_online": false})");
  const std::string second = [] {
    std::string page(kPage);
    page.replace(page.find("id='hns'"), 8, "id='hns2'");
    return page;
  }();
  Show(kPage + second);
  ASSERT_EQ(engine_.Core().StartHomeNetworkScan(kEveryCheck), 0u);
  // The notification makes both elements read, which is reads one and two; the fast polls after
  // 200 ms are three and four.
  window_.SendNotification(AppEvent::kHomeNetworkScan, 0);
  EXPECT_EQ(Attribute("#hns", "status"), u"scanning");
  EXPECT_EQ(Attribute("#hns2", "status"), u"scanning");
  EXPECT_EQ(ReadsDuring(200), 2u) << "both poll fast, each having seen the run start";
  ClearJournal();
  window_.SendNotification(AppEvent::kHomeNetworkScan, 0);
  EXPECT_EQ(CallCount("GetHomeNetworkScanResults"), 2u) << "both saw the run end";
  EXPECT_EQ(Attribute("#hns #offline_content", "hidden"), u"<absent>");
  EXPECT_EQ(Attribute("#hns2 #offline_content", "hidden"), u"<absent>");
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, AFinishedScanNotSeenRunningShowsNoResults) {
  // State 5 is a finished run. Results need a run this page saw in progress, so opening the page
  // on an old finished session must not bring them up.
  SetSession(u"5;100;10");
  ClearJournal();
  Show(kPage);
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_EQ(CallCount("GetHomeNetworkScanResults"), 0u);
  EXPECT_EQ(Attribute("#offline_content", "hidden"), u"");
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, StartScanRunsTheCommandRemovesTheBrowserAndPollsFast) {
  Show(kPage);
  ASSERT_EQ(WidgetCount(), 1u);
  ASSERT_EQ(Page("status"), u"ready");
  // Set before the press because the press itself reads the log once; that read finds state 1 and
  // shows scanning without waiting for a tick.
  SetSession(u"1;12;0");  // the run the engine starts on the command
  ClearJournal();
  EXPECT_TRUE(Press(u"start_scan", "#start_scan"));
  EXPECT_EQ(Commands(), std::vector<std::u16string>{u"hns_start_scan"});
  EXPECT_EQ(WidgetCount(), 0u);
  EXPECT_EQ(CallCount("FindFirstTaskSessionEx"), 1u);
  EXPECT_EQ(Page("status"), u"scanning") << "the run shows while the page is open, before the next poll";
  EXPECT_EQ(Text(".percent"), Attribute(".progress", "percent") + u"%");
  EXPECT_EQ(ReadsDuring(200), 1u);
  EXPECT_EQ(ReadsDuring(1000), 5u);
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, StopScanPutsTheDefaultContentBackAndStopsPolling) {
  window_.SetInitPageParams(u"218", u"");
  // A hundred reads keep the run unfinished through the whole test, so ready can come from the
  // stop alone.
  SetEngineState(kScanReads, 100);
  Show(kPage);
  EXPECT_TRUE(Press(u"start_scan", "#start_scan"));
  ASSERT_EQ(engine_.Core().StartHomeNetworkScan(kEveryCheck), 0u);
  ASSERT_EQ(ReadsDuring(200), 1u);
  ASSERT_EQ(Page("status"), u"scanning");
  EXPECT_TRUE(Press(u"stop_scan", "#stop_scan"));
  EXPECT_EQ(Commands(), (std::vector<std::u16string>{u"hns_start_scan", u"hns_stop_scan"}));
  EXPECT_EQ(WidgetCount(), 1u);
  EXPECT_EQ(WidgetUrl(), u"205") << "the page's own content, whatever the parameter named";
  EXPECT_EQ(Page("status"), u"ready");
  // Stopping ends the timer altogether instead of returning to the one-second period, so from here
  // a notification is what makes the page look at the log again.
  EXPECT_EQ(ReadsDuring(5000), 0u);
  ASSERT_EQ(engine_.Core().StopHomeNetworkScan(), 0u) << "as the command does in the program";
  window_.SendNotification(AppEvent::kHomeNetworkScan, 0);
  EXPECT_EQ(Page("status"), u"ready");
  EXPECT_EQ(ReadsDuring(5000), 0u) << "a stopped run starts no polling";
  ASSERT_EQ(engine_.Core().StartHomeNetworkScan(kEveryCheck), 0u);
  window_.SendNotification(AppEvent::kHomeNetworkScan, 0);
  EXPECT_EQ(Page("status"), u"scanning");
  EXPECT_EQ(ReadsDuring(200), 1u) << "a run seen later starts the fast polling";
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, OtherCommandsAreNotTheBehavioursOwn) {
  Show(kPage);
  for (const char16_t* name : {u"Start_scan", u"scan", u"stop", u""}) {
    EXPECT_FALSE(Press(name, "#start_scan"));
  }
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, InTheSmartScanResultPageTheResultsShowOnceWithoutPolling) {
  SetResults(R"({"show_online": true})");
  ClearJournal();
  Show(
      "<div id='hns' in_smart_scan_result_page style='behavior: ZmBehav_HomeNetworkSecurity'>"
      "<div id='online_content' hidden></div><div id='offline_content' hidden></div>"
      "<button id='start_scan'>Scan</button><button id='stop_scan'>Stop</button></div>");
  EXPECT_EQ(CallCount("GetHomeNetworkScanResults"), 1u);
  EXPECT_EQ(Attribute("#online_content", "hidden"), u"<absent>");
  EXPECT_EQ(WidgetUrl(), u"194");
  EXPECT_EQ(Page("status"), u"<absent>");
  EXPECT_EQ(CallCount("GetStatus"), 0u);
  EXPECT_EQ(ReadsDuring(3000), 0u);
  window_.SendNotification(AppEvent::kHomeNetworkScan, 0);
  EXPECT_EQ(CallCount("FindFirstTaskSessionEx"), 0u) << "not subscribed";
  EXPECT_TRUE(Press(u"start_scan", "#start_scan"));
  // Starting removes the browser element the results put in, as on the ordinary page; stopping
  // puts nothing back but still sets the status to ready.
  EXPECT_EQ(WidgetCount(), 0u);
  EXPECT_EQ(ReadsDuring(3000), 0u) << "no polling here, even for a scan started here";
  EXPECT_TRUE(Press(u"stop_scan", "#stop_scan"));
  EXPECT_EQ(WidgetCount(), 0u) << "no default content here";
  EXPECT_EQ(Page("status"), u"ready");
}

struct ResultsRow {
  const char* what;
  std::optional<std::string> results;
  const char* ipmElement;
  // Expected: the online box shown and its browser's element, or the offline box with its fix line and command.
  bool online;
  const char16_t* url;
  // The markup starts with x, so x means the line was not touched, an empty text that the page hid
  // it, and an absent attribute that the page showed it.
  const char16_t* fixLineHidden;
  const char16_t* command;
};

std::string ResultsPage(const char* ipmElement) {
  const std::string named = ipmElement != nullptr ? std::string(" ipm_element='") + ipmElement + "'" : "";
  return "<div id='hns' in_smart_scan_result_page style='behavior: ZmBehav_HomeNetworkSecurity'>"
         "<div id='online_content' hidden" +
         named +
         "></div><div id='offline_content' hidden><p id='fix_router_line' hidden='x'>"
         "<a id='offline_router_url'>router</a></p></div></div>";
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, TheResultsShowTheOnlineOrTheOfflineContent) {
  // Offline needs a readable object whose show_online is the boolean false; anything else,
  // including the number 0 or a missing member, shows the online content. The row with 1100 nested
  // arrays says false too, yet counts as unreadable because of its depth. The ipm_element is read
  // more loosely than the page parameter: 12ab gives 12, while abc and 99999999999, too large for
  // 32 bits, give 0.
  const ResultsRow rows[] = {
      {"no results", std::nullopt, nullptr, true, u"194", u"x", u"<absent>"},
      {"not JSON", "{\"show_online\": fal", nullptr, true, u"194", u"x", u"<absent>"},
      {"not an object", "[false]", nullptr, true, u"194", u"x", u"<absent>"},
      {"nested past the reader's limit",
       R"({"show_online": false, "router_admin_url": "http://r/", "x": )" + std::string(1100, '[') +
           std::string(1100, ']') + "}",
       nullptr, true, u"194", u"x", u"<absent>"},
      {"no show_online", R"({"router_admin_url": "http://r/"})", nullptr, true, u"194", u"x", u"<absent>"},
      {"show_online not a boolean", R"({"show_online": 0})", nullptr, true, u"194", u"x", u"<absent>"},
      {"the page's element", R"({"show_online": true})", "77", true, u"77", u"x", u"<absent>"},
      {"an element of no digits", R"({"show_online": true})", "abc", true, u"0", u"x", u"<absent>"},
      {"an element's leading digits", R"({"show_online": true})", "12ab", true, u"12", u"x", u"<absent>"},
      {"an element too large", R"({"show_online": true})", "99999999999", true, u"0", u"x", u"<absent>"},
      {"offline with the router", R"({"show_online": false, "router_admin_url": "http://192.168.1.1/"})", nullptr,
       false, nullptr, u"<absent>", u"shell_exec:open:http://192.168.1.1/"},
      {"offline with a secure router address",
       R"({"show_online": false, "router_admin_url": "https://router.local:8443/admin?page=wan"})", nullptr, false,
       nullptr, u"<absent>", u"shell_exec:open:https://router.local:8443/admin?page=wan"},
      {"offline with a router name in UTF-8",
       "{\"show_online\": false, \"router_admin_url\": \"http://r\xC3\xA9seau/\"}", nullptr, false, nullptr,
       u"<absent>", u"shell_exec:open:http://r\u00E9seau/"},
      {"offline without the router", R"({"show_online": false})", nullptr, false, nullptr, u"", u"<absent>"},
      {"offline with an empty router", R"({"show_online": false, "router_admin_url": ""})", nullptr, false, nullptr,
       u"", u"<absent>"},
      {"offline with a router of another type", R"({"show_online": false, "router_admin_url": 1})", nullptr, false,
       nullptr, u"", u"<absent>"},
  };
  for (const ResultsRow& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.results) {
      SetResults(*row.results);
    } else {
      std::filesystem::remove(prefix_.Root() /
                              "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/"
                              "home_network_results.json");
    }
    Show(ResultsPage(row.ipmElement));
    EXPECT_EQ(Attribute("#online_content", "hidden"), row.online ? u"<absent>" : u"");
    EXPECT_EQ(Attribute("#offline_content", "hidden"), row.online ? u"" : u"<absent>");
    EXPECT_EQ(WidgetCount(), row.online ? 1u : 0u);
    if (row.online) {
      EXPECT_EQ(WidgetUrl(), row.url);
    }
    EXPECT_EQ(Attribute("#fix_router_line", "hidden"), row.fixLineHidden);
    EXPECT_EQ(Attribute("#offline_router_url", "zm_command"), row.command);
  }
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, ARouterAddressTheShellMayNotOpenCountsAsNone) {
  for (const char* address : {"javascript:alert(1)", "file:///C:/Windows/notepad.exe", "ftp://router/", "http://",
                              "http:///admin", "http://?x", "mailto:admin@router", "router.local", "//router/admin",
                              "http://router admin/", "http://router/\\u0007", " http://router/"}) {
    SCOPED_TRACE(address);
    SetResults(std::string(R"({"show_online": false, "router_admin_url": ")") + address + "\"}");
    Show(ResultsPage(nullptr));
    EXPECT_EQ(Attribute("#offline_content", "hidden"), u"<absent>");
    EXPECT_EQ(Attribute("#fix_router_line", "hidden"), u"");
    EXPECT_EQ(Attribute("#offline_router_url", "zm_command"), u"<absent>");
  }
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, WithoutTheLinkOrTheLineTheFixLineIsLeftAlone) {
  // The address is a good one, so the untouched x on the line comes from the missing link alone:
  // without a link to carry the command, the line is neither shown nor hidden.
  SetResults(R"({"show_online": false, "router_admin_url": "http://192.168.1.1/"})");
  Show(
      "<div id='hns' in_smart_scan_result_page style='behavior: ZmBehav_HomeNetworkSecurity'>"
      "<div id='online_content'></div><div id='offline_content' hidden>"
      "<p id='fix_router_line' hidden='x'></p></div></div>");
  EXPECT_EQ(Attribute("#offline_content", "hidden"), u"<absent>");
  EXPECT_EQ(Attribute("#fix_router_line", "hidden"), u"x");
  EXPECT_EQ(Attribute("#online_content", "hidden"), u"<absent>") << "neither branch hides the other box";
}

TEST_F(ZmBehav_HomeNetworkSecurityTest, TheRouterCommandOpensTheAddressAsItCame) {
  // The command joins its parts with colons and the address has colons of its own, after the
  // scheme and before a port, so splitting the whole text at colons would cut the address. Running
  // the command must hand over the text from the results unchanged, including the query's & and
  // the accented letter.
  for (const std::u16string address : {u"http://192.168.1.1/", u"https://router.local:8443/admin?page=wan&x=1",
                                       u"http://admin@10.0.0.138:8080/cgi-bin/luci", u"http://r\u00E9seau/"}) {
    SetResults("{\"show_online\": false, \"router_admin_url\": \"" + crt::Utf16ToUtf8(address) + "\"}");
    Show(ResultsPage(nullptr));
    const std::u16string command = Attribute("#offline_router_url", "zm_command");
    const size_t before = app_.Calls(u"OpenUrl").size();
    ZmHtm_Command(command).Execute(nullptr);
    const std::vector<std::u16string> opened = app_.Calls(u"OpenUrl");
    ASSERT_EQ(opened.size(), before + 1) << crt::Utf16ToUtf8(command);
    EXPECT_EQ(opened.back(), address);
  }
}

}  // namespace
}  // namespace homenetwork::testing
