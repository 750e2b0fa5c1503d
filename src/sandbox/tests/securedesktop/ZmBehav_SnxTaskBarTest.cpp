// The safe-browsing desktop's taskbar behaviour on the program's taskbar page: which windows get items, how items
// follow their windows, the clicks, the item menu, the titles, the program starts, the start menu, "new" and the
// ways out of the desktop.

#include "sandbox/securedesktop/ZmBehav_SnxTaskBar.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SnxTaskbarFixture.h"
#include "comctl/CommDlg.h"
#include "crt/Utf.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "sandbox/securedesktop/LeaveSecureDesktop.h"
#include "sandbox/securedesktop/Secure_Desktop_Background_Dlg.h"
#include "sandbox/securedesktop/TaskbarApps.h"
#include "sandbox/securedesktop/TaskbarItems.h"
#include "sandbox/securedesktop/ZmDlg_SnxStartupMenu.h"
#include "win32/Messages.h"
#include "win32/UserDesktops.h"
#include "win32/Window.h"
#include "win32/WindowPlacement.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace snxtaskbartest {
namespace {

using htmlayout::dom::element;
using sandbox::ZmDlg_SnxStartupMenu;

// The pairs are chosen for matching by path: the two editors differ only in the case of one folder
// letter, while the two browsers and the two calculators share a file name but lie in different
// folders.
const Program kEditor{501, u"C:\\Tools\\editor.exe"};
const Program kEditorOtherCase{502, u"C:\\tools\\editor.exe"};
const Program kBrowserHere{503, u"C:\\Portable\\sdmoor\\SandmoorBrowser.exe"};
const Program kBrowserThere{504, u"D:\\Browsers\\SandmoorBrowser.exe"};
const Program kCalculator{505, u"C:\\Windows\\System32\\calc.exe"};
const Program kOtherCalculator{506, u"E:\\Apps\\calc.exe"};
const Program kViewer{507, u"C:\\Tools\\viewer.exe"};

// The constructor opens the taskbar, so each test starts with a loaded page. The tests drive the
// behaviour through three doors: Event for what happens to windows, Command for named page
// elements and DesktopCommand for command strings.
class SnxTaskBarTest : public SnxTaskbarTest {
 protected:
  SnxTaskBarTest() { OpenTaskbar(); }

