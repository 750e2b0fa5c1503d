// The shell's COM objects as the program creates them: task-bar progress per window, the visibility
// answers tests set, and shortcuts saved to the prefix and loaded back.

#include "shell/ShellObjects.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ShellLinkFile.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "win32/Win32.h"

namespace {

// Sets up COM and clears the recorded progress and visibility answers for each test, since that
// state is reached through free functions and would otherwise carry over from one test to the
// next. Interface pointers are locals of the test bodies, so they are released before TearDown
// ends COM.
class ShellObjectsTest : public testing::Test {
 protected:
  void SetUp() override {
    // S_OK, not S_FALSE, is demanded: S_FALSE would mean COM was already initialised on this
    // thread, so an earlier CoInitialize was left unbalanced.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    shell::ClearTaskbarProgress();
    shell::ResetAppVisibilityAnswers();
  }
  void TearDown() override {
    for (HWND window : windows_) {
      DestroyWindow(window);
    }
    CoUninitialize();
  }

  // Each call registers the same class name again and does not check the result; the window is
  // created by name, so the first registration serves the later calls. The handle goes into
  // windows_ for TearDown to destroy.
  HWND MakeWindow() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"ZmShellObjectsTest";
    RegisterClassExW(&windowClass);
    windows_.push_back(
        CreateWindowExW(0, u"ZmShellObjectsTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    return windows_.back();
  }

  // The interface type and `iid` must agree, because PutVoid passes an untyped pointer. ASSERT
  // cannot be used in a function that returns a value, so a failure is only recorded here and
  // callers test the pointer before using it.
  template <typename Interface>
  com::ComPtr<Interface> Create(REFCLSID clsid, REFIID iid) {
    com::ComPtr<Interface> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object.PutVoid()), S_OK);
    return object;
  }

  // Built before SetUp and destroyed after TearDown, so it outlives every COM call a test makes.
  shell::ShellObjects objects_;
  std::vector<HWND> windows_;
};

TEST_F(ShellObjectsTest, TaskbarProgressIsRecordedPerWindow) {
  HWND first = MakeWindow();
  HWND second = MakeWindow();
  auto taskbar = Create<ITaskbarList3>(CLSID_TaskbarList, IID_ITaskbarList3);
  ASSERT_TRUE(taskbar);
  EXPECT_EQ(taskbar->HrInit(), S_OK);
  // The first window gets its state before its value and the second the other way round, which
  // shows that neither call resets what the other stored.
  EXPECT_EQ(taskbar->SetProgressState(first, TBPF_NORMAL), S_OK);
  EXPECT_EQ(taskbar->SetProgressValue(first, 40, 100), S_OK);
  EXPECT_EQ(taskbar->SetProgressValue(second, 7, 10), S_OK);
  EXPECT_EQ(taskbar->SetProgressState(second, TBPF_PAUSED), S_OK);
  EXPECT_EQ(taskbar->SetProgressState(nullptr, TBPF_NORMAL), E_INVALIDARG);

  const auto shownFirst = shell::RecordedTaskbarProgress(first);
  ASSERT_TRUE(shownFirst);
  EXPECT_EQ(shownFirst->state, TBPF_NORMAL);
  EXPECT_EQ(shownFirst->completed, 40u);
  EXPECT_EQ(shownFirst->total, 100u);
  const auto shownSecond = shell::RecordedTaskbarProgress(second);
  ASSERT_TRUE(shownSecond);
  EXPECT_EQ(shownSecond->state, TBPF_PAUSED);
  EXPECT_EQ(shownSecond->completed, 7u);

  EXPECT_EQ(taskbar->SetProgressState(first, TBPF_NOPROGRESS), S_OK);
  // TBPF_NOPROGRESS is kept as a record of its own, unlike the new window below, which has had no
  // calls and so has no record.
  EXPECT_EQ(shell::RecordedTaskbarProgress(first)->state, TBPF_NOPROGRESS);
  EXPECT_FALSE(shell::RecordedTaskbarProgress(MakeWindow()));
}

TEST_F(ShellObjectsTest, TaskbarListCreationFailsWhenToldTo) {
  objects_.FailTaskbarListCreation(E_NOINTERFACE);
  com::ComPtr<ITaskbarList3> taskbar;
  EXPECT_EQ(CoCreateInstance(CLSID_TaskbarList, nullptr, 23, IID_ITaskbarList3, taskbar.PutVoid()), E_NOINTERFACE);
  // The failure code stays in force until S_OK replaces it; creation then works again, here
  // through the base interface.
  objects_.FailTaskbarListCreation(S_OK);
  EXPECT_TRUE(Create<ITaskbarList>(CLSID_TaskbarList, IID_ITaskbarList));
}

