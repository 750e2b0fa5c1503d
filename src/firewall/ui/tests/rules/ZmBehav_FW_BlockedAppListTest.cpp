// The blocked-applications list over the simulated firewall: the blocked applications or else the allowed ones,
// the label's word, the rows and their links, the 20-second polls on the test clock that rebuild only a changed
// list, and two lists polling on their own.

#include "firewall/ui/rules/ZmBehav_FW_BlockedAppList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "FirewallFieldPage.h"
#include "app/base/testing/ContextApp.h"
#include "win32/testing/MessagePump.h"

namespace {

using firewalltest::ConnectionsEngine;
using firewalltest::FirewallFieldPage;
using htmlayout::dom::element;

// Lists writes the blocked and allowed applications into the simulated engine, Attach hooks the
// one list_ object to an element of this page, and the tests then read the label and the rows it
// left in files_nest. Time moves through Elapse, which advances the page's clock and dispatches
// what has become due. A poll is counted by its call in the engine's journal, and a rebuild shows
// by the loss of a mark set on the rows. The lists must be in the engine before Attach, which
// already makes the first poll.
constexpr char kPage[] = R"(<html><body>
<span id="fwlabel" type="none">Applications</span>
<div id="list"><div id="files_nest"/></div>
<div id="other_list"/>
<div id="program_list_pattern" class="file" hidden><img class="file_icon"/><span class="file_name"/>
  <a class="file_fwlink">Rules</a><input type="checkbox"/></div>
</body></html>)";

constexpr char16_t kFirst[] = u"{e1f20304-0506-4708-890a-0b0c0d0e0f11}";
constexpr char16_t kSecond[] = u"{e1f20304-0506-4708-890a-0b0c0d0e0f12}";
constexpr char16_t kAllowed[] = u"{e1f20304-0506-4708-890a-0b0c0d0e0f13}";

constexpr char kFirstEntry[] =
    R"({"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f11", "path": "C:\\Bad\\bad.exe", "icon": "C:\\Bad\\bad.ico"})";
constexpr char kSecondEntry[] = R"({"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f12", "path": "torrent.exe"})";
constexpr char kAllowedEntry[] = R"({"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f13", "path": "C:\\Ok\\ok.exe"})";
constexpr char kPathless[] = R"({"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f14"})";
constexpr char kUnreadable[] = R"({"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f15", "unreadable": true})";

std::string ListOf(std::initializer_list<const char*> entries) {
  // The opening bracket alone has size 1, so the first entry gets no separator: two entries a and
  // b give "[a, b]", and no entries give "[]".
  std::string text = "[";
  for (const char* entry : entries) {
    text += (text.size() > 1 ? ", " : "") + std::string(entry);
  }
  return text + "]";
}

using Ids = std::vector<std::u16string>;

class ZmBehav_FW_BlockedAppListTest : public ::testing::Test {
 protected:
  // The context holds a plain pointer into engine_, so the firewall has to be set before an attach
  // and the engine has to outlive the list.
  ZmBehav_FW_BlockedAppListTest() { app_.firewall = &engine_.Firewall(); }
  ~ZmBehav_FW_BlockedAppListTest() override {
    // Runs while list_ and the page still exist, since members go after this body. It covers both
    // ids whichever a test attached, so a test that has detached its list passes here a second
    // time.
    for (const char16_t* id : {u"list", u"other_list"}) {
      Detach(id);
    }
  }

