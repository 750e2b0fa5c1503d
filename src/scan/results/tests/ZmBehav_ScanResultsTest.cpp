// The results page over the simulated engine: how a session's items become rows of the two tabs, how the user
// chooses actions, how the page closes, and the rules that make a row of an item.

#include "scan/results/ZmBehav_ScanResults.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "scan/results/SessionItemListing.h"
#include "scan/results/tests/ScanResultsTesting.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"

namespace {

using scanresults::testing::ScanResultsTest;

TEST_F(ScanResultsTest, AnItemBecomesARowByItsNameKindDetectionAndEarlierOutcome) {
  // Each case goes through MakeResultEntry alone, without a page. The cases cover the three things
  // that decide a row: the form of the name, the kind with its detection, and the value kept from
  // an earlier action.
  const struct {
    const char* what;
    // Filled in the order name, detection, kind, error and earlier action. In these cases the top
    // byte of the earlier action picks the action: 0x02 delete, 0x03 repair, 0x06 chest, 0x09 fix,
    // while 0x08 leaves the row as if nothing had been done.
    SessionItemRecord item;
    // Changes only the text of the action cell; the action itself stays "fix".
    bool webLike;
    bool onErrorsTab;
    // The identifier that the popup's options carry as their value, as opposed to actionText,
    // which the user reads.
    const char16_t* action;
    // False once an earlier action ended well, and for objects in memory and scan errors. An
    // earlier action that ended with a warning leaves the row actionable: 0x03000400 does, while
    // 0x02000010 counts as done.
    bool actionable;
    const char16_t* actionText;
    const char16_t* resultClass;
    const char16_t* outcome;
  } rows[] = {
      {"an object in memory", {u"*MEMORY:0x1000", u"Win32:Evil", 0, 0, 0, 0}, false, true, u"", false, u"", u"", u""},
      {"a process",
       {u"*PROCESS:4242", u"Win32:Evil", 1, 0, 0x02000000, 0},
       false,
       true,
       u"delete",
       false,
       u"Delete",
       u"ok",
       u"Done"},
      {"a name that only looks like memory",
       {u"*memory", u"Win32:Evil", 0, 0, 0, 0},
       false,
       false,
       u"fix",
       true,
       u"Fix",
       u"",
       u""},
      {"a scan error", {u"C:\\pagefile.sys", u"", 3, 32, 0, 0}, false, true, u"nothing", false, u"", u"", u""},
      {"a rootkit", {u"C:\\a.sys", u"Rootkit:Hide", 0, 0, 0, 0}, false, false, u"delete", true, u"Delete", u"", u""},
      {"a rootkit in capitals",
       {u"C:\\b.sys", u"ROOTKIT:Hide", 2, 0, 0, 0},
       false,
       false,
       u"delete",
       true,
       u"Delete",
       u"",
       u""},
      {"another detection", {u"C:\\c.exe", u"Win32:Evil", 1, 0, 0, 0}, false, false, u"fix", true, u"Fix", u"", u""},
      {"a web shield's detection",
       {u"http://x.example/", u"URL:Mal", 0, 0, 0, 0},
       true,
       false,
       u"fix",
       true,
       u"The program may be unwanted.",
       u"",
       u""},
      {"deleted earlier",
       {u"C:\\d.exe", u"Win32:Evil", 0, 0, 0x02000010, 0},
       false,
       false,
       u"delete",
       false,
       u"Delete",
       u"ok",
       u"Done"},
      {"repaired earlier with a warning",
       {u"C:\\e.exe", u"Win32:Evil", 0, 0, 0x03000400, 0},
       false,
       false,
       u"repair",
       true,
       u"Repair",
       u"warning",
       u"Done with a warning"},
      {"moved to the chest earlier",
       {u"C:\\f.exe", u"Win32:Evil", 0, 0, 0x06000000, 0},
       false,
       false,
       u"chest",
       false,
       u"Move to the chest",
       u"ok",
       u"Done"},
      {"fixed earlier",
       {u"C:\\g.exe", u"Win32:Evil", 0, 0, 0x09000000, 0},
       false,
       false,
       u"fix",
       false,
       u"Fix",
       u"ok",
       u"Done"},
      {"not acted on",
       {u"C:\\h.exe", u"Win32:Evil", 0, 0, 0x08000000, 0},
       false,
       false,
       u"fix",
       true,
       u"Fix",
       u"",
       u""},
  };
  for (const auto& row : rows) {
    const std::unique_ptr<CScanResultEntry> entry = MakeResultEntry(row.item, row.webLike);
    // The entry keeps no tab of its own; being in memory or being a scan error is what puts it on
    // the errors tab. The name decides the first: "*MEMORY:0x1000" and "*PROCESS:4242" match, a
    // bare "*memory" does not.
    EXPECT_EQ(entry->inMemory || entry->kind == kScanErrorKind, row.onErrorsTab) << row.what;
    EXPECT_EQ(entry->action, row.action) << row.what;
    EXPECT_EQ(entry->actionable, row.actionable) << row.what;
    EXPECT_EQ(entry->texts[kActionCell], row.actionText) << row.what;
    EXPECT_EQ(entry->resultClass, row.resultClass) << row.what;
    EXPECT_EQ(entry->texts[kOutcomeCell], row.outcome) << row.what;
    // Cells without text are still present as empty strings, so a cell index is valid for every
    // entry here.
    EXPECT_EQ(entry->texts.size(), kResultCells) << row.what;
  }
  // The same earlier action as the chest case above, but with error 5. The error wins over the
  // recorded action, so the class is "err" and not "ok".
  const std::unique_ptr<CScanResultEntry> failed =
      MakeResultEntry({u"C:\\i.exe", u"Win32:Evil", 0, 5, 0x06000000, 0}, false);
  EXPECT_EQ(failed->resultClass, u"err");
  EXPECT_TRUE(failed->actionable) << "a failed earlier action can be tried again";
  // Only the code in eight hexadecimal digits is compared, not the words around it.
  EXPECT_NE(failed->texts[kOutcomeCell].find(u"(error 0x00000005)"), std::u16string::npos);
}

TEST_F(ScanResultsTest, KindAndDetectionTextsAreFilledAsTextsAndLeftForUnknownKinds) {
  // The detection name contains markup and format directives on purpose. It must reach the cell
  // unchanged, since treating it as a format string would read arguments that do not exist.
  const std::unique_ptr<CScanResultEntry> formatted =
      MakeResultEntry({u"C:\\a.exe", u"<b>%s%n</b>", 2, 0, 0, 0}, false);
  EXPECT_EQ(formatted->texts[kKindCell], u"Other object");
  EXPECT_EQ(formatted->texts[kDetectionCell], u"Potentially unwanted: <b>%s%n</b>") << "an outside name stays text";
  // Kind 7 has no texts, so both cells stay empty even though the item has a detection name.
  const std::unique_ptr<CScanResultEntry> unknown = MakeResultEntry({u"C:\\a.exe", u"X", 7, 0, 0, 0}, false);
  EXPECT_EQ(unknown->texts[kKindCell], u"");
  EXPECT_EQ(unknown->texts[kDetectionCell], u"");
  // These are the flags written with each recorded item: kind 1 gives 0x20000, which appears as
  // 131072 in the journal of the listing test.
  EXPECT_EQ(KindFlags(0), 0u);
  EXPECT_EQ(KindFlags(1), 0x20000u);
  EXPECT_EQ(KindFlags(2), 0x10000u);
  EXPECT_EQ(KindFlags(3), 0u);
}

TEST_F(ScanResultsTest, ListingRecordsEachItemInOneBatchAndFillsBothTabs) {
  // Each item reads kind;error;earlier action;a 64-bit value;name;detection, with "|" between
  // items. The four mix both tabs, so the listing has to sort them out while keeping their order
  // within a tab.
  SetItems(kSession,
           u"1;0;0;0;C:\\a.exe;Win32:Evil|3;32;0;0;C:\\pagefile.sys;|0;0;0;8589934593;*MEMORY:0x1234;Win32:Mem|"
           u"2;0;0;0;C:\\b.dll;rootkit:Hide");
  OpenResults(u"31");
  // A row reads name, kind, detection, action with 1 or 0 for actionable, then outcome with its
  // class in brackets.
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Fix (1)| ()");
  // "rootkit" in small letters still selects Delete: the prefix is compared without regard to
  // case.
  EXPECT_EQ(Row(1), u"C:\\b.dll|Other object|Potentially unwanted: rootkit:Hide|Delete (1)| ()");
  EXPECT_EQ(Row(2), u"<none>");
  EXPECT_TRUE(ApplyEnabled());
  EXPECT_EQ(Attribute("#body", "tab"), u"threats");
  EXPECT_EQ(Attribute("#tab_errors", "hidden"), u"<absent>");

  const std::string journal = engine_.Journal();
  EXPECT_EQ(CallCount("BeginItemActions"), 1u);
  EXPECT_EQ(CallCount("EndItemActions"), 1u);
  // Items of the errors tab are recorded as well, not just the two threats.
  EXPECT_EQ(CallCount("RecordItemAction"), 4u);
  EXPECT_NE(journal.find("RecordItemAction(31, C:\\a.exe, Win32:Evil, 131072, 0, 0, 0, 0, (null), -1, 1)"),
            std::string::npos)
      << journal;
  // The scan error 32 is passed on in the record, and kind 3 adds no flag.
  EXPECT_NE(journal.find("RecordItemAction(31, C:\\pagefile.sys, , 0, 0, 0, 0, 32, (null), -1, 1)"), std::string::npos);
  // The 64-bit value is split into halves: 8589934593 is 2 * 4294967296 + 1, recorded as low part
  // 1 and high part 2.
  EXPECT_NE(journal.find("RecordItemAction(31, *MEMORY:0x1234, Win32:Mem, 0, 1, 2, 0, 0, (null), -1, 1)"),
            std::string::npos);
  EXPECT_GT(journal.find("EndItemActions(1)"), journal.rfind("RecordItemAction(")) << "ended after the last item";

  ASSERT_TRUE(Behavior().OnCommand(u"tab_errors", Results(), Find("#tab_errors")));
  EXPECT_EQ(Attribute("#body", "tab"), u"errors");
  // An empty string means the attribute is there without a value; "<absent>" means it is not there
  // at all.
  EXPECT_EQ(Attribute("#tab_errors", "current"), u"");
  EXPECT_EQ(Attribute("#tab_threats", "current"), u"<absent>");
  // The reason, in the system's words, before the code.
  EXPECT_EQ(Row(0),
            u"C:\\pagefile.sys||The process cannot access the file because it is being used by another process. "
            u"(error 0x00000020).| (0)| ()");
  // An object in memory keeps its detection text but offers no action, hence the 0.
  EXPECT_EQ(Row(1), u"*MEMORY:0x1234|File|Infection: Win32:Mem| (0)| ()");
}

TEST_F(ScanResultsTest, ASessionWithoutItemsStillEndsItsBatchAndAnUnreadableOneOpensNone) {
  // The session exists with an empty list, unlike session 99 below, which was never stored and
  // cannot be read.
  SetItems(kSession, u"");
  OpenResults(u"31");
  EXPECT_EQ(CallCount("BeginItemActions"), 1u);
  EXPECT_EQ(CallCount("EndItemActions"), 1u);
  EXPECT_FALSE(ApplyEnabled());

  // Without this the batch of the first opening would still be counted.
  engine_.ClearJournal();
  OpenResults(u"99");
  EXPECT_EQ(CallCount("BeginItemActions"), 0u) << "no session, no batch";
  EXPECT_EQ(CallCount("RecordItemAction"), 0u);
}

TEST_F(ScanResultsTest, TheTabsShowWhatTheSessionFound) {
  // In the hidden and current columns "" means the mark is set. With nothing found both tabs are
  // hidden, yet the page still stands on the errors tab.
  const struct {
    const char* what;
    const char16_t* items;
    const char16_t* bodyTab;
    const char16_t* threatsHidden;
    const char16_t* errorsHidden;
    const char16_t* errorsCurrent;
  } rows[] = {
      {"only threats", u"1;0;0;0;C:\\a.exe;Win32:Evil", u"threats", u"<absent>", u"", u"<absent>"},
      {"only errors", u"3;5;0;0;C:\\a.sys;", u"errors", u"", u"<absent>", u""},
      {"neither", u"", u"errors", u"", u"", u""},
  };
  int32_t session = kSession;
  for (const auto& row : rows) {
    // Each case gets a session number of its own, starting at kSession + 1, so no case reads the
    // items of another.
    SetItems(++session, row.items);
    OpenResults(crt::Utf8ToUtf16(std::to_string(session)));
    EXPECT_EQ(Attribute("#body", "tab"), row.bodyTab) << row.what;
    EXPECT_EQ(Attribute("#tab_threats", "hidden"), row.threatsHidden) << row.what;
    EXPECT_EQ(Attribute("#tab_errors", "hidden"), row.errorsHidden) << row.what;
    EXPECT_EQ(Attribute("#tab_errors", "current"), row.errorsCurrent) << row.what;
  }
}

TEST_F(ScanResultsTest, AShieldsResultsShowItsFriendlyNameAndItsSession) {
  // Links the shield to session 31; the page is then opened by the shield's name and has to find
  // the session through this entry.
  Store(u"zemrocfg://enginesim/ProviderSessions/WebShield", u"31");
  SetItems(kSession, u"0;0;0;0;http://x.example/;URL:Mal");
  OpenResults(u"WebShield", u"", u"zm_provider");
  // The string id must go once the title is composed, as the text no longer comes from that one
  // string.
  EXPECT_EQ(Attribute("#title", "IDS"), u"<absent>");
  EXPECT_NE(Text("#title").find(u" Scan logs"), std::u16string::npos) << crt::Utf16ToUtf8(Text("#title"));
  EXPECT_EQ(Text("#title"), Attribute("#title", "value") + u" Scan logs");
  // Being opened for the web shield is enough to give the row the unwanted-program text, while it
  // stays actionable.
  EXPECT_EQ(Row(0), u"http://x.example/|File|Infection: URL:Mal|The program may be unwanted. (1)| ()");

  // No session is stored for this shield, so the lookup yields 0. The page keeps its default title
  // and still tries to read session 0.
  OpenResults(u"FileSystemShield", u"", u"zm_provider");
  EXPECT_EQ(Text("#title"), u"Scan results") << "no session of the shield leaves the title";
  EXPECT_NE(engine_.Journal().find("FindFirstSessionItem(0, 32780, 64)"), std::string::npos) << "session 0 is read";
}

// The rows' action buttons and the popup's options.
class ScanResultsChoosingTest : public ScanResultsTest {
 protected:
  // Rows 0 and 1 can be acted on. Row 2 was handled before: 33554432 is 0x02000000, a finished
  // deletion. The fourth item goes to the errors tab. So exactly two rows decide whether anything
  // is left to apply.
  void SetUp() override {
    SetItems(kSession,
             u"1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;C:\\b.exe;Win32:Evil|1;0;33554432;0;C:\\c.exe;Win32:Old|"
             u"3;5;0;0;C:\\d.sys;");
    OpenResults(u"31");
  }
  // The header is child 0 of the list, so row 0 is child 1.
  htmlayout::dom::element Button(int row) const {
    return Find("#scan_results").child(static_cast<UINT>(row + 1)).find_first("[name=popup]");
  }
  htmlayout::dom::element Option(const char* action) const {
    return Find(("#actions_popup li[val=" + std::string(action) + "]").c_str());
  }
  // The popup has to be opened first: set_action names only the option, and the row it applies to
  // is the one whose button has the popup.
  void Choose(int row, const char* action) {
    ASSERT_TRUE(Behavior().OnCommand(u"popup", Results(), Button(row)));
    ASSERT_TRUE(Behavior().OnCommand(u"set_action", Results(), Option(action)));
  }
  // Goes straight to the behavior with the row's button as the target; a true result means the key
  // was handled.
  BOOL Key(int row, UINT key) { return Behavior().on_key(Results(), Button(row), KEY_DOWN, key, 0); }
  void ForAll(const char* action) {
    htmlayout::dom::element select = Find("#for_all");
    // Clears the current mark from every option first, so that the chosen one is the only current
    // option when the behavior reads the list.
    for (htmlayout::dom::element option : select.find_all("option")) {
      option.set_state(0, STATE_CURRENT, false);
    }
    Find(("#for_all option[value=" + std::string(action) + "]").c_str()).set_state(STATE_CURRENT, 0, false);
    BEHAVIOR_EVENT_PARAMS changed{};
    // The event carries the HANDLED bit, so the behavior has to recognize a selection change with
    // that bit set.
    changed.cmd = SELECT_SELECTION_CHANGED | HANDLED;
    changed.heTarget = select;
    Behavior().handle_event(Results(), changed);
  }
};

TEST_F(ScanResultsChoosingTest, ThePopupChangesARowsActionAndWhetherAnythingIsLeftToApply) {
  EXPECT_EQ(Row(2), u"C:\\c.exe|Archive member|Infection: Win32:Old|Delete (0)|Done (ok)") << "handled earlier";
  ASSERT_TRUE(Behavior().OnCommand(u"popup", Results(), Button(0)));
  EXPECT_EQ(Button(0).get_attribute("has_popup") != nullptr, true);
  EXPECT_TRUE(Find("#actions_popup").get_state(STATE_POPUP));
  // Opening the popup on a second row must take the mark from the first, otherwise set_action
  // could not tell which row is meant.
  ASSERT_TRUE(Behavior().OnCommand(u"popup", Results(), Button(1)));
  EXPECT_EQ(Button(0).get_attribute("has_popup"), nullptr) << "one button has the popup";

  Choose(0, "fix");
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Fix (1)| ()") << "the same action";
  // The two choices of "nothing" bring the number of rows left to apply from 2 to 0. The rows
  // remain actionable, shown by the 1, so the user can still change them.
  Choose(0, "nothing");
  Choose(1, "nothing");
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Do nothing (1)| ()");
  EXPECT_FALSE(ApplyEnabled()) << "nothing left to apply";
  // Lowering the count again for an unchanged choice would take it below 0, and the chest choice
  // that follows would then not enable the button.
  Choose(1, "nothing");
  EXPECT_FALSE(ApplyEnabled()) << "choosing nothing again changes no count";
  Choose(1, "chest");
  EXPECT_TRUE(ApplyEnabled());
  EXPECT_EQ(Row(1), u"C:\\b.exe|Archive member|Infection: Win32:Evil|Move to the chest (1)| ()");
}

TEST_F(ScanResultsChoosingTest, KeysMoveThroughTheOptionsAndOpenThePopup) {
  // Window events from the setup are dropped, so the checks below see those caused by the keys
  // alone.
  win32::ClearRecorders();
  // "fix" is the first option. The key is consumed, but with nothing changed no focus event may be
  // sent.
  EXPECT_TRUE(Key(0, VK_UP)) << "up on the first option is handled";
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Fix (1)| ()");
  EXPECT_TRUE(win32::RecordedWinEvents().empty());
  EXPECT_TRUE(Key(0, VK_DOWN));
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Delete (1)| ()");
  // One change of option announces exactly one focus event.
  ASSERT_EQ(win32::RecordedWinEvents().size(), 1u);
  EXPECT_EQ(win32::RecordedWinEvents()[0].event, EVENT_OBJECT_FOCUS);
  Choose(0, "nothing");
  EXPECT_TRUE(Key(0, VK_DOWN)) << "down on the last option is handled";
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Do nothing (1)| ()");

  for (const UINT key : {93u, static_cast<UINT>(VK_F4)}) {
    // Closes the popup and removes the mark, so each key has to open it by itself and not profit
    // from the round before.
    Find("#actions_popup").hide_popup();
    Button(0).remove_attribute("has_popup");
    EXPECT_TRUE(Key(0, key)) << key;
    EXPECT_NE(Button(0).get_attribute("has_popup"), nullptr) << key;
    EXPECT_TRUE(Find("#actions_popup").get_state(STATE_POPUP)) << key;
  }
}

TEST_F(ScanResultsChoosingTest, OneActionForAllSetsEveryActionableThreatOnTheThreatsTabOnly) {
  // Touches rows 0 and 1; row 2 is skipped because it is no longer actionable.
  ForAll("nothing");
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Do nothing (1)| ()");
  EXPECT_EQ(Row(1), u"C:\\b.exe|Archive member|Infection: Win32:Evil|Do nothing (1)| ()");
  EXPECT_EQ(Row(2), u"C:\\c.exe|Archive member|Infection: Win32:Old|Delete (0)|Done (ok)") << "acted on already";
  EXPECT_FALSE(ApplyEnabled());
  ForAll("repair");
  EXPECT_EQ(Row(1), u"C:\\b.exe|Archive member|Infection: Win32:Evil|Repair (1)| ()");
  EXPECT_TRUE(ApplyEnabled());

  ASSERT_TRUE(Behavior().OnCommand(u"tab_errors", Results(), Find("#tab_errors")));
  // The same choice emptied the count on the threats tab, so a button that stays enabled shows it
  // was ignored here.
  ForAll("nothing");
  EXPECT_TRUE(ApplyEnabled()) << "the errors tab has no action for all";
  // Row reads the tab on display, so the threats have to be shown again to prove that their action
  // survived.
  ASSERT_TRUE(Behavior().OnCommand(u"tab_threats", Results(), Find("#tab_threats")));
  EXPECT_EQ(Row(1), u"C:\\b.exe|Archive member|Infection: Win32:Evil|Repair (1)| ()");
}

TEST_F(ScanResultsChoosingTest, TheActionColumnIsAsWideAsTheWidestOptionAndSome) {
  // The options are measured with the popup opened and the size handler called directly, so the
  // test waits for no real resizing.
  ASSERT_TRUE(Behavior().OnCommand(u"popup", Results(), Button(0)));
  Behavior().on_size(Results());
  int widest = 0;
  const htmlayout::dom::element popup = Find("#actions_popup");
  for (UINT i = 0; i < popup.children_count(); ++i) {
    INT minimum = 0;
    INT maximum = 0;
    ASSERT_EQ(HTMLayoutGetElementIntrinsicWidths(popup.child(i), &minimum, &maximum), HLDOM_OK);
    widest = std::max(widest, static_cast<int>(minimum));
  }
  // Rules out a measurement of 0, with which a width of "30px" would match without proving
  // anything.
  EXPECT_GT(widest, 0);
  const char16_t* width = Find("#action_col").get_style_attribute("width");
  ASSERT_NE(width, nullptr);
  // The column gets 30 pixels more than the widest option's minimum width: an option 120 pixels
  // wide gives "150px".
  EXPECT_EQ(std::u16string(width), crt::Utf8ToUtf16(std::to_string(widest + 30) + "px"));
}

}  // namespace