  bool Command(const char16_t* name, HELEMENT target) { return behavior_->OnCommand(name, Root(), target); }
  // Puts the behaviour's prefix before the verb, so a test names only the last part;
  // "snx_turn_off" arrives as "behavior:ZmBehav_SnxTaskBar:snx_turn_off".
  bool DesktopCommand(const std::u16string& verb, HELEMENT source) {
    ZmHtm_Command command(u"behavior:ZmBehav_SnxTaskBar:" + verb, source);
    return behavior_->OnHtmCommand(command);
  }
  element Menu() const { return Root().find_first("#snx_taskbar_app_content"); }
  // The attribute counts by being there, whatever its value, so an empty one disables the entry
  // too.
  static bool Disabled(const element& entry) { return entry.get_attribute("disabled") != nullptr; }
};

// IsTaskbarCandidate answers 0 for a window that gets an item and a nonzero code for a refusal.
// The windows are prepared so that one run covers each code, 1 to 3, next to a single accepted
// window.
TEST_F(SnxTaskBarTest, OnlyOtherProgramsVisibleOwnerlessWindowsAreCandidates) {
  const HWND other = ProgramWindow(kEditor);
  const HWND hidden = ProgramWindow(kViewer);
  ShowWindow(hidden, SW_HIDE);
  const HWND tool = ProgramWindow(kViewer);
  // This replaces the whole extended style, so the tool window flag is the only one left on the
  // window.
  SetWindowLongW(tool, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  const HWND owned =
      CreateWindowExW(0, u"Static", u"owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, other, nullptr, nullptr, nullptr);
  windows_.push_back(owned);
  // Unlike the ProgramWindow ones, this window is created directly and so belongs to the test's
  // own process. It is visible and has no owner, which leaves the process as the ground for
  // refusing it.
  const HWND ownProcess = CreateWindowExW(0, u"Static", u"own", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                          nullptr, nullptr, nullptr);
  windows_.push_back(ownProcess);
  host_.tray = ProgramWindow(kViewer, u"tray");
  app_.mainWindow = ProgramWindow(kViewer, u"main");
  // The start menu's window has to exist before the table below takes its handle, and toggling is
  // what makes it.
  behavior_->ToggleStartMenu();
  ASSERT_NE(behavior_->StartMenu(), nullptr);

  struct Case {
    const char* name;
    HWND window;
    int expected;
  };
  const Case cases[] = {
      {"not a window", reinterpret_cast<HWND>(0x7777), 3},
      {"invisible", hidden, 3},
      {"the taskbar", taskbar_->BarWindow(), 2},
      {"the start menu", behavior_->StartMenu()->m_hWnd, 1},
      {"an owned window", owned, 1},
      {"the background", taskbar_->Background()->m_hWnd, 1},
      {"a tool window", tool, 3},
      {"the tray", host_.tray, 1},
      {"the main window", app_.mainWindow, 1},
      {"a window of this process", ownProcess, 1},
      {"another process's window", other, 0},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(behavior_->IsTaskbarCandidate(test.window, nullptr), test.expected) << test.name;
  }
  // The event does not pass the refusal code on: the hidden window gives 3 in the table above, yet
  // the event answers 1 for it, just as for the window of this process.
  EXPECT_EQ(Event(18, hidden), 1) << "ignored";
  EXPECT_EQ(Event(18, ownProcess), 1);
  EXPECT_FALSE(ItemOf(ownProcess).is_valid());
}

// Event 18 adds a window to its program's item and event 19 takes it out. The item keeps its
// windows in attributes, so the test follows app_hwnds, app_count and p through two additions and
// two removals.
TEST_F(SnxTaskBarTest, WindowsOfOneProgramShareAnItemThatStaysWhenTheyClose) {
  const HWND first = ProgramWindow(kEditor, u"first");
  const HWND second = ProgramWindow(kEditor, u"second");
  EXPECT_EQ(Event(18, first), 0);
  EXPECT_EQ(Event(18, second), 0);
  EXPECT_EQ(Event(18, second), 1396) << "listed already";
  const element item = ItemOf(first);
  ASSERT_TRUE(item.is_valid());
  EXPECT_EQ(ItemOf(second), item);
  // Handles are joined with semicolons in order of arrival, and p holds the latest one. After the
  // second window this reads "first;second", with a count of 2 and p on the second.
  EXPECT_EQ(Attribute(item, "app_hwnds"), Handle(first) + u";" + Handle(second));
  EXPECT_EQ(Attribute(item, "app_count"), u"2");
  EXPECT_EQ(Attribute(item, "p"), Handle(second));
  EXPECT_EQ(Attribute(item, "hidden"), u"<absent>");
  EXPECT_EQ(Attribute(item, "id"), u"<absent>");
  EXPECT_EQ(sandbox::GetItemPath(item), kEditor.path);

  EXPECT_EQ(Event(19, second), 0);
  // Taking the second window out must also move p back, since p still named that window.
  EXPECT_EQ(Attribute(item, "app_hwnds"), Handle(first));
  EXPECT_EQ(Attribute(item, "app_count"), u"1");
  EXPECT_EQ(Attribute(item, "p"), Handle(first)) << "a one-window click acts on a window that exists";
  EXPECT_EQ(Event(19, first), 0);
  EXPECT_EQ(Attribute(item, "app_count"), u"0");
  // With a count of 0 no window leads to the item any more, so it has to be looked up by its path.
  EXPECT_EQ(ItemByPath(kEditor.path), item) << "the item stays";
  EXPECT_EQ(Event(19, nullptr), 1396);
}

// Six windows from six different paths are added, and the comparison of items shows which rule
// joined them: the file name alone for browsers and calculators, the full path with its case for
// the editors.
TEST_F(SnxTaskBarTest, BrowsersAndCalculatorsAnywhereShareAnItemOtherProgramsOnlyByTheExactPath) {
  // The page has items of its own before any window arrives, so additions are counted from here.
  const size_t pinned = Items().size();
  const HWND browserHere = ProgramWindow(kBrowserHere);
  const HWND browserThere = ProgramWindow(kBrowserThere);
  const HWND calculator = ProgramWindow(kCalculator);
  const HWND otherCalculator = ProgramWindow(kOtherCalculator);
  const HWND editor = ProgramWindow(kEditor);
  const HWND editorOtherCase = ProgramWindow(kEditorOtherCase);
  for (const HWND window : {browserHere, browserThere, calculator, otherCalculator, editor, editorOtherCase}) {
    EXPECT_EQ(Event(18, window), 0);
  }
  EXPECT_EQ(ItemOf(browserHere), ItemByPath(kPinnedBrowser)) << "the pinned browser's item";
  EXPECT_EQ(ItemOf(browserThere), ItemOf(browserHere));
  EXPECT_EQ(ItemOf(otherCalculator), ItemOf(calculator));
  EXPECT_NE(ItemOf(editorOtherCase), ItemOf(editor));
  // The two editor paths make one new item each, which accounts for both additions. The browsers
  // and calculators therefore landed on items the page already had.
  EXPECT_EQ(Items().size(), pinned + 2);
}

// Event 20 moves the "current" mark and event 21 brings the "status" mark in line with the window.
// Both work on the item of the window they are given.
TEST_F(SnxTaskBarTest, TheActiveWindowsItemIsCurrentAndAMinimizedOneIsMarked) {
  const HWND editor = ProgramWindow(kEditor);
  const HWND viewer = ProgramWindow(kViewer);
  Event(18, editor);
  Event(18, viewer);
  EXPECT_EQ(Event(20, editor), 0);
  EXPECT_EQ(Attribute(ItemOf(editor), "current"), u"true");
  EXPECT_EQ(Event(20, viewer), 0);
  EXPECT_EQ(Attribute(ItemOf(viewer), "current"), u"true");
  // Activating the viewer has to clear the mark on the editor's item as well, or two items would
  // look active.
  EXPECT_EQ(Attribute(ItemOf(editor), "current"), u"<absent>");
  EXPECT_EQ(Event(20, nullptr), 1396);

  // Event 21 alone does not mark the item: the window's real state decides, so the same event
  // gives a different result once the window is minimised below.
  EXPECT_EQ(Event(21, viewer), 0);
  EXPECT_EQ(Attribute(ItemOf(viewer), "status"), u"<absent>") << "not minimised";
  ShowWindow(viewer, SW_MINIMIZE);
  EXPECT_EQ(Event(21, viewer), 0);
  EXPECT_EQ(Attribute(ItemOf(viewer), "status"), u"minimized");
  // The taskbar's own window has no item, which is answered with a code of its own, different from
  // the 1396 for a null window.
  EXPECT_EQ(Event(21, taskbar_->BarWindow()), 1155);
}

// What a click does depends on the item's state: a single current window is minimised, a minimised
// one is restored, one that is not current is raised, and with two windows a list opens instead.
TEST_F(SnxTaskBarTest, ClicksMinimizeRestoreRaiseOrListTheWindows) {
  const HWND editor = ProgramWindow(kEditor, u"Editor");
  Event(18, editor);
  // Without this activation the item would not be current, and the first click would raise the
  // window instead of minimising it.
  Event(20, editor);
  const element item = ItemOf(editor);
  ASSERT_TRUE(Command(u"taskbar_item", item));
  EXPECT_TRUE(IsIconic(editor));
  EXPECT_EQ(Attribute(item, "status"), u"minimized");
  ASSERT_TRUE(Command(u"taskbar_item", item));
  EXPECT_FALSE(IsIconic(editor));
  EXPECT_EQ(Attribute(item, "status"), u"<absent>");
  EXPECT_EQ(GetForegroundWindow(), editor);

  const HWND viewer = ProgramWindow(kViewer, u"Viewer");
  Event(18, viewer);
  // Moves the foreground away from the viewer first, so the check after the click can only pass if
  // the click brought the window forward.
  SetForegroundWindow(taskbar_->BarWindow());
  ASSERT_TRUE(Command(u"taskbar_item", ItemOf(viewer)));
  EXPECT_EQ(GetForegroundWindow(), viewer) << "not current: brought forward";
  EXPECT_FALSE(IsIconic(viewer));

  // The angle brackets in this title show whether the list takes titles as text; read as markup,
  // "<2>" would not come back from the entry unchanged.
  const HWND second = ProgramWindow(kEditor, u"Editor <2>");
  Event(18, second);
  ASSERT_TRUE(Command(u"taskbar_item", item));
  const element list = Root().find_first("#snx_taskbar_apps_list_menu");
  ASSERT_EQ(list.children_count(), 2U);
  const HWND expected[] = {editor, second};
  const char16_t* titles[] = {u"Editor", u"Editor <2>"};
  // Entries stand in the order in which the windows were added, and each carries its window's
  // handle in "hwnd", which tells the entries of one program apart.
  for (UINT index = 0; index < 2; ++index) {
    const element entry = list.child(index);
    EXPECT_EQ(entry.text(), titles[index]);
    EXPECT_EQ(Attribute(entry, "hwnd"), Handle(expected[index]));
    EXPECT_EQ(Attribute(entry, "name"), u"snx_taskbar_item_popup");
    EXPECT_EQ(Attribute(entry, "class"), u"with-context-menu");
  }
  EXPECT_TRUE(list.get_state(STATE_POPUP));

  // Minimising the second window first makes the choice visible twice: the entry has to restore it
  // and also bring it to the front.
  ShowWindow(second, SW_MINIMIZE);
  ASSERT_TRUE(Command(u"snx_taskbar_item_popup", list.child(1)));
  EXPECT_FALSE(IsIconic(second));
  EXPECT_EQ(GetForegroundWindow(), second);
}

// The right click lands on a child of the item, its text or its icon, so the behaviour has to find
// the item above it. It marks that item with has_popup and sets up the menu's entries for it.
TEST_F(SnxTaskBarTest, TheItemMenuFollowsTheItemAndUnpinsItsProgram) {
  const element pinnedBrowser = ItemByPath(kPinnedBrowser);
  ASSERT_TRUE(pinnedBrowser.is_valid());
  EXPECT_EQ(Attribute(pinnedBrowser, "predefined"), u"1");
  ASSERT_TRUE(hlengine::testing::RightClick(pinnedBrowser.find_first(".taskbar_item_txt")));
  EXPECT_TRUE(Disabled(Menu().find_first(".unpin")));
  // An empty value means the mark is set; a missing attribute would read as "<absent>".
  EXPECT_EQ(Attribute(pinnedBrowser, "has_popup"), u"");

  const HWND editor = ProgramWindow(kEditor);
  Event(18, editor);
  const element item = ItemOf(editor);
  ASSERT_TRUE(hlengine::testing::RightClick(item.find_first(".taskbar_item_icon")));
  EXPECT_FALSE(Disabled(Menu().find_first(".unpin")));
  EXPECT_FALSE(Disabled(Menu().find_first(".close_all")));
  EXPECT_EQ(Attribute(pinnedBrowser, "has_popup"), u"<absent>") << "one item has the menu";
  // Removing the only window leaves an empty item, so the next right click has to work out the
  // entries afresh and now disables close_all.
  Event(19, editor);
  ASSERT_TRUE(hlengine::testing::RightClick(item.find_first(".taskbar_item_txt")));
  EXPECT_TRUE(Disabled(Menu().find_first(".close_all"))) << "no window to close";

  // Stores a record for the editor, so that unpinning has something to remove from the saved list
  // and not just an item on the page.
  sandbox::TaskbarAppRecord record;
  record.shown = 1;
  record.path = kEditor.path;
  sandbox::StoreTaskbarApp(engine_.Core(), record);
  // Emptied after the store, so that the write found below can only come from the unpin command.
  engine_.ClearJournal();
  // No element is passed: the command has to take its item from the right click before it.
  ASSERT_TRUE(Command(u"snx_taskbar_app_content_menu_unpin", nullptr));
  EXPECT_NE(engine_.Journal().find("SetSandmoorTaskbarApps"), std::string::npos);
  for (const sandbox::TaskbarAppRecord& kept : sandbox::LoadTaskbarApps(engine_.Core())) {
    EXPECT_NE(kept.path, kEditor.path);
  }
  // The item has had no window since event 19 above, so unpinning takes it off the page as well as
  // out of the saved list.
  EXPECT_FALSE(ItemByPath(kEditor.path).is_valid());
}

TEST_F(SnxTaskBarTest, CloseAllClosesEveryWindowOfTheItem) {
  const HWND first = ProgramWindow(kEditor);
  const HWND second = ProgramWindow(kEditor);
  Event(18, first);
  Event(18, second);
  ASSERT_TRUE(hlengine::testing::RightClick(ItemOf(first).find_first(".taskbar_item_txt")));
  ASSERT_TRUE(Command(u"snx_taskbar_app_content_menu_close_all", nullptr));
  // A posted close request takes effect only when messages are dispatched, so the pending ones are
  // run before the windows are checked.
  win32::testing::DispatchPending();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(IsWindow(second));
}

// The text's width is (item width - 38) x 1.18 with the fraction cut off: 174 gives 160.48 and so
// 160px, 120 gives 96.76 and so 96px. Event 22 makes the item read its window's title and width
// again.
TEST_F(SnxTaskBarTest, TitlesAreFittedToTheItemAndShownAsText) {
  const HWND editor = ProgramWindow(kEditor, u"<b>x");
  Event(18, editor);
  element item = ItemOf(editor);
  const element text = item.find_first(".taskbar_item_txt");
  EXPECT_EQ(text.text(), u"<b>x");
  EXPECT_EQ(text.children_count(), 0U) << "no markup";
  EXPECT_EQ(std::u16string(text.get_style_attribute("width")), u"160px") << "the page's 174 pixels: (174 - 38) x 1.18";

  item.set_style_attribute("width", u"120px");
  SetWindowTextW(editor, u"A title far too long for an item of the taskbar at this width");
  EXPECT_EQ(Event(22, editor), 0);
  EXPECT_EQ(std::u16string(text.get_style_attribute("width")), u"96px") << "(120 - 38) x 1.18";
  const std::u16string shown = text.text();
  // The full title has 61 characters, so a result below 60 shows that it was shortened, with the
  // dots counted in.
  EXPECT_LT(shown.size(), 60U);
  EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
  EXPECT_EQ(Event(22, taskbar_->BarWindow()), 1155);

  // Here the formula turns negative, (20 - 38) x 1.18 = -21.24, so the lower limit of 5 has to
  // step in.
  item.set_style_attribute("width", u"20px");
  EXPECT_EQ(Event(22, editor), 0);
  EXPECT_EQ(std::u16string(text.get_style_attribute("width")), u"5px") << "at least 5 pixels";
}

// A click on an item without windows starts the program at the item's path. The command line shows
// which way was taken: the browser gets --lang, the editor does not.
TEST_F(SnxTaskBarTest, AnItemWithoutWindowsStartsItsProgramTheBrowserAsTheSafeBrowser) {
  InstallSafeBrowser();
  // The desktop has to exist before the click, because the program is started on it.
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  ASSERT_TRUE(Command(u"taskbar_item", ItemByPath(kPinnedBrowser)));
  const std::vector<std::string> started = StartedPrograms(1);
  ASSERT_EQ(started.size(), 1U);
  EXPECT_NE(started[0].find("SandmoorBrowser.exe --lang=en-US"), std::string::npos) << started[0];
  EXPECT_NE(started[0].find("| desktop snx_sdesktop_def"), std::string::npos) << started[0];

  // Any other program starts as it is, on the secure desktop.
  std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Tools");
  // Puts a real program at the path that kEditor names, so the start has a file to run.
  std::filesystem::copy_file(ZM_SAFE_BROWSER, prefix_.Root() / "drive_c" / "Tools" / "editor.exe");
  sandbox::TaskbarAppRecord editor;
  editor.shown = 1;
  editor.path = kEditor.path;
  // Adds the item from a record alone, with no window, which is the state in which a click starts
  // the program.
  behavior_->AddAppItem(nullptr, editor, true);
  ASSERT_TRUE(Command(u"taskbar_item", ItemByPath(kEditor.path)));
  const std::vector<std::string> both = StartedPrograms(2);
  ASSERT_EQ(both.size(), 2U);
  // The list grows in the order of the starts, so the editor's entry is the second.
  EXPECT_EQ(both[1].find("--lang"), std::string::npos) << both[1];
  EXPECT_NE(both[1].find("| desktop snx_sdesktop_def"), std::string::npos) << both[1];
}

// The command looks for the browser's name inside "filename" and takes the browser's way only when
// the name begins after the first character, as it does behind a folder.
TEST_F(SnxTaskBarTest, TheLaunchIconStartsTheSafeBrowserOnlyForAPathThatHoldsItsNameAfterTheStart) {
  InstallSafeBrowser();
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  element icon = Root().find_first(".taskbar_item_icon");
  icon.set_attribute("filename", u"SandmoorBrowser.exe");
  // Here the name sits at position 0, so it is started like any other program. True means only
  // that the verb was known; the single start counted below belongs to the full path.
  EXPECT_TRUE(DesktopCommand(u"snx_launch_icon", icon)) << "a program of that name, which is not there";
  icon.set_attribute("filename", kPinnedBrowser);
  EXPECT_TRUE(DesktopCommand(u"snx_launch_icon", icon));
  const std::vector<std::string> started = StartedPrograms(1);
  ASSERT_EQ(started.size(), 1U);
  EXPECT_NE(started[0].find("--lang=en-US"), std::string::npos) << started[0];
  EXPECT_FALSE(DesktopCommand(u"snx_unknown", icon));
  // A command that ends before its verb is turned down, just like an unknown verb.
  ZmHtm_Command shortCommand(u"behavior:ZmBehav_SnxTaskBar");
  EXPECT_FALSE(behavior_->OnHtmCommand(shortCommand));
}

TEST_F(SnxTaskBarTest, TheStartMenuTogglesHidesOnDeactivationAndSitsAboveTheTaskbar) {
  ASSERT_TRUE(Command(u"snx_start_menu", nullptr));
  ZmDlg_SnxStartupMenu* menu = behavior_->StartMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsWindowVisible());
  EXPECT_NE(GetWindowLongW(menu->m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  ASSERT_TRUE(Command(u"snx_start_menu", nullptr));
  EXPECT_FALSE(menu->IsWindowVisible());
  ASSERT_TRUE(Command(u"snx_start_menu", nullptr));
  EXPECT_EQ(behavior_->StartMenu(), menu) << "made once";
  const HWND other = ProgramWindow(kEditor);
  // Sends the deactivation by hand, so the test does not depend on real focus changes between the
  // windows.
  SendMessageW(menu->m_hWnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other));
  EXPECT_FALSE(menu->IsWindowVisible());

  // Event 23 places the menu again, here while it is hidden. Language 1037 puts it at the right
  // edge of the 1600 x 900 screen, 1033 at the left. A menu of 300 x 400 would get left 1300 or 0,
  // and top 900 - 400 - 30 = 470.
  for (const DWORD language : {1033U, 1037U}) {
    htmlui::SetUiLanguageId(language);
    Event(23, nullptr);
    RECT place{};
    GetWindowRect(menu->m_hWnd, &place);
    const LONG width = place.right - place.left;
    const LONG height = place.bottom - place.top;
    EXPECT_GT(width, 0) << language;
    EXPECT_EQ(place.left, language == 1037U ? 1600 - width : 0) << language;
    EXPECT_EQ(place.top, 900 - height - 30) << language;
  }
  // The language is set for the whole process, so it is put back for later tests. The loop uses
  // EXPECT and not ASSERT, so this line is reached even after a wrong place.
  htmlui::SetUiLanguageId(1033);
}

// Answers the next modal message box with OK once it runs, noting its text.
std::u16string g_boxText;
// The timer has no window, so its id is what stops it, and stopping it first makes it fire once.
// The cast gives null when the active window is no message box, and then nothing is answered.
void AnswerMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (auto* box = dynamic_cast<ZmHtm_MessageBox*>(ZmHtm_Base::FromHwnd(GetActiveWindow()))) {
    g_boxText = box->GetElementW(u"text").text();
    box->EndDialog(IDOK);
  }
}

// Runs "new" four times: with no file chosen, with the confirmation refused (2), with it given
// (1), and with a program that is pinned already. Only the third may add an item and write the
// saved list.
TEST_F(SnxTaskBarTest, NewStoresAConfirmedProgramAndTellsWhenItIsPinnedAlready) {
  const size_t items = Items().size();
  ASSERT_TRUE(Command(u"new", nullptr));
  EXPECT_EQ(host_.confirmations, 0) << "cancelled: nothing asked";
  comctl::ScriptFileDialogChoice({{kViewer.path}});
  host_.confirmation = 2;
  engine_.ClearJournal();
  ASSERT_TRUE(Command(u"new", nullptr));
  EXPECT_EQ(host_.confirmations, 1);
  EXPECT_EQ(engine_.Journal().find("SetSandmoorTaskbarApps"), std::string::npos);
  EXPECT_EQ(Items().size(), items);
  const auto requests = comctl::RecordedFileDialogs();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().defaultExtension, u"exe");
  EXPECT_EQ(requests.back().initialFile, u"*.*");

  comctl::ScriptFileDialogChoice({{kViewer.path}});
  host_.confirmation = 1;
  ASSERT_TRUE(Command(u"new", nullptr));
  // The journal was last cleared before the refused attempt, which wrote nothing, so this entry
  // comes from the confirmed one.
  EXPECT_NE(engine_.Journal().find("SetSandmoorTaskbarApps"), std::string::npos);
  const element item = ItemByPath(kViewer.path);
  ASSERT_TRUE(item.is_valid());
  EXPECT_EQ(Attribute(item, "hidden"), u"<absent>");
  EXPECT_EQ(Attribute(item, "predefined"), u"<absent>");
  EXPECT_EQ(item.find_first(".taskbar_item_txt").text(), u"viewer");

  comctl::ScriptFileDialogChoice({{kPinnedBrowser}});
  g_boxText.clear();
  // Due before the box runs: its modal loop serves the timer first.
  SetTimer(nullptr, 0, 10, &AnswerMessageBox);
  // Moves the test clock by the timer's full 10 milliseconds, which makes it due before the
  // command opens the box.
  clock_.Advance(10);
  ASSERT_TRUE(Command(u"new", nullptr));
  EXPECT_EQ(g_boxText, htmlui::LanguageString(823));
  // Keeps the comparison above from passing on two empty strings when no box ever ran.
  EXPECT_FALSE(g_boxText.empty());
  EXPECT_EQ(Items().size(), items + 1);
  comctl::ClearFileDialogScript();
}

// Both ways out bring input back to the Default desktop. The second switch works without creating
// the desktop again, because turning off left it in place.
TEST_F(SnxTaskBarTest, TurningOffAndClosingLeaveTheDesktop) {
  InstallSafeBrowser();
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U);
  ASSERT_TRUE(DesktopCommand(u"snx_launch_browser", nullptr));
  ASSERT_EQ(StartedPrograms(1).size(), 1U);
  // The browser's start may have sent requests too, so the count is taken after it and only the
  // growth from turning off is judged.
  const size_t requests = driver_.Requests().size();
  ASSERT_TRUE(DesktopCommand(u"snx_turn_off", nullptr));
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
  EXPECT_GT(driver_.Requests().size(), requests) << "the driver was told";
  EXPECT_NE(shell_->DesktopHandle(), nullptr) << "turning off keeps the desktop";

