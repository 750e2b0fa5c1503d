// The sandboxed-process list in its tree-list view over the simulated engine's sandbox, on the manual clock: the
// tree it builds, what a refresh keeps, the window titles, the end button and the real programs the sandbox runs.

#include "sandbox/Snx_ProcTreeList.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "behaviors/treelist/ZmTreeListview.h"
#include "crt/Clock.h"
#include "crt/Format.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "sandbox/Snx_ProcTreeListItem.h"
#include "win32/Display.h"
#include "win32/WindowProcesses.h"
#include "win32/testing/MessagePump.h"

namespace {

namespace fs = std::filesystem;
using snx_process_list::Snx_ProcTreeList;
using snx_process_list::SnxListButton;

constexpr UINT kViewId = 1118;
constexpr int kTreeId = 1119;

// Holds a simulated engine, a parent page and the list view. A test usually stores processes as
// text, calls Open once and then uses Tick to let the list notice changes. Helpers that go through
// List need Open first, since the view is null until then.
class ProcTreeListTest : public ::testing::Test {
 protected:
  ProcTreeListTest() {
    app_.core = &engine_.Core();
    Set(u"enginesim/State/SandboxLoaded", u"1");
    page_.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 0, 0, 800, 400, nullptr, nullptr);
  }
  ~ProcTreeListTest() override {
    // Attributions name windows by handle, so they go before the windows do. The view is destroyed
    // before its parent page, and messages still queued are dropped so that they cannot reach the
    // next test.
    attributions_.clear();
    windows_.clear();
    if (view_ != nullptr && view_->m_hWnd != nullptr) {
      view_->DestroyWindow();
    }
    page_.DestroyWindow();
    win32::testing::DiscardPending();
  }

