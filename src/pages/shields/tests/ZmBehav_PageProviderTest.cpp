// The page of one shield over the simulated engine: its state and buttons, its report mark, the firewall's mode
// and restart mark, and its commands.

#include "pages/shields/ZmBehav_PageProvider.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShieldPagesTesting.h"
#include "crt/Utf.h"
#include "firewall/ui/settings/ZfwDlg_Settings.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "scan/ZmDlg_ScanResults.h"

namespace shieldpages::testing {
namespace {

// The shield's name goes to the engine as a separate argument, so this one URL, with its
// placeholder left as it is, serves for whichever shield a test sets up.
constexpr const char16_t* kReportUrl = u"zemrocfg://***ProviderINI***/Common/Report";

// The shield's name is pasted unescaped into a single-quoted attribute, so it must not contain an
// apostrophe. Only one of the two settings buttons names a dialog; the settings test clicks both.
// The mode_nest element lies outside the provider's element, because the firewall's mode is looked
// up in the document and not on the page element.
std::string ProviderPage(const char* shield) {
  return std::string("<div id='provider' zm_provider='") + shield +
         "' style='behavior: ZmBehav_PageProvider'>"
         "<button id='start'>Start</button><button id='stop'>Stop</button>"
         "<button id='settings' dialog='IDR_HTM_DIALOG_SETTINGS_WEB'>Settings</button>"
         "<button id='plain_settings'>Settings</button>"
         "<button id='show_report'>Report</button>"
         "<menu id='context9'><li id='stop_n_minutes'>10 minutes</li></menu></div>"
         "<div id='mode_nest'></div>";
}

// The constructor links the behaviour before a test calls Show, since behaviours attach while the
// page is shown. Tests then drive it in two ways: by direct calls through provider_, or by events
// sent through window_, which also exercise the delivery.
class ZmBehav_PageProviderTest : public ShieldPagesTest {
 protected:
  ZmBehav_PageProviderTest() {
    auto behavior = std::make_unique<ZmBehav_PageProvider>(app_, app_);
    // The pointer has to be taken before the move, which leaves the unique_ptr empty. From then on
    // app_ owns the behaviour.
    provider_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    // A test that sets no state of its own therefore starts with WebShield in state 1, shown as
    // WAITING.
    SetShieldState(u"WebShield", 1);
  }
  std::u16string Page(const char* name) const { return Attribute("#provider", name); }
  // A disabled button carries both the state bit and an empty attribute; an enabled one reads
  // "<absent>", which makes the comparison false. A mismatch is recorded as a failure, but the
  // state bit is still returned, so the calling row goes on.
  bool Disabled(const char* button) const {
    const bool state = Find(button).get_state(STATE_DISABLED);
    EXPECT_EQ(state, Attribute(button, "disabled") == u"") << button << ": state and attribute agree";
    return state;
  }
  // Calls the behaviour directly for the page's element, so the result does not depend on which
  // events the page listens to.
  void Refresh() { provider_->OnChannelNotify(Find("#provider"), AppEvent::kStatusChanged); }
  // The clicked element matters for the settings command, whose dialog name is an attribute of the
  // button. For other words the page element itself is good enough.
  bool Command(std::u16string_view name, const char* clicked = "#provider") {
    return provider_->OnCommand(name, Find("#provider"), Find(clicked));
  }