  void Lists(const std::string& blocked, const std::string& allowed) {
    // A failed ASSERT leaves Lists but not the calling test, which then goes on with the lists as
    // they were.
    ASSERT_EQ(engine_.ChangeApplicationLists("SetBlockedApplications", blocked), 0u);
    ASSERT_EQ(engine_.ChangeApplicationLists("SetAllowedApplications", allowed), 0u);
  }
  void Attach(const char16_t* id = u"list") {
    // The procedure and the address of list_ together identify the handler, so Detach has to pass
    // the same pair. One list_ may serve several elements this way.
    page_.Find(id).attach_event_handler(&htmlayout::event_handler::element_proc, &list_, list_.subscribed_to);
  }
  void Detach(const char16_t* id) {
    page_.Find(id).detach_event_handler(&htmlayout::event_handler::element_proc, &list_);
  }
  void Elapse(uint64_t milliseconds) {
    // The clock moves first, because the dispatch that follows delivers what is due at the new
    // time.
    page_.Clock().Advance(milliseconds);
    win32::testing::DispatchPending();
  }
  Ids RowIds() const {
    Ids ids;
    const element nest = page_.Find(u"files_nest");
    for (UINT k = 0; k < nest.children_count(); ++k) {
      const char16_t* id = nest.child(k).get_attribute("id");
      // A row without an id becomes a visible entry, so that it fails the comparison instead of
      // building a string from null.
      ids.push_back(id != nullptr ? id : u"(none)");
    }
    return ids;
  }
  size_t Polls() const {
    const std::string journal = engine_.Journal();
    size_t count = 0;
    // The argument 3 is part of the searched text, so calls with another argument are not counted.
    // Each search starts one character after the last hit.
    for (size_t at = journal.find("Firewall::GetBlockedApplications(3)"); at != std::string::npos;
         at = journal.find("Firewall::GetBlockedApplications(3)", at + 1)) {
      ++count;
    }
    return count;
  }
  // Marks the shown rows: a rebuild makes new ones without the mark.
  void MarkRows() {
    element nest = page_.Find(u"files_nest");
    for (UINT k = 0; k < nest.children_count(); ++k) {
      // The mark is an attribute with an empty value, so RowsMarked tests for its presence and not
      // for its text.
      nest.child(k).set_attribute("seen", u"");
    }
  }
  bool RowsMarked() const {
    const element nest = page_.Find(u"files_nest");
    // Looks at the first row alone. A list without rows reads as unmarked, the same as a rebuilt
    // one.
    return nest.children_count() > 0 && nest.child(0).get_attribute("seen") != nullptr;
  }

  // The order matters: engine_ takes its folder from page_ and list_ takes app_, and destruction
  // in reverse ends the list before what it uses.
  FirewallFieldPage page_{kPage};
  ConnectionsEngine engine_{page_.ProgramFolder()};
  apptest::ContextApp app_;
  ZmBehav_FW_BlockedAppList list_{app_};
};

