/*
 * Checks a list of excluded files that gives out only entries which were added or changed, marks
 * paths that do not exist, and withdraws an exclusion from the engine when its stored row is
 * edited or deleted. Load hands stored paths in through the write event; typing or deleting then
 * changes rows as a user would. ReadOut and GetValue collect what the list would save. Calls to
 * the engine are seen only in the journal, which the tests search by text. A file has to be made
 * before its path is loaded or typed, or the row counts as missing.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListFileExclusions.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "ListPage.h"
#include "crt/Utf.h"
#include "hlengine/testing/TestInput.h"
#include "settings/interfaces/ZmCfg_ListView.h"

namespace {

using htmlayout::dom::element;
using Values = ZmBehav_PropertyList::Values;

// The constructor makes these three files, so loading them shows no warning. They take rows 2 to
// 4, which puts the new row at 5.
const Values kStored = {u"C:\\Data\\one.txt", u"C:\\Data\\two.txt", u"C:\\Data\\three.txt"};

class ZmBehav_PropertyListFileExclusionsTest : public adaptertest::AdapterTest {
 protected:
  ZmBehav_PropertyListFileExclusionsTest() {
    for (const std::u16string& path : kStored) {
      MakeFile(path);
    }
    window_ = std::make_unique<hlengine::testing::EngineWindow>();
    window_->Load(listtest::FixtureHtml("exclusions.htm"));
    List().attach_event_handler(&htmlayout::event_handler::element_proc, &list_, ZmBehav_PropertyList::kListEvents);
  }

  static void MakeFile(const std::u16string& path) {
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(path, host), 0u);
    // An output stream creates a file but not its folder. The stream is a temporary, so the file
    // is written and closed when the function returns.
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host) << "data";
  }
  element List() const { return Find(u"list"); }
  element Row(UINT index) const { return Find(u"table").child(index); }
  UINT RowCount() const { return Find(u"table").children_count(); }
  element Path(UINT row) const { return Row(row).find_first(u".path"); }
  // The warning element is part of each row; only its hidden attribute changes.
  bool WarningShown(UINT row) const { return Row(row).find_first(u".hash_warning").get_attribute("hidden") == nullptr; }

  // The adapter hands the stored entries over, as when the page is shown.
  void Load(const Values& entries) {
    // The handler receives the bare address of a vector it may change. The copy keeps the shared
    // kStored as it is for later tests.
    Values copy = entries;
    List().send_event(kListWriteCells, reinterpret_cast<UINT_PTR>(&copy));
  }
  // The adapter reads the entries, as when the page is confirmed.
  Values ReadOut() {
    Values entries;
    List().send_event(kListReadCells, reinterpret_cast<UINT_PTR>(&entries));
    return entries;
  }
  std::u16string GetValue() {
    VALUE_PARAMS params;
    params.methodID = GET_VALUE;
    EXPECT_TRUE(List().call_behavior_method(&params));
    const json::value answer = json::value::from(params.val);
    // The answer has to be taken out of params.val before this call releases it.
    ValueClear(&params.val);
    return answer.get_string();
  }
  // Keystrokes go to the window, which passes them to the focused element, so the focus must be
  // set first.
  void Type(UINT row, std::u16string_view text) {
    hlengine::testing::Focus(Path(row));
    hlengine::testing::TypeText(window_->Hwnd(), text);
  }
  // Types at the end of the row's text.
  void AppendTyped(UINT row, std::u16string_view text) {
    hlengine::testing::Focus(Path(row));
    TEXT_EDIT_SELECTION_PARAMS caret;
    caret.methodID = TEXT_EDIT_SET_SELECTION;
    // Equal start and end give a caret instead of a selection, so typing replaces nothing. The
    // largest int lies beyond the text and stands for its end.
    caret.selection_start = 0x7FFFFFFF;
    caret.selection_end = 0x7FFFFFFF;
    Path(row).call_behavior_method(&caret);
    hlengine::testing::TypeText(window_->Hwnd(), text);
  }
  // Types into the list's new row; answers the row's index.
  UINT TypeNewEntry(std::u16string_view text) {
    // After Load the last row is still empty and is used as it is. A second entry finds that row
    // filled and needs another one appended.
    if (!ZmBehav_PropertyList::GetCellValue(Path(RowCount() - 1)).empty()) {
      list_.AppendNewRow(List());
    }
    const UINT row = RowCount() - 1;
    Type(row, text);
    return row;
  }
  void DeleteRow(UINT row) {
    // Deleting works on the checked rows, so the row is checked first, as a user would select it.
    Row(row).set_state(STATE_CHECKED, 0, false);
    list_.DeleteCheckedRows(List());
  }
  // The text searched for includes the arguments after the path. That keeps a search for two.txt
  // from also counting a call for two.txt2.
  size_t Withdrawals(std::u16string_view path) const {
    const std::string call =
        "UpdateHashExclusion(zemrocfg://exclusions/Global/ExcludeHashes, " + crt::Utf16ToUtf8(path) + ", 0, 1)";
    const std::string journal = Journal();
    size_t count = 0;
    for (size_t at = journal.find(call); at != std::string::npos; at = journal.find(call, at + 1)) {
      ++count;
    }
    return count;
  }
  // Counts the calls for any path and with any arguments, which lets a test show that no call came
  // besides the expected one.
  size_t AllWithdrawals() const {
    const std::string journal = Journal();
    size_t count = 0;
    for (size_t at = journal.find("UpdateHashExclusion("); at != std::string::npos;
         at = journal.find("UpdateHashExclusion(", at + 1)) {
      ++count;
    }
    return count;
  }

  ZmBehav_PropertyListFileExclusions list_{*app_};
};

TEST_F(ZmBehav_PropertyListFileExclusionsTest, StoredPathsAreShownButNotReadOutAgain) {
  Load(kStored);
  // Header and template, the three stored paths, and the new row.
  ASSERT_EQ(RowCount(), 2u + 3u + 1u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(ZmBehav_PropertyList::GetCellValue(Path(2 + i)), kStored[i]);
    EXPECT_FALSE(WarningShown(2 + i));
    EXPECT_EQ(Path(2 + i).parent().get_attribute("empty"), nullptr);
  }
  // The engine already holds these exclusions, so an unchanged row has nothing to save, in the
  // list form as in the text form.
  EXPECT_TRUE(ReadOut().empty());
  EXPECT_EQ(GetValue(), u"");
  EXPECT_EQ(Journal().find("UpdateHashExclusion"), std::string::npos);
}

TEST_F(ZmBehav_PropertyListFileExclusionsTest, AStoredPathThatIsGoneShowsItsWarning) {
  Load({u"C:\\Data\\one.txt", u"C:\\Gone\\file.txt"});
  EXPECT_FALSE(WarningShown(2));
  EXPECT_TRUE(WarningShown(3));
}

TEST_F(ZmBehav_PropertyListFileExclusionsTest, ANewRowIsReadOutOnlyWhenItsPathExists) {
  Load(kStored);
  const UINT added = RowCount() - 1;
  // An untouched new row starts out invalid, which keeps it from being read out before it has a
  // path that exists.
  EXPECT_NE(Row(added).get_attribute("invalid"), nullptr);
  Type(added, u"C:\\Missing.txt");
  EXPECT_TRUE(WarningShown(added));
  EXPECT_TRUE(ReadOut().empty());

  MakeFile(u"C:\\Data\\four.txt");
  // Loading again removes the row with the missing path, so only the row typed next can appear in
  // the result.
  Load(kStored);
  EXPECT_FALSE(WarningShown(TypeNewEntry(u"C:\\Data\\four.txt")));
  EXPECT_EQ(ReadOut(), Values{u"C:\\Data\\four.txt"});
  // Nothing was stored for a new row, so nothing is withdrawn.
  EXPECT_EQ(AllWithdrawals(), 0u);
}

// The path to withdraw is the one that was stored, not the text in the editor, which has changed
// by the time the list is told. Later keystrokes in that row must not repeat the call.
TEST_F(ZmBehav_PropertyListFileExclusionsTest, TheFirstKeystrokeInAStoredRowWithdrawsTheStoredPathOnce) {
  Load(kStored);
  Type(3, u"x");
  // The editor already holds the changed text; the engine must drop the exclusion it holds.
  EXPECT_EQ(Withdrawals(u"C:\\Data\\two.txt"), 1u) << Journal();
  Type(3, u"yz");
  EXPECT_EQ(AllWithdrawals(), 1u) << Journal();
  EXPECT_TRUE(WarningShown(3));
}

// Reading a changed row out makes its current path the stored one. Typing 2 withdraws two.txt;
// after the read, typing 3 withdraws two.txt2.
TEST_F(ZmBehav_PropertyListFileExclusionsTest, AChangedRowReadOutIsWithdrawnUnderItsNewPathOnItsNextChange) {
  // Without this file the changed path would not exist and the row would not be read out.
  MakeFile(u"C:\\Data\\two.txt2");
  Load(kStored);
  AppendTyped(3, u"2");
  EXPECT_EQ(ReadOut(), Values{u"C:\\Data\\two.txt2"});
  AppendTyped(3, u"3");
  EXPECT_EQ(Withdrawals(u"C:\\Data\\two.txt2"), 1u) << Journal();
  EXPECT_EQ(Withdrawals(u"C:\\Data\\two.txt"), 1u) << Journal();
}

// A new row that was never read out has no exclusion in the engine, so deleting it calls nothing.
// Row 2 came from the stored entries and is withdrawn once.
TEST_F(ZmBehav_PropertyListFileExclusionsTest, DeletingAStoredRowWithdrawsItAndANewRowNot) {
  MakeFile(u"C:\\Data\\four.txt");
  Load(kStored);
  DeleteRow(TypeNewEntry(u"C:\\Data\\four.txt"));
  EXPECT_EQ(AllWithdrawals(), 0u) << Journal();
  DeleteRow(2);
  EXPECT_EQ(Withdrawals(u"C:\\Data\\one.txt"), 1u) << Journal();
  EXPECT_EQ(AllWithdrawals(), 1u) << Journal();
}

// The first read replaces the row's invalid mark with call_read_event. That attribute keeps the
// row in later reads, so confirming the page twice does not lose the entry.
TEST_F(ZmBehav_PropertyListFileExclusionsTest, ASecondReadOutStillHoldsTheRowsOfTheFirst) {
  MakeFile(u"C:\\Data\\four.txt");
  Load(kStored);
  ASSERT_EQ(TypeNewEntry(u"C:\\Data\\four.txt"), 5u);
  EXPECT_EQ(ReadOut(), Values{u"C:\\Data\\four.txt"});
  EXPECT_NE(Row(5).get_attribute("call_read_event"), nullptr);
  EXPECT_EQ(Row(5).get_attribute("invalid"), nullptr);
  EXPECT_EQ(ReadOut(), Values{u"C:\\Data\\four.txt"});
}

TEST_F(ZmBehav_PropertyListFileExclusionsTest, TheTextFormSeparatesPathsByTheCellDelimiter) {
  MakeFile(u"C:\\Data\\four.txt");
  MakeFile(u"C:\\Data\\five.txt");
  Load(kStored);
  TypeNewEntry(u"C:\\Data\\four.txt");
  TypeNewEntry(u"C:\\Data\\five.txt");
  // Both paths stand in rows of their own, yet a colon joins them, not the row delimiter. The
  // three stored paths are left out here too.
  EXPECT_EQ(GetValue(), u"C:\\Data\\four.txt:C:\\Data\\five.txt");
}

}  // namespace