  ZmBehav_PageProvider* provider_ = nullptr;
};

TEST_F(ZmBehav_PageProviderTest, TheStateGivesTheButtonsAndTheWord) {
  struct Row {
    int32_t state;
    bool startDisabled;
    bool stopDisabled;
    const char16_t* word;
  };
  // The order of the rows is part of the test: state 7 changes nothing, so its expected values are
  // those left by the row with state 0 just before it.
  const Row rows[] = {
      {0, false, true, u"INACTIVE"},
      {1, true, false, u"WAITING"},
      {2, true, false, u"PAUSED"},
      {3, true, false, u"STARTED"},
      {0, false, true, u"INACTIVE"},
      // Another state leaves the buttons and the word as the last one set them.
      {7, false, true, u"INACTIVE"},
  };
  // Shown once, outside the loop, so that each row starts from what the previous one left on the
  // page.
  Show(ProviderPage("WebShield"));
  for (const Row& row : rows) {
    SetShieldState(u"WebShield", row.state);
    Refresh();
    EXPECT_EQ(Page("PROVIDER_STATUS"), row.word) << row.state;
    EXPECT_EQ(Disabled("#start"), row.startDisabled) << row.state;
    EXPECT_EQ(Disabled("#stop"), row.stopDisabled) << row.state;
  }
}

TEST_F(ZmBehav_PageProviderTest, WithoutTheEngineOrItsShieldThePageShowsUnknown) {
  Show(ProviderPage("BehaviorShield"));
  EXPECT_EQ(Page("PROVIDER_STATUS"), u"UNKNOWN") << "a shield the engine lacks";
  EXPECT_EQ(Attribute("#start", "disabled"), u"<absent>") << "the buttons are not touched";

  // The engine is taken away before the second Show, because the page reads its state on
  // attaching. Clearing the journal first drops the requests of the BehaviorShield page, so the
  // empty journal below speaks for the WebShield page alone.
  app_.core = nullptr;
  engine_.ClearJournal();
  Show(ProviderPage("WebShield"));
  EXPECT_EQ(Page("PROVIDER_STATUS"), u"UNKNOWN") << "no engine";
  EXPECT_EQ(engine_.Journal(), "") << "nothing asked of the engine";
}

TEST_F(ZmBehav_PageProviderTest, TheReportSettingMarksTheReport) {
  struct Row {
    const char* what;
    const char16_t* report;
    bool failing;
    const char16_t* mark;
  };
  // The rows share one page and build on each other. The failing row stores "Daily", which would
  // set the mark if it were read; the mark stays absent only because the "None" row before it
  // removed it. The comparison is exact, so "none" and the empty text both count as a report.
  const Row rows[] = {
      {"a report", u"Daily", false, u""},
      {"none", u"None", false, u"<absent>"},
      {"a failing read leaves the mark", u"Daily", true, u"<absent>"},
      {"the empty text", u"", false, u""},
      {"lower case is a report", u"none", false, u""},
  };
  Show(ProviderPage("WebShield"));
  for (const Row& row : rows) {
    SetProviderString(u"WebShield", kReportUrl, row.report);
    if (row.failing) {
      // The failure must be used up by this row's refresh: the next row expects its own text to be
      // read and the mark to come back.
      InjectFailure("GetProviderPropertyString", 5);
    }
    Refresh();
    EXPECT_EQ(Page("has_report"), row.mark) << row.what;
  }
}

TEST_F(ZmBehav_PageProviderTest, TheFirewallPageFollowsTheModeAndTheRestartAndNeverAsksForAReport) {
  struct Row {
    int32_t mode;
    int32_t rebootRequired;
    const char16_t* shownMode;
    const char16_t* rebootMark;
  };
  // Mode 3 shows as public, modes 1 and 2 as private. Mode 0 comes last, after a public row, so
  // that the kept word can be told from a newly written one. The restart mark is still updated in
  // that row, which shows that the two are handled independently.
  const Row rows[] = {
      {3, 0, u"public", u"<absent>"},
      {1, 1, u"private", u""},
      {2, 0, u"private", u"<absent>"},
      {3, 0, u"public", u"<absent>"},
      // Another mode leaves the last word.
      {0, 1, u"public", u""},
  };
  // This flag is what makes the page read STARTED in each row; no provider state is set for the
  // firewall here.
  SetEngineState(u"FirewallEnabled", 1);
  Show(ProviderPage("Firewall"));
  for (const Row& row : rows) {
    SetEngineState(u"FirewallMode", row.mode);
    SetEngineState(u"FirewallRebootRequired", row.rebootRequired);
    // The firewall's own event refreshes the page.
    window_.SendNotification(AppEvent::kFirewallChanged, 0);
    EXPECT_EQ(Attribute("#mode_nest", "mode"), row.shownMode) << row.mode;
    EXPECT_EQ(Page("reboot_required"), row.rebootMark) << row.mode;
    EXPECT_EQ(Page("PROVIDER_STATUS"), u"STARTED") << row.mode;
  }
  // The journal has not been cleared since the page was shown, so this covers the attach as well
  // as the five refreshes.
  EXPECT_FALSE(Journaled("GetProviderPropertyString"));
  engine_.ClearJournal();
  EXPECT_TRUE(Command(u"show_report"));
  EXPECT_EQ(engine_.Journal(), "") << "no report for the firewall";
}

TEST_F(ZmBehav_PageProviderTest, OnlyTheFirewallPageHearsTheFirewallsEvent) {
  Show(ProviderPage("WebShield"));
  SetShieldState(u"WebShield", 3);
  // The state is already 3 in the engine, but the page keeps the WAITING it read on attaching
  // until an event it listens to arrives.
  window_.SendNotification(AppEvent::kFirewallChanged, 0);
  EXPECT_EQ(Page("PROVIDER_STATUS"), u"WAITING");
  window_.SendNotification(AppEvent::kProtectionChanged, 0);
  EXPECT_EQ(Page("PROVIDER_STATUS"), u"STARTED");
}

// One behaviour object serves both elements, so it has to work out the shield from the element it
// is given. The web page comes first in the document and is the one started, so remembering only
// the last shield attached would start EmailShield instead.
TEST_F(ZmBehav_PageProviderTest, TwoPagesEachStartTheirOwnShield) {
  SetShieldState(u"EmailShield", 0);
  SetShieldState(u"WebShield", 0);
  Show(
      "<div id='web' zm_provider='WebShield' style='behavior: ZmBehav_PageProvider'></div>"
      "<div id='mail' zm_provider='EmailShield' style='behavior: ZmBehav_PageProvider'></div>");
  engine_.ClearJournal();
  EXPECT_TRUE(provider_->OnCommand(u"start", Find("#web"), Find("#web")));
  EXPECT_TRUE(Journaled("Provider(WebShield)::Start() -> 0"));
  EXPECT_FALSE(Journaled("Provider(EmailShield)::Start()"));
  SetShieldState(u"WebShield", 3);
  // The two pages are refreshed one after the other and checked only afterwards, so a refresh that
  // wrote to the wrong page would show up.
  provider_->OnChannelNotify(Find("#mail"), AppEvent::kStatusChanged);
  provider_->OnChannelNotify(Find("#web"), AppEvent::kStatusChanged);
  EXPECT_EQ(Attribute("#mail", "PROVIDER_STATUS"), u"INACTIVE");
  EXPECT_EQ(Attribute("#web", "PROVIDER_STATUS"), u"STARTED");
}

TEST_F(ZmBehav_PageProviderTest, StartingShowsWhatWentWrong) {
  struct Row {
    const char* what;
    const char* shield;
    const char* failing;
    std::vector<std::string> journaled;
    std::vector<std::u16string> boxes;
  };
  // The first row's journal text is a single string of three lines, so it checks that they follow
  // each other directly: the setting is written, the provider fetched, then started. The failing
  // shield still has its setting written before the start is tried. The injected 1058 appears in
  // the shield's message, while the firewall's message carries no number.
  const Row rows[] = {
      {"a shield",
       "WebShield",
       nullptr,
       {"SetProviderPropertyInt(WebShield, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0\n"
        "GetProvider(WebShield) -> 0\nProvider(WebShield)::Start() -> 0\n"},
       {}},
      {"a failing shield",
       "WebShield",
       "Provider(WebShield)::Start",
       {"SetProviderPropertyInt(WebShield, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0\n"},
       {u"The Web Shield could not be started (error 1058)."}},
      {"a shield the engine lacks", "BehaviorShield", nullptr, {}, {u"The Behavior Shield is not installed."}},
      {"the firewall", "Firewall", nullptr, {"Firewall::Enable(1) -> 0\n"}, {}},
      {"a failing firewall", "Firewall", "Firewall::Enable", {}, {u"The firewall could not be switched on."}},
  };
  for (const Row& row : rows) {
    Show(ProviderPage(row.shield));
    if (row.failing != nullptr) {
      InjectFailure(row.failing, 1058);
    }
    // Cleared after Show, so that the requests made while the page attaches cannot satisfy the
    // expected lines.
    engine_.ClearJournal();
    TakeMessageBoxes();
    EXPECT_TRUE(Command(u"start")) << row.what;
    for (const std::string& line : row.journaled) {
      EXPECT_TRUE(Journaled(line)) << row.what << ": " << line << "\n" << engine_.Journal();
    }
    // The std::string makes this a comparison of texts; two const char pointers would be compared
    // by address.
    EXPECT_FALSE(row.shield == std::string("Firewall") && Journaled("ProviderEnabled")) << row.what;
    EXPECT_EQ(TakeMessageBoxes(), row.boxes) << row.what;
  }
}

TEST_F(ZmBehav_PageProviderTest, StopOpensItsMenuOnlyWithAProviderAndTheStopWordsReachTheApplication) {
  Show(ProviderPage("BehaviorShield"));
  EXPECT_TRUE(Command(u"stop")) << "handled without a provider";
  EXPECT_FALSE(Find("#context9").get_state(STATE_POPUP));
  Show(ProviderPage("WebShield"));
  EXPECT_TRUE(Command(u"stop"));
  EXPECT_TRUE(Find("#context9").get_state(STATE_POPUP));

  // The durations are in milliseconds: 10 minutes is 10 * 60 * 1000 = 600000, and one hour is
  // 3600000. The restart and permanent stops both pass 0 and differ only in the flag after it.
  const std::vector<StopCall> expected = {
      {u"WebShield", 600000, 0, true},
      {u"WebShield", 3600000, 0, true},
      {u"WebShield", 0, 0, true},
      {u"WebShield", 0, 1, true},
  };
  for (const char16_t* word : {u"stop_n_minutes", u"stop_n_hours", u"stop_restart", u"stop_perm"}) {
    EXPECT_TRUE(Command(word));
  }
  EXPECT_EQ(app_.stops, expected);
  // An unknown word is declined, unlike a known word that cannot be carried out, which still
  // counts as handled.
  EXPECT_FALSE(Command(u"stop_forever"));
  app_.core = nullptr;
  EXPECT_TRUE(Command(u"stop_perm"));
  EXPECT_EQ(app_.stops.size(), expected.size()) << "no stop without the engine";
}

TEST_F(ZmBehav_PageProviderTest, SettingsReloadTheShieldAndTellTheMainWindowOnlyAfterOk) {
  struct Row {
    const char* what;
    const char* clicked;
    INT_PTR answer;
    std::vector<std::u16string> windows;
    bool reloaded;
    std::vector<WPARAM> events;
  };
  // The answers are the standard dialog results, 1 for IDOK and 2 for IDCANCEL. The last row keeps
  // the answer 1, so the missing reload can only come from the button that names no dialog.
  const Row rows[] = {
      {"OK", "#settings", 1, {u"WebShield|IDR_HTM_DIALOG_SETTINGS_WEB"}, true, {7}},
      {"cancelled", "#settings", 2, {u"WebShield|IDR_HTM_DIALOG_SETTINGS_WEB"}, false, {}},
      {"no dialog named", "#plain_settings", 1, {}, false, {}},
  };
  Show(ProviderPage("WebShield"));
  for (const Row& row : rows) {
    app_.settingsAnswer = row.answer;
    // The application's list grows from row to row and must be emptied here, whereas
    // TakeMainWindowEvents empties its own record when read.
    app_.settingsWindows.clear();
    engine_.ClearJournal();
    EXPECT_TRUE(Command(u"settings", row.clicked)) << row.what;
    EXPECT_EQ(app_.settingsWindows, row.windows) << row.what;
    EXPECT_EQ(Journaled("Provider(WebShield)::ReloadSettings() -> 0"), row.reloaded) << row.what;
    EXPECT_EQ(TakeMainWindowEvents(), row.events) << row.what;
  }
}

TEST_F(ZmBehav_PageProviderTest, TheFirewallsSettingsAreItsOwnDialog) {
  LoadCommonModule();
  std::vector<std::u16string> pages;
  // The hook sees each dialog made from this template and ends it at once with IDCANCEL; otherwise
  // the modal loop would wait for a user and the test would hang. It has to stay in scope until
  // the command has returned.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    if (auto* settings = dynamic_cast<ZfwDlg_Settings*>(&dialog)) {
      pages.push_back(settings->TemplateId());
    }
    dialog.EndDialog(IDCANCEL);
  });
  Show(ProviderPage("Firewall"));
  engine_.ClearJournal();
  EXPECT_TRUE(Command(u"settings"));
  EXPECT_EQ(pages, std::vector<std::u16string>{u"IDR_HTM_DIALOG_SETTINGS_FW"});
  EXPECT_TRUE(app_.settingsWindows.empty());
  // Opening the dialog begins a set of changes in the firewall, and cancelling must leave it
  // uncommitted.
  EXPECT_TRUE(Journaled("Firewall::BeginChanges(")) << engine_.Journal();
  EXPECT_FALSE(Journaled("Firewall::CommitChanges")) << "cancelled";
}