TEST_F(ZmBehav_FW_BlockedAppListTest, ShowsTheBlockedOrElseTheAllowedApplications) {
  struct Case {
    const char* label;
    std::string blocked;
    std::string allowed;
    const char16_t* word;
    const char16_t* hidden;
    Ids rows;
  };
  // In the hidden column u"(none)" means that the label has no such attribute, u"" that it has one
  // without a value. An empty blocked list and a null one both lead to the allowed applications.
  // With neither list the word is still "allowed", but the label is hidden.
  const Case cases[] = {{"blocked",
                         ListOf({kFirstEntry, kSecondEntry}),
                         ListOf({kAllowedEntry}),
                         u"blocked",
                         u"(none)",
                         {kFirst, kSecond}},
                        {"none blocked", "[]", ListOf({kAllowedEntry}), u"allowed", u"(none)", {kAllowed}},
                        {"no blocked list", "null", ListOf({kAllowedEntry}), u"allowed", u"(none)", {kAllowed}},
                        {"neither", "[]", "[]", u"allowed", u"", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Lists(c.blocked, c.allowed);
    // The same page serves all the cases, so the former case's rows are cleared and RowIds shows
    // what this attach made.
    page_.Find(u"files_nest").set_text(u"");
    Attach();
    EXPECT_EQ(page_.Attribute(u"fwlabel", "type"), c.word);
    EXPECT_EQ(page_.Attribute(u"fwlabel", "hidden"), c.hidden);
    EXPECT_EQ(RowIds(), c.rows);
    Detach(u"list");
  }
}

TEST_F(ZmBehav_FW_BlockedAppListTest, ARowShowsTheFileAndLinksToItsRules) {
  // Four entries give two rows: the second lacks a path and the third does not read, so kSecond,
  // fourth in the list, is row 1.
  Lists(ListOf({kFirstEntry, kPathless, kUnreadable, kSecondEntry}), "[]");
  Attach();
  EXPECT_EQ(RowIds(), (Ids{kFirst, kSecond})) << "no row without a path or for an entry that does not read";
  const element row = page_.Find(u"files_nest").child(0);
  EXPECT_EQ(row.get_attribute("hidden"), nullptr);
  EXPECT_EQ(std::u16string(row.find_first(u".file_icon").get_attribute("filename")), u"C:\\Bad\\bad.ico");
  EXPECT_EQ(row.find_first(u".file_name").text(), u"bad.exe");
  EXPECT_EQ(std::u16string(row.find_first(u".file_fwlink").get_attribute("zm_command")),
            u"show_fw_app_rules:" + std::u16string(kFirst));
  // A path without a folder is shown whole.
  EXPECT_EQ(page_.Find(u"files_nest").child(1).find_first(u".file_name").text(), u"torrent.exe");
  // The attach made poll 1 and one interval makes poll 2. Marked rows after it prove that the
  // comparison took the same four entries as unchanged, although two rows stand for them.
  MarkRows();
  Elapse(ZmBehav_FW_BlockedAppList::kPollMilliseconds);
  EXPECT_EQ(Polls(), 2u);
  EXPECT_TRUE(RowsMarked()) << "the entries without rows keep their places: nothing changed";
}

TEST_F(ZmBehav_FW_BlockedAppListTest, EveryTwentySecondsAPollRebuildsOnlyAChangedList) {
  struct Step {
    const char* label;
    std::string blocked;
    bool rebuilt;
    Ids rows;
  };
  // The steps build on each other: a step is compared with the list the step before it left. A
  // changed order counts as a change, and the last step empties the blocked list, so kAllowed, set
  // before the loop, comes up.
  const Step steps[] = {
      {"same applications, same order", ListOf({kFirstEntry, kSecondEntry}), false, {kFirst, kSecond}},
      {"reordered", ListOf({kSecondEntry, kFirstEntry}), true, {kSecond, kFirst}},
      {"one more", ListOf({kSecondEntry, kFirstEntry, kAllowedEntry}), true, {kSecond, kFirst, kAllowed}},
      {"none blocked: the allowed ones", "[]", true, {kAllowed}}};
  Lists(ListOf({kFirstEntry, kSecondEntry}), ListOf({kAllowedEntry}));
  Attach();
  EXPECT_EQ(Polls(), 1u);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    ASSERT_EQ(engine_.ChangeApplicationLists("SetBlockedApplications", step.blocked), 0u);
    // Marked after the engine's list changed but before the poll, so the mark can be lost to this
    // step's poll alone.
    MarkRows();
    const size_t before = Polls();
    // One millisecond short of the interval makes no poll, and the next millisecond completes it.
    // This pins the interval exactly and shows that it starts anew after each poll.
    Elapse(ZmBehav_FW_BlockedAppList::kPollMilliseconds - 1);
    EXPECT_EQ(Polls(), before);
    Elapse(1);
    EXPECT_EQ(Polls(), before + 1);
    EXPECT_EQ(RowsMarked(), !step.rebuilt);
    EXPECT_EQ(RowIds(), step.rows);
  }
  EXPECT_EQ(page_.Attribute(u"fwlabel", "type"), u"allowed");
}

TEST_F(ZmBehav_FW_BlockedAppListTest, TwoListsPollOnTheirOwnAndADetachedListStops) {
  Lists(ListOf({kFirstEntry}), "[]");
  // The same list_ object goes on two elements and makes one poll for each at once, hence 2. With
  // other_list detached an interval adds one poll, not two.
  Attach(u"list");
  Attach(u"other_list");
  EXPECT_EQ(Polls(), 2u);
  Detach(u"other_list");
  Elapse(ZmBehav_FW_BlockedAppList::kPollMilliseconds);
  EXPECT_EQ(Polls(), 3u) << "the remaining list polls on";
  Elapse(ZmBehav_FW_BlockedAppList::kPollMilliseconds);
  EXPECT_EQ(Polls(), 4u);
  Detach(u"list");
  // Three intervals give a timer left behind by either element time to show up in the count.
  Elapse(3 * ZmBehav_FW_BlockedAppList::kPollMilliseconds);
  EXPECT_EQ(Polls(), 4u) << "a detached list's timer does nothing";
}

TEST_F(ZmBehav_FW_BlockedAppListTest, WithoutTheFirewallNothingIsShown) {
  // Cleared before the attach. The label then keeps the type "none" that the page gives it.
  app_.firewall = nullptr;
  Attach();
  EXPECT_EQ(page_.Attribute(u"fwlabel", "type"), u"none");
  EXPECT_EQ(RowIds(), Ids{});
}

}  // namespace
