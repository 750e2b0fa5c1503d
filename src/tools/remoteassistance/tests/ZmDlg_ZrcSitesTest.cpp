// The sites dialog: one row per site of the library's list, hidden when the computer is not one this program can
// control or is this computer itself; the row's position gives the site's index; only an online computer that
// accepts control can be chosen, and the list is asked for again every minute.

#include "tools/remoteassistance/ZmDlg_ZrcSites.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteControlTestSupport.h"
#include "hlengine/EventTypes.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"

namespace remoteassistancetest {
namespace {

using htmlayout::dom::element;

// The table holds two rows ahead of the first site, so site 2 is child 4, and a current row at
// child 4 gives back index 2. If the page gets another leading row, this number has to follow.
constexpr UINT kRowsBeforeSites = 2;

// A missing attribute reads "(none)", which keeps it apart from one that is present but empty.
std::u16string Attribute(const element& item, const char* name) {
  const char16_t* value = item.get_attribute(name);
  return value != nullptr ? value : u"(none)";
}

// Dereferences without a check, so it may be used only in steps that run while the sites dialog is
// open.
ZmDlg_ZrcSites& Shown() { return *OpenDialogWith<ZmDlg_ZrcSites>(u"sites"); }

class ZmDlg_ZrcSitesTest : public RemoteControlTest {
 protected:
  // The dialog on the list, modeless, its page complete.
  std::unique_ptr<ZmDlg_ZrcSites> Show(const SitesList& sites) {
    // The dialog is given the raw list, and the tests keep the SitesList alive beside it until the
    // dialog is gone.
    auto dialog = std::make_unique<ZmDlg_ZrcSites>(host_, nullptr, sites.get());
    EXPECT_TRUE(dialog->CreatePage(kZrcSitesPage, dialog->WindowFlags()));
    win32::testing::DispatchPending();
    return dialog;
  }
  static element Table(const ZmHtm_Dialog& dialog) { return dialog.GetElementW(u"sites").find_first(u"table"); }
  static element SiteRow(const ZmHtm_Dialog& dialog, UINT site) { return Table(dialog).child(kRowsBeforeSites + site); }
  // As the table's behaviour moves the current row.
  static void MakeCurrent(const ZmHtm_Dialog& dialog, UINT site) {
    // The old current row is cleared first, so that a search for the current row finds exactly the
    // new one.
    for (element row : Table(dialog).find_all(u"tr:current")) {
      row.set_state(0, STATE_CURRENT | STATE_CHECKED);
    }
    SiteRow(dialog, site).set_state(STATE_CURRENT | STATE_CHECKED);
  }
  // As the table's behaviour tells the window carrying it that the current row changed.
  static void TellSelectionChanged(const ZmHtm_Dialog& dialog) {
    const element list = dialog.GetElementW(u"sites");
    ZmBehavCommandRecord record{};
    record.window = list.get_element_hwnd(true);
    record.code = kCommandCodeDefaultRoute;
    htmlui::SetRecordText(record.command, u"sites");
    htmlui::SetRecordText(record.name, u"sites");
    record.data = 10002;
    record.element = list;
    // The record lives on the stack; that is enough because SendMessageW returns only after the
    // window has handled it.
    SendMessageW(record.window, WM_ZM_BEHAVIOR_COMMAND, kCommandCodeDefaultRoute, reinterpret_cast<LPARAM>(&record));
  }
  static bool CurrentIs(UINT site) {
    const element current = Table(Shown()).find_first(u"tr:current");
    return current.is_valid() && current.index() == kRowsBeforeSites + site;
  }
  bool OkDisabled(const ZmHtm_Dialog& dialog) const { return dialog.GetElementW(u"ok").get_state(STATE_DISABLED); }
  // The behaviour's question as the library asks it, the user acting in the steps queued before.
  bool Ask(const ZrcSitesList* sites, uint32_t& chosen) {
    // A value that is no valid answer is put in first, so tests can see that AskSite writes the
    // result even when it returns false.
    chosen = 12345;
    return assistance_->AskSite(&chosen, sites);
  }
  void WaitForSites() { WaitForDialogWith<ZmDlg_ZrcSites>(u"sites"); }
};

TEST_F(ZmDlg_ZrcSitesTest, EachSitesRowTellsWhetherItCanBeControlledAndHidesWhatIsNotForThisProgram) {
  SetAccount(u"ACC-7");
  struct Row {
    Site site;
    bool hidden;
    std::u16string rowStatus;
    std::u16string online;
    std::u16string onlineTip;
    std::u16string light;
  };
  // The three numbers are online, accepting control and the state. A row is enabled only for 1, 1,
  // 12; an online value of 2 counts as offline. The light is red for a refusal and gray for state
  // 11. Hiding is separate from this, so the hidden phone is still enabled, and "acc-7" counts as
  // the account "ACC-7" despite its letter case.
  const std::vector<Row> rows = {
      {{u"Office", kZrcWindowsComputerType, u"id-1", 1, 1, 12}, false, u"enabled", u"Y", u"green_tooltip", u"green"},
      {{u"Phone", u"TYPE_ANDROID", u"id-2", 1, 1, 12}, true, u"enabled", u"Y", u"green_tooltip", u"green"},
      {{u"This one", u"type_win_pc", u"acc-7", 1, 1, 12}, true, u"enabled", u"Y", u"green_tooltip", u"green"},
      {{u"Refusing", kZrcWindowsComputerType, u"id-4", 1, 0, 12}, false, u"disabled", u"Y", u"green_tooltip", u"red"},
      {{u"Asleep", kZrcWindowsComputerType, u"id-5", 0, 1, 12}, false, u"disabled", u"N", u"red_tooltip", u"green"},
      {{u"Unknown", kZrcWindowsComputerType, u"id-6", 2, 1, 12}, false, u"disabled", u"N", u"red_tooltip", u"green"},
      {{u"Busy", kZrcWindowsComputerType, u"id-7", 1, 1, 11}, false, u"disabled", u"Y", u"green_tooltip", u"gray"},
      {{u"<b>Lab</b> & co", kZrcWindowsComputerType, u"id-8", 1, 1, 12},
       false,
       u"enabled",
       u"Y",
       u"green_tooltip",
       u"green"},
  };
  std::vector<Site> sites;
  for (const Row& row : rows) {
    sites.push_back(row.site);
  }
  const SitesList list(sites);
  const auto dialog = Show(list);

  EXPECT_EQ(dialog->WindowFlags(), kDialogFrameless | kDialogSizable | kDialogRegionToo);
  EXPECT_EQ(dialog->GetExStyle() & WS_EX_TOPMOST, 0u) << "not a notification";
  EXPECT_EQ(dialog->selection, kNoSiteSelected);
  EXPECT_EQ(Attribute(dialog->GetElementW(u"sites"), "size"), u"8");
  // Two leading rows and eight sites make ten children. Leaving a hidden site out would shift
  // every later row and give the wrong index for a choice.
  ASSERT_EQ(Table(*dialog).children_count(), kRowsBeforeSites + rows.size()) << "a hidden row still counts";
  for (size_t index = 0; index < rows.size(); ++index) {
    const Row& expected = rows[index];
    SCOPED_TRACE(testing::Message() << "site " << index);
    const element row = SiteRow(*dialog, static_cast<UINT>(index));
    EXPECT_EQ(row.get_attribute("hidden") != nullptr, expected.hidden);
    // Site rows must not carry the template mark; the template itself stays in the table once, as
    // the last check shows.
    EXPECT_EQ(row.get_attribute("template"), nullptr);
    EXPECT_EQ(Attribute(row, "id"), u"site_" + crt::Utf8ToUtf16(std::to_string(index)));
    EXPECT_EQ(Attribute(row, "status"), expected.rowStatus);
    EXPECT_EQ(row.child(0).text(), expected.site.name) << "names are text, never markup";
    EXPECT_EQ(row.child(1).text(), expected.site.type);
    EXPECT_EQ(row.child(2).text(), expected.site.identifier);
    EXPECT_EQ(Attribute(row.child(3), "online"), expected.online);
    EXPECT_EQ(Attribute(row.child(3), "titleid"), expected.onlineTip);
    EXPECT_EQ(Attribute(row.child(4), "status"), expected.light);
    EXPECT_EQ(Attribute(row.child(4), "titleid"), expected.light + u"_tooltip");
  }
  EXPECT_EQ(Table(*dialog).find_all(u"tr[template]").size(), 1u);
}

TEST_F(ZmDlg_ZrcSitesTest, ARecordsTextsAreReadWithinTheirFieldEvenWithoutATerminator) {
  SitesList list({{u"x"}});
  auto* record = const_cast<ZrcSiteRecord*>(list.get()->records);
  // The whole field is filled so that no terminator is left. Reading on past the field would
  // append the type that belongs to the same record.
  std::fill(std::begin(record->name), std::end(record->name), u'N');
  const auto dialog = Show(list);
  EXPECT_EQ(SiteRow(*dialog, 0).child(0).text(), std::u16string(kZrcSiteTextUnits, u'N'));
  EXPECT_EQ(SiteRow(*dialog, 0).child(1).text(), kZrcWindowsComputerType);
}

TEST_F(ZmDlg_ZrcSitesTest, ASiteThatCannotBeChosenSaysWhyAndKeepsTheDialogOpen) {
  struct Case {
    Site site;
    UINT message;
  };
  // The reasons have an order: state 11 is named before offline, and offline before refusing.
  // "Busy and asleep" therefore gives 8130 and "Asleep and refusing" 7618, one message each.
  const std::vector<Case> cases = {
      {{u"Busy", kZrcWindowsComputerType, u"a", 1, 1, 11}, 8130},
      {{u"Busy and asleep", kZrcWindowsComputerType, u"b", 0, 1, 11}, 8130},
      {{u"Asleep", kZrcWindowsComputerType, u"c", 0, 1, 12}, 7618},
      {{u"Asleep and refusing", kZrcWindowsComputerType, u"d", 0, 0, 12}, 7618},
      {{u"Refusing", kZrcWindowsComputerType, u"e", 1, 0, 12}, 8129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "site " << crt::Utf16ToUtf8(c.site.name));
    host_.boxes.clear();
    const SitesList list({c.site});
    const auto dialog = Show(list);
    EXPECT_TRUE(OkDisabled(*dialog)) << "no current row";
    MakeCurrent(*dialog, 0);
    // Called directly because MakeCurrent changes only the row's state and sends no notice to the
    // dialog.
    dialog->UpdateOkButton();
    EXPECT_TRUE(OkDisabled(*dialog));
    // OnOK is called past the disabled button, so it has to check the site itself and cannot rely
    // on the button's state.
    dialog->OnOK();
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, htmlui::LanguageString(c.message));
    EXPECT_EQ(host_.boxes[0].parent, dialog->GetSafeHwnd());
    EXPECT_EQ(dialog->selection, kNoSiteSelected);
    EXPECT_TRUE(IsWindowVisible(dialog->GetSafeHwnd())) << "the dialog stays open";
  }
}

TEST_F(ZmDlg_ZrcSitesTest, TheThirdSiteRowGivesIndexTwoAndADoubleClickIsOk) {
  // Sites given by name alone are Windows computers that can be chosen; "B" is of another type and
  // so hidden, but it keeps its place in the count.
  const SitesList list({{u"A"}, {u"B", u"TYPE_MAC"}, {u"C"}, {u"D"}});
  uint32_t chosen = 0;
  WaitForSites();
  steps_.Post([] {
    MakeCurrent(Shown(), 2);
    TellSelectionChanged(Shown());
  });
  // Whether the button is enabled is looked at in a later step, after the dialog was told of the
  // new row.
  steps_.Post([this] {
    EXPECT_FALSE(OkDisabled(Shown()));
    Shown().GetElementW(u"ok").send_event(BUTTON_CLICK);
  });
  EXPECT_TRUE(Ask(list.get(), chosen));
  EXPECT_EQ(chosen, 2u) << "the hidden second site keeps its index";

  WaitForSites();
  steps_.Post([] {
    MakeCurrent(Shown(), 3);
    const element table = Table(Shown());
    // No selection notice is sent this time: the double click alone must take the current row,
    // here child 5, which is index 3.
    table.send_event(TABLE_ROW_DBL_CLICK, 1, SiteRow(Shown(), 3));
  });
  EXPECT_TRUE(Ask(list.get(), chosen));
  EXPECT_EQ(chosen, 3u);
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(ZmDlg_ZrcSitesTest, WithoutAChoiceTheAnswerIsNoSite) {
  const SitesList list({{u"A"}, {u"B"}});
  uint32_t chosen = 0;
  WaitForSites();
  // An OK without a current row ends the dialog with no choice, unlike an OK on a site that cannot
  // be chosen, which keeps it open.
  steps_.Post([] { Shown().OnOK(); });
  EXPECT_FALSE(Ask(list.get(), chosen)) << "OK without a current row";
  EXPECT_EQ(chosen, kNoSiteSelected);

  WaitForSites();
  // A row is current when the dialog is cancelled, so this shows that the cancel discards it.
  steps_.Post([] { MakeCurrent(Shown(), 0); });
  steps_.Post([] { Shown().GetElementW(u"cancel").send_event(BUTTON_CLICK); });
  EXPECT_FALSE(Ask(list.get(), chosen));
  EXPECT_EQ(chosen, kNoSiteSelected);

  WaitForSites();
  steps_.Post([] { Shown().OnOK(); });
  EXPECT_FALSE(Ask(nullptr, chosen)) << "no list, no rows";
  EXPECT_EQ(chosen, kNoSiteSelected);
}

TEST_F(ZmDlg_ZrcSitesTest, EveryMinuteTheListIsAskedForAgainAndTheSameRowPositionStaysCurrent) {
  // Sites are separated by semicolons, and their fields are name, type, identifier, online,
  // accepting control and state.
  Control<ZraSetSites>(zra::kSetSitesExport)("A|TYPE_WIN_PC|a|1|1|12;B|TYPE_WIN_PC|b|1|1|12;C|TYPE_WIN_PC|c|1|1|12");
  const ZrcSitesList* first = assistance_->Library().entries().updateWksItemsTable();
  std::vector<std::u16string> names;
  uint32_t chosen = 0;
  WaitForSites();
  steps_.Post([&] {
    MakeCurrent(Shown(), 1);
    // The library's list changes from three to four sites while the dialog is open, and the second
    // is offline now. The dialog learns of it only by asking again.
    Control<ZraSetSites>(zra::kSetSitesExport)(
        "D|TYPE_WIN_PC|d|1|1|12;E|TYPE_WIN_PC|e|0|1|12;F|TYPE_WIN_PC|f|1|1|12;G|TYPE_WIN_PC|g|1|1|12");
    // Clearing the journal here leaves only calls made by the dialog's timer to be counted, not
    // the one that fetched the first list.
    Control<ZraClearJournal>(zra::kClearJournalExport)();
    // The dialog's own loop serves its timer only when nothing else waits, so the step serves it.
    clock_.Advance(kZrcSitesRefreshMilliseconds - 1);
    win32::testing::DispatchPending();
    EXPECT_EQ(JournalCount("ZRADllUpdateWksItemsTableForCurrentSession"), 0) << "not before a minute";
    clock_.Advance(1);
    win32::testing::DispatchPending();
    EXPECT_EQ(JournalCount("ZRADllUpdateWksItemsTableForCurrentSession() -> 4 sites"), 1);
  });
  steps_.Post([&] {
    const element table = Table(Shown());
    for (UINT index = kRowsBeforeSites; index < table.children_count(); ++index) {
      names.push_back(table.child(index).child(0).text());
    }
    // The current row is kept by position and not by computer: row 1 was "B" and is now "E", which
    // is offline, so the OK button has to be judged anew after the refresh.
    ASSERT_TRUE(CurrentIs(1));
    EXPECT_TRUE(OkDisabled(Shown())) << "the computer now at that position is offline";
    MakeCurrent(Shown(), 2);
    Shown().OnOK();
  });
  EXPECT_TRUE(Ask(first, chosen));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"D", u"E", u"F", u"G"}));
  // Index 2 refers to the refreshed list, where it is "F", although AskSite was called with the
  // first list.
  EXPECT_EQ(chosen, 2u);
}

}  // namespace
}  // namespace remoteassistancetest