TEST_F(ShellObjectsTest, AppVisibilityAnswersAsSet) {
  auto visibility = Create<IAppVisibility>(CLSID_AppVisibility, IID_IAppVisibility);
  ASSERT_TRUE(visibility);
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  // Both outputs start with values other than the expected answers, so a call that returned S_OK
  // without writing would be caught.
  MONITOR_APP_VISIBILITY mode = MAV_UNKNOWN;
  BOOL launcher = TRUE;
  EXPECT_EQ(visibility->GetAppVisibilityOnMonitor(primary, &mode), S_OK);
  EXPECT_EQ(mode, MAV_NO_APP_VISIBLE);
  EXPECT_EQ(visibility->IsLauncherVisible(&launcher), S_OK);
  EXPECT_FALSE(launcher);

  // The object already created must give the new answers, so they are looked up at each call and
  // not copied at creation.
  shell::SetAppVisibilityAnswer(MAV_APP_VISIBLE);
  shell::SetLauncherVisibleAnswer(TRUE);
  EXPECT_EQ(visibility->GetAppVisibilityOnMonitor(primary, &mode), S_OK);
  EXPECT_EQ(mode, MAV_APP_VISIBLE);
  EXPECT_EQ(visibility->IsLauncherVisible(&launcher), S_OK);
  EXPECT_TRUE(launcher);

  shell::SetAppVisibilityAnswer(MAV_NO_APP_VISIBLE, E_FAIL);
  shell::SetLauncherVisibleAnswer(FALSE, E_ACCESSDENIED);
  EXPECT_EQ(visibility->GetAppVisibilityOnMonitor(primary, &mode), E_FAIL);
  EXPECT_EQ(mode, MAV_APP_VISIBLE) << "a failing call leaves its output alone";
  EXPECT_EQ(visibility->IsLauncherVisible(&launcher), E_ACCESSDENIED);
}

class ShellLinkTest : public ShellObjectsTest {
 protected:
  void SetUp() override {
    ShellObjectsTest::SetUp();
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Users" / "Desktop");
  }

  // The description holds a percent sign and a line break, the two characters that a line-based
  // file with percent escapes must encode to load back unchanged.
  com::ComPtr<IShellLinkW> MakeLink() {
    auto link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    link->SetWorkingDirectory(u"C:\\Program Files\\Zemro");
    link->SetPath(u"C:\\Program Files\\Zemro\\zemroui.exe");
    link->SetArguments(u"/sdmoorbrowser");
    link->SetIconLocation(u"C:\\Program Files\\Zemro\\sdmoor\\SandmoorBrowser.exe", 3);
    link->SetDescription(u"100% safe\nbrowsing");
    link->SetHotkey(0x0641);
    return link;
  }