  // The assertion ends only this helper, not the test that called it; the failure is still
  // recorded.
  void Set(std::u16string_view path, std::u16string_view value) const {
    ASSERT_EQ(engine_.Core().SetPropertyString((u"zemrocfg://" + std::u16string(path)).c_str(),
                                               std::u16string(value).c_str()),
              0u);
  }
  // "|"-separated "<id>:<path>" or "<id>/<parent id>:<path>".
  void StoreProcesses(std::u16string_view processes) const {
    Set(u"enginesim/SandboxConfig/SandboxedProcesses", processes);
  }
  Snx_ProcTreeList& Open() {
    view_ = new ZmTreeListview(new Snx_ProcTreeList(app_), kTreeId);
    EXPECT_TRUE(view_->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 300), &page_, kViewId));
    return List();
  }
  Snx_ProcTreeList& List() const { return *static_cast<Snx_ProcTreeList*>(view_->treeList); }
  // One refresh of the list's timer.
  void Tick() {
    // Advancing the manual clock only makes the timer due; the refresh runs when the pending
    // messages are dispatched.
    clock_.Advance(Snx_ProcTreeList::kRefreshInterval);
    win32::testing::DispatchPending();
  }

  std::u16string Pid(HTREEITEM item) const { return List().GetRow(item)->GetText(1); }
  // The rows by process id, each row's children in parentheses after it.
  std::u16string Tree(HTREEITEM first) const {
    // Siblings are separated by spaces and children follow recursively: roots 1 and 3 with 2 under
    // 1 give "1(2) 3".
    std::u16string text;
    for (HTREEITEM item = first; item != nullptr; item = List().GetNextSiblingItem(item)) {
      text += (text.empty() ? u"" : u" ") + Pid(item);
      if (const HTREEITEM child = List().GetChildItem(item)) {
        text += u"(" + Tree(child) + u")";
      }
    }
    return text;
  }
  std::u16string Tree() const { return Tree(List().GetRootItem()); }
  HTREEITEM Row(const std::u16string& pid) const { return List().FindItemByPid(pid, nullptr); }
  std::u16string SelectedPid() const {
    const HTREEITEM selected = List().GetSelectedItem();
    return selected != nullptr ? Pid(selected) : u"(none)";
  }
  bool ButtonShown() const { return List().EndButton()->IsWindowVisible() != FALSE; }
  CRect ButtonRect() const {
    CRect rect;
    // The window rectangle is in screen coordinates and is converted to the list's own, so it can
    // be compared with row rectangles and column widths.
    List().EndButton()->GetWindowRect(&rect);
    List().ScreenToClient(&rect);
    return rect;
  }
  size_t Calls(const std::string& call) const {
    // The added line break lets the journal's first line match too, so only calls at the start of
    // a line count. The text is a prefix: ending it at the parenthesis matches any arguments,
    // while adding "-> 0" also fixes the result.
    const std::string journal = "\n" + engine_.Journal();
    size_t count = 0;
    for (size_t at = journal.find("\n" + call); at != std::string::npos; at = journal.find("\n" + call, at + 1)) {
      ++count;
    }
    return count;
  }
  void ClickEndButton() {
    // Sends the list the same WM_COMMAND that a button sends its parent when clicked, without
    // needing pointer input.
    List().SendMessage(WM_COMMAND, MAKEWPARAM(Snx_ProcTreeList::kEndButtonId, BN_CLICKED),
                       reinterpret_cast<LPARAM>(List().EndButton()->m_hWnd));
    win32::testing::DispatchPending();
  }
  // A top-level window of the title, shown unless told, attributed to the process.
  CWnd& Window(const char16_t* title, DWORD processId, DWORD exStyle = 0, DWORD style = WS_POPUP | WS_VISIBLE) {
    // The vector holds pointers, so the returned reference stays valid when later windows make it
    // grow.
    windows_.emplace_back(std::make_unique<CWnd>());
    windows_.back()->CreateEx(exStyle, nullptr, title, style, 0, 0, 50, 50, nullptr, nullptr);
    attributions_.emplace_back(std::make_unique<win32::ScopedWindowProcess>(windows_.back()->m_hWnd, processId));
    return *windows_.back();
  }

  // Whichever of the two windows the walk of the top-level windows meets first.
  static HWND FirstInWalk(HWND one, HWND other) {
    struct Walk {
      HWND one;
      HWND other;
      HWND met = nullptr;
    } walk{one, other};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& state = *reinterpret_cast<Walk*>(data);
          if (window != state.one && window != state.other) {
            // TRUE continues the walk and FALSE ends it, so the first match is kept. If neither
            // window is met, the result stays null.
            return TRUE;
          }
          state.met = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.met;
  }

  // The order of these members matters: the scoped clock refers to the clock, and the engine is
  // built from the prefix's folder. All of them outlive the windows, which the destructor's body
  // destroys.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  win32::ScopedDisplay display_{win32::Display{}};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  CWnd page_;
  ZmTreeListview* view_ = nullptr;
  std::vector<std::unique_ptr<CWnd>> windows_;
  std::vector<std::unique_ptr<win32::ScopedWindowProcess>> attributions_;
};

struct TreeCase {
  const char* name;
  const char16_t* processes;
  const char16_t* tree;
};

TEST_F(ProcTreeListTest, EachProcessSitsOnceUnderTheProcessThatStartedItWhenThatOneIsListed) {
  // In "2/1" process 2 names 1 as its parent. Where 1 and 2 name each other, both parents are
  // listed, so neither is a root and only 3 appears. In the double listing, 1 is already in the
  // tree when it turns up again below 2, so the second entry is left out.
  const TreeCase cases[] = {
      {"a child whose parent is not listed sits at the root", u"7/99:C:\\a.exe", u"7"},
      {"a child of a listed parent only under it", u"1:C:\\a.exe|2/1:C:\\b.exe|3/2:C:\\c.exe", u"1(2(3))"},
      {"siblings in the order of their paths", u"5:C:\\z.exe|6:C:\\a.exe", u"6 5"},
      {"two processes naming each other are not shown", u"1/2:C:\\a.exe|2/1:C:\\b.exe|3:C:\\c.exe", u"3"},
      {"a process naming itself is not shown", u"1/1:C:\\a.exe|3:C:\\c.exe", u"3"},
      {"a process listed twice is inserted once", u"1:C:\\a.exe|2/1:C:\\b.exe|1/2:C:\\c.exe", u"1(2)"},
      {"nothing runs", u"", u""},
  };
  Snx_ProcTreeList& list = Open();
  // One list serves all cases, so each tick must also replace the tree of the case before. The
  // last case is empty, which is what the checks after the loop rely on.
  for (const TreeCase& row : cases) {
    StoreProcesses(row.processes);
    Tick();
    EXPECT_EQ(Tree(), row.tree) << row.name;
  }
  EXPECT_FALSE(ButtonShown()) << "no process";
  EXPECT_TRUE(list.Processes().empty());
}