  ASSERT_EQ(shell_->SwitchToSecureDesktop(), 0U);
  ASSERT_TRUE(Command(u"close", nullptr));
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
}

// Secure DNS is switched off only if all conditions hold: secured on the desktop, component
// installed, and a readable earlier state of "0". The first row meets them, and each later row
// breaks exactly one.
TEST_F(SnxTaskBarTest, TurningOffTurnsSecureDnsOffOnlyWhenItWasOffBeforeTheDesktop) {
  InstallSafeBrowser();
  ASSERT_EQ(shell_->CreateSecureDesktop(), 0U);
  engine_.Core().SetPropertyString(u"zemrocfg://enginesim/State/SandboxLoaded", u"1");
  struct Case {
    const char* name;
    int32_t securedDns;
    bool installed;
    const char16_t* stateBefore;
    bool stateUnreadable;
    bool disabled;
  };
  const Case cases[] = {
      {"secured, installed, off before", 1, true, u"0", false, true},
      {"not secured on the desktop", 0, true, u"0", false, false},
      {"the component is missing", 1, false, u"0", false, false},
      {"it was on before", 1, true, u"1", false, false},
      {"the state cannot be read", 1, true, u"0", true, false},
  };
  for (const Case& test : cases) {
    HANDLE config = nullptr;
    ASSERT_EQ(engine_.Core().OpenSandboxConfig(&config), 0U);
    engine_.Core().SetSandmoorSecuredDns(config, test.securedDns);
    engine_.Core().CloseSandboxConfig(config);
    // The negative case installs another component and not none, so the check has to look for the
    // right name and not just for a filled list.
    InstallComponents(test.installed ? "zis_cmp_secdns" : "zis_cmp_other");
    engine_.Core().SetPropertyString(u"zemrocfg://zemro5/Common/SecureDNSstate", test.stateBefore);
    if (test.stateUnreadable) {
      // The state is stored as text but read through GetPropertyInt, so the failure is set on that
      // call. This is the last row, so no later row runs with it.
      engine_.InjectFailure("GetPropertyInt", 5);
    }
    // Cleared after the setup calls, so a DisableSecureDns entry can only stem from turning the
    // desktop off.
    engine_.ClearJournal();
    sandbox::TurnOffSecureDesktop(*shell_, &engine_.Core());
    EXPECT_EQ(engine_.Journal().find("DisableSecureDns") != std::string::npos, test.disabled) << test.name;
  }
}

}  // namespace
}  // namespace snxtaskbartest