  // Saves through the link's own IPersistFile, which is released on return while the caller keeps
  // the link. Either step's error code is passed back.
  static HRESULT SaveLink(IShellLinkW* link, const char16_t* path) {
    com::ComPtr<IPersistFile> file;
    const HRESULT asked = link->QueryInterface(IID_IPersistFile, file.PutVoid());
    return FAILED(asked) ? asked : file->Save(path, TRUE);
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ShellLinkTest, SavedShortcutLoadsBackFieldByField) {
  auto link = MakeLink();
  ASSERT_EQ(SaveLink(link.Get(), u"C:\\Users\\Desktop\\Sandmoor Browser.lnk"), S_OK);
  EXPECT_TRUE(std::filesystem::exists(prefix_.Root() / "drive_c/Users/Desktop/Sandmoor Browser.lnk"));

  // A second object is used so that the values can come only from the file, not from what the
  // setters left in memory.
  auto loaded = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
  com::ComPtr<IPersistFile> file;
  ASSERT_EQ(loaded->QueryInterface(IID_IPersistFile, file.PutVoid()), S_OK);
  // The path differs from the saved one in case, so the lookup has to ignore case. GetCurFile
  // below must return this spelling, not the one on disk.
  ASSERT_EQ(file->Load(u"C:\\users\\desktop\\sandmoor browser.lnk", STGM_READ), S_OK);

  WCHAR text[MAX_PATH];
  ASSERT_EQ(loaded->GetPath(text, MAX_PATH, nullptr, 0), S_OK);
  EXPECT_EQ(std::u16string(text), u"C:\\Program Files\\Zemro\\zemroui.exe");
  ASSERT_EQ(loaded->GetArguments(text, MAX_PATH), S_OK);
  EXPECT_EQ(std::u16string(text), u"/sdmoorbrowser");
  ASSERT_EQ(loaded->GetWorkingDirectory(text, MAX_PATH), S_OK);
  EXPECT_EQ(std::u16string(text), u"C:\\Program Files\\Zemro");
  int index = 0;
  ASSERT_EQ(loaded->GetIconLocation(text, MAX_PATH, &index), S_OK);
  EXPECT_EQ(std::u16string(text), u"C:\\Program Files\\Zemro\\sdmoor\\SandmoorBrowser.exe");
  EXPECT_EQ(index, 3);
  ASSERT_EQ(loaded->GetDescription(text, MAX_PATH), S_OK);
  EXPECT_EQ(std::u16string(text), u"100% safe\nbrowsing");
  WORD hotkey = 0;
  ASSERT_EQ(loaded->GetHotkey(&hotkey), S_OK);
  EXPECT_EQ(hotkey, 0x0641);
  // Five units leave room for four characters and the terminator, so "/sdmoorbrowser" becomes
  // "/sdm".
  ASSERT_EQ(loaded->GetArguments(text, 5), S_OK);
  EXPECT_EQ(std::u16string(text), u"/sdm") << "a short buffer gets the text cut and terminated";

  EXPECT_EQ(file->IsDirty(), S_FALSE);
  LPOLESTR current = nullptr;
  ASSERT_EQ(file->GetCurFile(&current), S_OK);
  EXPECT_EQ(std::u16string(current), u"C:\\users\\desktop\\sandmoor browser.lnk");
  // GetCurFile allocates the string with the COM task allocator, and the caller has to free it.
  CoTaskMemFree(current);
}

TEST_F(ShellLinkTest, SavingIntoAMissingFolderFailsAndWritesNothing) {
  auto link = MakeLink();
  EXPECT_EQ(SaveLink(link.Get(), u"C:\\Users\\Nobody\\Desktop\\Browser.lnk"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(std::filesystem::exists(prefix_.Root() / "drive_c/Users/Nobody"));
  // The existing folder is checked too, so a stray temporary file there would also fail the test.
  EXPECT_TRUE(std::filesystem::is_empty(prefix_.Root() / "drive_c/Users/Desktop"));
}

TEST_F(ShellLinkTest, SavingReplacesTheOldShortcutAndLeavesNoTemporaryFile) {
  const auto folder = prefix_.Root() / "drive_c/Users/Desktop";
  // The unnamed stream closes at the end of this statement, so the old content is on disk before
  // the save replaces it.
  std::ofstream(folder / "Browser.lnk") << "old";
  auto link = MakeLink();
  ASSERT_EQ(SaveLink(link.Get(), u"C:\\Users\\Desktop\\Browser.lnk"), S_OK);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename(), "Browser.lnk");
    ++files;
  }
  // The loop would pass on an empty folder, so the count proves that the shortcut is there.
  EXPECT_EQ(files, 1u);
}

TEST_F(ShellLinkTest, LoadingWhatIsNoShortcutFails) {
  auto link = Create<IPersistFile>(CLSID_ShellLink, IID_IPersistFile);
  EXPECT_EQ(link->Load(u"C:\\Users\\Desktop\\Missing.lnk", STGM_READ), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // The text has a valid key line but no [ZmShellLink] header, so the file is found and then
  // refused for its format.
  std::ofstream(prefix_.Root() / "drive_c/Users/Desktop/Text.lnk") << "Target=C:\\x.exe\n";
  EXPECT_EQ(link->Load(u"C:\\Users\\Desktop\\Text.lnk", STGM_READ), HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
  // Neither failed load may leave its path behind as the current file, or this save would have a
  // target.
  EXPECT_EQ(link->Save(nullptr, TRUE), E_INVALIDARG) << "no file to save to yet";
}

TEST(ShellLinkFormatTest, UnknownKeysAndBrokenNumbersAreTolerated) {
  const auto fields = shell::ParseShellLink(
      "[ZmShellLink]\nTarget=C:\\a%25b%0Ac.exe\nFuture=1\nIconIndex=x\nShowCommand=7\nno equals sign\n");
  ASSERT_TRUE(fields);
  // An escape takes exactly two hex digits: %25 gives a percent sign, and %0A gives a line break,
  // leaving the following "c" as text although it is a hex digit too.
  EXPECT_EQ(fields->target, u"C:\\a%b\nc.exe");
  EXPECT_EQ(fields->iconIndex, 0);
  EXPECT_EQ(fields->showCommand, 7);
  // Formatting has to escape the percent sign and the line break again, or the target would not
  // survive the round trip.
  EXPECT_EQ(shell::ParseShellLink(shell::FormatShellLink(*fields)), fields);
  EXPECT_FALSE(shell::ParseShellLink(""));
  // An escape cut short by the end of the text stays as written, and the last line needs no line
  // break.
  EXPECT_EQ(shell::ParseShellLink("[ZmShellLink]\nTarget=%4")->target, u"%4");
}

}  // namespace