TEST_F(ProcTreeListTest, ARowShowsThePathThePidAndTheTitleWithTheShellsIconOfTheProgram) {
  StoreProcesses(u"4242:C:\\Program Files\\Editor\\editor.exe");
  // The window exists before the view opens, so the first fill already finds its title.
  Window(u"Notes - Editor", 4242);
  Open();
  const auto* row = dynamic_cast<const snx_process_list::Snx_ProcTreeListItem*>(List().GetRow(Row(u"4242")));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::u16string(row->GetText(0)), u"C:\\Program Files\\Editor\\editor.exe");
  EXPECT_EQ(std::u16string(row->GetText(2)), u"Notes - Editor");
  // Column 3 gives an empty string although the header has only three columns; from index 4 on the
  // text is null, so callers must not build a string from it unchecked.
  EXPECT_EQ(std::u16string(row->GetText(3)), u"");
  EXPECT_EQ(row->GetText(4), nullptr);
  EXPECT_NE(row->imageList, nullptr);
  EXPECT_EQ(List().Header().columnCount, 3);
  EXPECT_EQ(List().Header().GetColumnWidth(0), 290);
  EXPECT_EQ(List().Header().GetColumnWidth(2), 150);
}

TEST_F(ProcTreeListTest, TheColumnsStartAtTheirDefaultWidthsWithoutAskingForASavedLayout) {
  StoreProcesses(u"4242:C:\\Program Files\\Editor\\editor.exe");
  Open();
  EXPECT_TRUE(app_.Calls(u"LoadUiValue").empty());
  EXPECT_EQ(List().Header().GetColumnWidth(0), 290);
}

