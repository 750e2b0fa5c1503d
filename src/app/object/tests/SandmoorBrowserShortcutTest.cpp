/*
 * Checks the desktop shortcut that opens the program's browser: how its name is cleaned, where it
 * is placed, which fields the saved link carries, and how it is created and removed. The tests run
 * in a temporary prefix whose drive_c folder stands behind the C: paths used here. A saved link is
 * read back through the shell's COM objects instead of by parsing the file, so COM is initialised
 * before each test body and left after it.
 */
#include "app/object/SandmoorBrowserShortcut.h"

#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "machine/TemporaryPrefix.h"
#include "shell/ShellObjects.h"

namespace {

constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\ZEMRO Software\\Zemro";

struct SavedShortcut {
  std::u16string target;
  std::u16string arguments;
  std::u16string workingFolder;
  std::u16string icon;
  // Starts at -1 so that a load which never fills it in cannot pass for the expected index 0.
  int iconIndex = -1;
};

class SandmoorBrowserShortcutTest : public testing::Test {
 protected:
  SandmoorBrowserShortcutTest() {
    CoInitialize(nullptr);
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Users" / "user" / "Desktop");
  }
  ~SandmoorBrowserShortcutTest() override { CoUninitialize(); }

  // Uses EXPECT throughout because the fatal ASSERT macros only compile in functions that return
  // void.
  static SavedShortcut Load(const std::u16string& path) {
    com::ComPtr<IShellLinkW> link;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()), S_OK);
    com::ComPtr<IPersistFile> file;
    EXPECT_EQ(link->QueryInterface(IID_IPersistFile, file.PutVoid()), S_OK);
    EXPECT_EQ(file->Load(path.c_str(), STGM_READ), S_OK);
    // One buffer serves all four getters, so each text must be copied into the result before the
    // next call overwrites it.
    std::array<char16_t, MAX_PATH> text{};
    SavedShortcut saved;
    link->GetPath(text.data(), MAX_PATH, nullptr, 0);
    saved.target = text.data();
    link->GetArguments(text.data(), MAX_PATH);
    saved.arguments = text.data();
    link->GetWorkingDirectory(text.data(), MAX_PATH);
    saved.workingFolder = text.data();
    link->GetIconLocation(text.data(), MAX_PATH, &saved.iconIndex);
    saved.icon = text.data();
    return saved;
  }

  // Members are built before the constructor body and destroyed after the destructor body, so the
  // prefix and the shell objects outlast the CoInitialize and CoUninitialize pair.
  machine::TemporaryPrefix prefix_;
  shell::ShellObjects shellObjects_;
};

TEST_F(SandmoorBrowserShortcutTest, StartsTheProgramIntoTheBrowserWithTheBrowsersIcon) {
  const std::u16string path = app::SandmoorBrowserShortcutPath(u"Sandmoor Browser");
  ASSERT_TRUE(app::SaveSandmoorBrowserShortcut(path, kProgramFolder));
  const SavedShortcut saved = Load(path);
  EXPECT_EQ(saved.target, std::u16string(kProgramFolder) + u"\\zemroui.exe");
  EXPECT_EQ(saved.arguments, u"/sdmoorbrowser");
  EXPECT_EQ(saved.workingFolder, kProgramFolder);
  EXPECT_EQ(saved.icon, std::u16string(kProgramFolder) + u"\\sdmoor\\SandmoorBrowser.exe");
  EXPECT_EQ(saved.iconIndex, 0);
}

TEST_F(SandmoorBrowserShortcutTest, LivesOnTheUsersDesktopUnderACleanedName) {
  // Dropping the reserved characters leaves "....WindowsSandmoor..Browser"; dropping the double
  // dots then leaves one plain file name that cannot climb out of the desktop folder.
  EXPECT_EQ(app::SandmoorBrowserShortcutPath(u"..\\..\\Windows/Sand:moor*?\"<>|..Browser"),
            u"C:\\Users\\user\\Desktop\\WindowsSandmoorBrowser.lnk");
}

TEST_F(SandmoorBrowserShortcutTest, NamesLoseReservedCharactersAndDoubleDots) {
  EXPECT_EQ(app::CleanShortcutName(u"Sandmoor Browser"), u"Sandmoor Browser");
  EXPECT_EQ(app::CleanShortcutName(u"a\\b/c:d*e?f\"g<h>i|j"), u"abcdefghij");
  EXPECT_EQ(app::CleanShortcutName(u"Browser v1.2"), u"Browser v1.2");
  EXPECT_EQ(app::CleanShortcutName(u"....Browser"), u"Browser");
  // Removing a reserved character may bring two dots together; those go as well.
  EXPECT_EQ(app::CleanShortcutName(u".|.Browser"), u"Browser");
  // Only pairs of dots go: three dots lose one pair and keep the last, just as the single dot in
  // "v1.2" stays.
  EXPECT_EQ(app::CleanShortcutName(u"..."), u".");
}

TEST_F(SandmoorBrowserShortcutTest, WithoutALanguageStringTheDefaultNameIsCreatedAndRemoved) {
  const std::u16string path = u"C:\\Users\\user\\Desktop\\Sandmoor Browser.lnk";
  ASSERT_TRUE(app::CreateSandmoorBrowserShortcut(true));
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(app::CreateSandmoorBrowserShortcut(false));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  // Removing a shortcut that is already gone still counts as success.
  EXPECT_TRUE(app::CreateSandmoorBrowserShortcut(false));
}

}  // namespace
