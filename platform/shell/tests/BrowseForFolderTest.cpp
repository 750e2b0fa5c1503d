// The scripted folder dialog: each request is recorded, the scripted folder comes back as its item
// identifier list and display name, and with nothing scripted the dialog is cancelled.

#include "shell/BrowseForFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "shell/FileInfo.h"
#include "shell/ShellFolder.h"

namespace {

// Gives each test a fresh prefix holding C:\Data\Reports. The script belongs to the process and
// not to the fixture, so the destructor clears it for the next test.
class BrowseForFolder : public ::testing::Test {
 protected:
  BrowseForFolder() { std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Data" / "Reports"); }
  ~BrowseForFolder() override { shell::ClearFolderDialogScript(); }

  machine::TemporaryPrefix prefix_;
  // Starts with a known text, so that a test can tell whether the dialog wrote to it.
  WCHAR displayName_[260] = u"untouched";
};

TEST_F(BrowseForFolder, TheScriptedFolderComesBackAsItsListAndName) {
  shell::ScriptFolderDialogChoice(u"C:\\Data\\Reports");
  BROWSEINFOW request;
  request.pszDisplayName = displayName_;
  request.lpszTitle = u"Choose a folder";
  request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&request);
  ASSERT_NE(chosen, nullptr);
  WCHAR path[260] = {};
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(std::u16string(path), u"C:\\Data\\Reports");
  EXPECT_EQ(std::u16string(displayName_), u"Reports");
  // The expected image is asked from SHGetFileInfoW rather than written as a number, so the test
  // holds whatever the order of the image list.
  SHFILEINFOW info;
  SHGetFileInfoW(u"C:\\Data\\Reports", 0, &info, sizeof(info), SHGFI_SYSICONINDEX);
  EXPECT_EQ(request.iImage, info.iIcon) << "the folder's image in the system image list";
  ILFree(chosen);

  const auto requests = shell::RecordedFolderDialogs();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].title, u"Choose a folder");
  EXPECT_EQ(requests[0].flags, BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
  // The request named no root folder.
  EXPECT_FALSE(requests[0].rooted);
}

// Goes through three ways to get no folder: nothing scripted, an empty choice and a folder that
// does not exist. None of them may touch the display name.
TEST_F(BrowseForFolder, UnscriptedOrCancelledOrMissingAnswersNothing) {
  BROWSEINFOW request;
  request.pszDisplayName = displayName_;
  EXPECT_EQ(SHBrowseForFolderW(&request), nullptr);
  shell::ScriptFolderDialogChoice(u"");
  EXPECT_EQ(SHBrowseForFolderW(&request), nullptr) << "an empty choice is Cancel";
  shell::ScriptFolderDialogChoice(u"C:\\Nowhere");
  EXPECT_EQ(SHBrowseForFolderW(&request), nullptr) << "a folder the namespace does not know";
  EXPECT_EQ(std::u16string(displayName_), u"untouched");
  // Cancelled and failed dialogs are recorded too. The count is taken before the null request, so
  // it says nothing about that one.
  EXPECT_EQ(shell::RecordedFolderDialogs().size(), 3U);
  EXPECT_EQ(SHBrowseForFolderW(nullptr), nullptr);
}

}  // namespace
