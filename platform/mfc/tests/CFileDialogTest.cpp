// The framework's file dialog: its arguments become the request (the "|" filter, the default extension,
// the flags), the chosen paths come back through its getters, and an unscripted dialog is cancelled.

#include <gtest/gtest.h>

#include "mfc/Mfc.h"

namespace {

// The script and the record of requests are shared by the tests. Clearing them after each one lets
// the next test count a single request and, if it scripts nothing, be cancelled.
class FileDialog : public ::testing::Test {
 protected:
  void TearDown() override { comctl::ClearFileDialogScript(); }
};

constexpr DWORD kBrowseFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;

TEST_F(FileDialog, AnOpenDialogAsksWithItsArgumentsAndAnswersThePath) {
  CWnd owner;
  owner.CreateEx(0, nullptr, u"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
  CFileDialog dialog(TRUE, u"exe", nullptr, kBrowseFlags, u"*.exe|*.exe|*.*|*.*||", &owner);
  // The choice must be scripted before DoModal. The path has no extension, so the default "exe" is
  // appended, and the 2 is the chosen filter, which comes back in nFilterIndex.
  comctl::ScriptFileDialogChoice({{u"C:\\Program Files\\Tool\\setup"}, 2});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::u16string(dialog.GetPathName().GetString()), u"C:\\Program Files\\Tool\\setup.exe");
  EXPECT_EQ(std::u16string(dialog.GetFileName().GetString()), u"setup.exe");
  EXPECT_EQ(std::u16string(dialog.GetFileTitle().GetString()), u"setup");
  EXPECT_EQ(std::u16string(dialog.GetFileExt().GetString()), u"exe");
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2U);

  const auto requests = comctl::RecordedFileDialogs();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_FALSE(requests[0].save);
  EXPECT_EQ(requests[0].owner, owner.m_hWnd);
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  // The filter text is read as pairs of label and pattern. The closing "||" ends the list and adds
  // no empty pair.
  EXPECT_EQ(requests[0].filter, (Pairs{{u"*.exe", u"*.exe"}, {u"*.*", u"*.*"}}));
  EXPECT_EQ(requests[0].defaultExtension, u"exe");
  // The caller did not pass OFN_EXPLORER and OFN_ENABLESIZING; the framework adds them to the
  // given flags.
  EXPECT_EQ(requests[0].flags, kBrowseFlags | OFN_EXPLORER | OFN_ENABLESIZING);
  owner.DestroyWindow();
}

TEST_F(FileDialog, ASaveDialogOffersItsDefaultNameAndUnscriptedIsCancelled) {
  CFileDialog dialog(FALSE, u"iso", u"rescue_disc.iso", OFN_OVERWRITEPROMPT, u"*.iso|*.iso|*.*|*.*||");
  // Nothing was scripted, so the dialog is cancelled, yet its request is still recorded with the
  // default name.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  const auto requests = comctl::RecordedFileDialogs();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].initialFile, u"rescue_disc.iso");
}

TEST_F(FileDialog, AMultipleSelectionIsWalkedPathByPathInALargerBuffer) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, u"All Files (*.*)|*.*||");
  std::vector<WCHAR> names(65536, u'\0');
  // The caller's buffer replaces the dialog's own after construction. It has to live as long as
  // the paths are walked, and nMaxFile counts characters, not bytes.
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(names.size());
  comctl::ScriptFileDialogChoice({{u"C:\\Data\\one.txt", u"C:\\Data\\two.doc"}, 0});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  std::vector<std::u16string> paths;
  // GetNextPathName moves the position on by reference and makes it null after the last path, so
  // the loop has no step of its own.
  for (POSITION position = dialog.GetStartPosition(); position != nullptr;) {
    paths.emplace_back(dialog.GetNextPathName(position).GetString());
  }
  EXPECT_EQ(paths, (std::vector<std::u16string>{u"C:\\Data\\one.txt", u"C:\\Data\\two.doc"}));
  // With several files chosen, GetPathName answers the first.
  EXPECT_EQ(std::u16string(dialog.GetPathName().GetString()), u"C:\\Data\\one.txt");
  EXPECT_EQ(comctl::RecordedFileDialogs().at(0).fileCapacity, 65536U);

  // The second run reuses the buffer, which held a longer result before. A single choice must give
  // exactly one path, with nothing left over from the first run.
  comctl::ScriptFileDialogChoice({{u"C:\\only.txt"}, 0});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  paths.clear();
  for (POSITION position = dialog.GetStartPosition(); position != nullptr;) {
    paths.emplace_back(dialog.GetNextPathName(position).GetString());
  }
  EXPECT_EQ(paths, std::vector<std::u16string>{u"C:\\only.txt"});
}

}  // namespace