TEST_F(ZmBehav_PageProviderTest, TheReportOpensOnlyForAShieldWithACurrentScanRecord) {
  LoadCommonModule();
  std::vector<std::u16string> contexts;
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    if (auto* results = dynamic_cast<ZmDlg_ScanResults*>(&dialog)) {
      // Joins the page, its two parameters and the context into one text, so that a single
      // comparison below checks all four.
      contexts.push_back(results->GetPageUrl(nullptr) + u"|" + results->InitPageParam1() + u"|" +
                         results->InitPageParam2() + u"|" + results->ContextId());
    }
    dialog.EndDialog(IDCANCEL);
  });
  Show(ProviderPage("WebShield"));
  EXPECT_TRUE(Command(u"show_report"));
  EXPECT_TRUE(contexts.empty()) << "no scan record";
  // Only this record differs between the two identical commands, so it alone decides whether the
  // dialog opens.
  SetStoreText(u"ProviderSessions", u"WebShield", u"42");
  EXPECT_TRUE(Command(u"show_report"));
  // Exactly one entry is expected, which also confirms that the first command added none.
  EXPECT_EQ(contexts,
            std::vector<std::u16string>{u"IDR_HTM_DIALOG_SCAN_RESULTS|dont_offer_boottime_scan|zm_provider|WebShield"});
  EXPECT_TRUE(Journaled("GetProviderSessionId(WebShield) -> 0"));
}

}  // namespace
}  // namespace shieldpages::testing