TEST_F(ProcTreeListTest, TheTitleIsThatOfTheFirstShownTitledTopLevelWindowOfTheProcess) {
  // Belongs to process 1 and serves only as an owner. The next four windows belong to process 7
  // and each miss one condition: one is a tool window, one is hidden, one has no title and one is
  // owned.
  CWnd& owner = Window(u"Owner", 1);
  Window(u"Tool", 7, WS_EX_TOOLWINDOW);
  Window(u"Hidden", 7, 0, WS_POPUP);
  Window(u"", 7);
  windows_.emplace_back(std::make_unique<CWnd>());
  windows_.back()->CreateEx(0, nullptr, u"Owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner.m_hWnd, nullptr);
  attributions_.emplace_back(std::make_unique<win32::ScopedWindowProcess>(windows_.back()->m_hWnd, 7));
  const HWND first = Window(u"First", 7).m_hWnd;
  const HWND second = Window(u"Second", 7).m_hWnd;
  StoreProcesses(u"7:C:\\a.exe");
  Open();
  // Both windows qualify, so the expected title comes from the actual walk order and not from the
  // order of creation.
  EXPECT_EQ(std::u16string(List().GetRow(Row(u"7"))->GetText(2)),
            FirstInWalk(first, second) == first ? u"First" : u"Second");
}

TEST_F(ProcTreeListTest, AnUnchangedListRebuildsNothingAndAChangedTitleKeepsTheSelectedProcess) {
  StoreProcesses(u"1:C:\\a.exe|2:C:\\b.exe");
  Open();
  EXPECT_EQ(SelectedPid(), u"1") << "the first root row when none was selected";
  List().SelectItem(Row(u"2"));
  // Comparing the item handle detects a rebuild that would put an equal row in place of the old
  // one. After a real change the rows are looked up again by process id.
  const HTREEITEM before = Row(u"2");
  Tick();
  EXPECT_EQ(Row(u"2"), before) << "nothing changed: the rows stay";
  CWnd& window = Window(u"Inbox", 2);
  // The stored processes are the same as before; the new window title alone must make the list
  // update.
  Tick();
  EXPECT_EQ(std::u16string(List().GetRow(Row(u"2"))->GetText(2)), u"Inbox");
  EXPECT_EQ(SelectedPid(), u"2");
  window.SetWindowText(u"Inbox (1)");
  Tick();
  EXPECT_EQ(std::u16string(List().GetRow(Row(u"2"))->GetText(2)), u"Inbox (1)");
  EXPECT_EQ(SelectedPid(), u"2");
}

TEST_F(ProcTreeListTest, WhenTheSelectedProcessEndedNoRowIsSelected) {
  StoreProcesses(u"1:C:\\a.exe|2:C:\\b.exe");
  Open();
  List().SelectItem(Row(u"2"));
  StoreProcesses(u"1:C:\\a.exe");
  Tick();
  EXPECT_EQ(Tree(), u"1");
  // Losing the selected process does not move the selection to another row, unlike the first fill,
  // which selects the first root.
  EXPECT_EQ(SelectedPid(), u"(none)");
  EXPECT_FALSE(ButtonShown());
}

TEST_F(ProcTreeListTest, ACollapsedParentStaysCollapsedAcrossRebuildsUntilItIsExpandedAgain) {
  StoreProcesses(u"1:C:\\a.exe|2/1:C:\\b.exe");
  Snx_ProcTreeList& list = Open();
  // Looks the row up on each call, because a rebuild may have replaced the item.
  const auto expanded = [&] { return (list.GetItemState(Row(u"1"), TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
  EXPECT_TRUE(expanded());
  list.Expand(Row(u"1"), TVE_COLLAPSE);
  // The toggle is reported by hand after Expand, and this is where the test expects the collapsed
  // state to be recorded by process id, which is what carries it across a rebuild.
  list.OnItemToggled(Row(u"1"));
  EXPECT_EQ(list.CollapsedPids().at(u"1"), true);
  StoreProcesses(u"1:C:\\a.exe|2/1:C:\\b.exe|3:C:\\c.exe");
  Tick();
  EXPECT_EQ(Tree(), u"1(2) 3");
  EXPECT_FALSE(expanded());
  list.Expand(Row(u"1"), TVE_EXPAND);
  list.OnItemToggled(Row(u"1"));
  // A row counts as expanded in two ways: process 1 has lost its entry, while 3 has one that is
  // false. Code reading the map must accept both.
  EXPECT_FALSE(list.CollapsedPids().contains(u"1"));
  EXPECT_EQ(list.CollapsedPids().at(u"3"), false) << "every process seen has its entry";
}

TEST_F(ProcTreeListTest, AConfigurationThatCannotBeOpenedIsTriedAgainAtTheNextTick) {
  Snx_ProcTreeList& list = Open();
  StoreProcesses(u"1:C:\\a.exe");
  // The view was opened before any process was stored, so its first fill was empty. The failure
  // hits the next refresh before it asks for the processes, hence the count of one below.
  engine_.InjectFailure("OpenSandboxConfig", 5);
  Tick();
  EXPECT_EQ(Tree(), u"");
  EXPECT_EQ(Calls("GetSandboxedProcesses("), 1u) << "only the view's first fill";
  Tick();
  EXPECT_EQ(Tree(), u"1");
  EXPECT_EQ(list.Processes().size(), 1u);
}

TEST_F(ProcTreeListTest, TheEndButtonSitsAtTheEndOfTheColumnsAsHighAsTheSelectedRowAndScalesWithTheScreen) {
  // Replaces the fixture's display for this test and is set before the view is created. 144 dpi is
  // 1.5 times 96, so the 150 wide button and the 36 high row correspond to 100 and 24 unscaled.
  const win32::ScopedDisplay display{win32::Display{.dpi = 144}};
  StoreProcesses(u"1:C:\\a.exe|2:C:\\b.exe");
  Snx_ProcTreeList& list = Open();
  list.SelectItem(Row(u"2"));
  CRect row;
  list.GetItemRect(Row(u"2"), &row, FALSE);
  EXPECT_TRUE(ButtonShown());
  EXPECT_EQ(ButtonRect(), CRect(list.Header().totalWidth, row.top, list.Header().totalWidth + 150, row.bottom));
  EXPECT_EQ(row.Height(), 36);

  // Widening the first column changes the header's total width, and the button's left edge has to
  // follow it.
  HDITEMW wider{.mask = HDI_WIDTH, .cxy = 320};
  list.Header().SetItem(0, &wider);
  win32::testing::DispatchPending();
  EXPECT_EQ(ButtonRect().left, list.Header().totalWidth) << "a resized column moves it";
}

TEST_F(ProcTreeListTest, TheEndButtonIsOwnerDrawnAndHotWhileThePointerIsOverItUnlessAMouseButtonWasHeldFirst) {
  StoreProcesses(u"1:C:\\a.exe");
  Open();
  SnxListButton& button = *List().EndButton();
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  const LPARAM inside = MAKELPARAM(5, 5);
  // The messages go straight to the button, so the held mouse button is given only by the
  // MK_LBUTTON flag. The same position without the flag then makes the button hot.
  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, inside);
  EXPECT_FALSE(button.IsHot()) << "pressed elsewhere and dragged in";
  button.SendMessage(WM_MOUSEMOVE, 0, inside);
  EXPECT_TRUE(button.IsHot());
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 5));
  EXPECT_FALSE(button.IsHot()) << "over another window";
  // Hot again first, so that the leave message has a state to clear.
  button.SendMessage(WM_MOUSEMOVE, 0, inside);
  button.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(button.IsHot());
}

TEST_F(ProcTreeListTest, TheEndButtonEndsTheSelectedProcessAndHides) {
  StoreProcesses(u"1:C:\\a.exe|2:C:\\b.exe");
  Open();
  List().SelectItem(Row(u"2"));
  ASSERT_TRUE(ButtonShown());
  ClickEndButton();
  EXPECT_EQ(Calls("TerminateSandboxedProcess(2) -> 0"), 1u);
  // The button hides at once, before any refresh; the ended process leaves the tree only with the
  // next tick.
  EXPECT_FALSE(ButtonShown());
  Tick();
  EXPECT_EQ(Tree(), u"1");
}

TEST_F(ProcTreeListTest, ARowReadingAsProcessZeroOnlyHidesTheButton) {
  // Parent 9 is not listed, so the row is a root and gets selected when the view opens, which
  // shows the button.
  StoreProcesses(u"0/9:C:\\a.exe");
  Open();
  ASSERT_TRUE(ButtonShown());
  ClickEndButton();
  EXPECT_EQ(Calls("TerminateSandboxedProcess("), 0u);
  EXPECT_FALSE(ButtonShown());
}

TEST_F(ProcTreeListTest, AProgramTheSandboxStartedIsListedWhileItRunsAndReallyEndsFromTheButton) {
  const fs::path program = prefix_.Root() / "drive_c" / "sleeper.exe";
  // With exec the sleep takes over the shell's process, so the id that was started is the program
  // itself and ending it leaves no child running.
  std::ofstream(program) << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(program, fs::perms::owner_all);
  int32_t started = 0;
  ASSERT_EQ(engine_.Core().RunSandboxed(0, u"C:\\sleeper.exe", 1, &started), 0u);
  const std::u16string pid = crt::FormatW(u"%d", started);
  Snx_ProcTreeList& list = Open();
  ASSERT_NE(Row(pid), nullptr);
  EXPECT_EQ(std::u16string(list.GetRow(Row(pid))->GetText(0)), u"C:\\sleeper.exe");
  list.SelectItem(Row(pid));
  ClickEndButton();
  // The engine's own thread reaps the program: it is gone once no signal can reach it.
  while (::kill(static_cast<pid_t>(started), 0) == 0) {
    std::this_thread::yield();
  }
  Tick();
  EXPECT_EQ(Tree(), u"");
  // Error 87 is ERROR_INVALID_PARAMETER, the engine's answer for an id it does not list.
  EXPECT_EQ(engine_.Core().TerminateSandboxedProcess(started), 87u) << "it is no longer listed";
}

}  // namespace
