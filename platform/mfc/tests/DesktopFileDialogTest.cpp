// The file dialog a user answers on the desktop: where it starts, how a typed name becomes a path, the
// folders and the files of the chosen type it lists, and what it says instead of answering a wrong choice.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileChooserDialog.h"
#include "FileChooserPaths.h"
#include "comctl/ComboBox.h"
#include "comctl/ListView.h"
#include "machine/TemporaryPrefix.h"
#include "mfc/DesktopFileDialogs.h"
#include "mfc/Mfc.h"

namespace {

namespace paths = mfc::filechooser;

// Checks the file chooser at two levels. The first test calls the path helpers directly, without a
// window. The fixture's tests open the real dialog over a temporary prefix, send it the messages
// its controls would send, and read back the list, the message line and Choice(). The last test
// goes through CFileDialog and checks who answers DoModal: a chooser, a scripted choice, or
// neither.
TEST(FileChooserPaths, StartFolderParentAndTypedNames) {
  comctl::FileDialogRequest request;
  EXPECT_EQ(paths::StartFolder(request), u"C:\\");
  request.initialFile = u"C:\\Users\\user\\report.txt";
  EXPECT_EQ(paths::StartFolder(request), u"C:\\Users\\user");
  // A given folder wins over the folder of the initial file, and its trailing backslash is
  // dropped.
  request.initialFolder = u"D:\\Data\\";
  EXPECT_EQ(paths::StartFolder(request), u"D:\\Data");
  // Starts afresh, because the folder set above would win again. A bare file name holds no folder,
  // so the start falls back to C:\.
  request = comctl::FileDialogRequest{};
  request.initialFile = u"rescue_disc.iso";
  EXPECT_EQ(paths::StartFolder(request), u"C:\\");

  EXPECT_EQ(paths::ParentFolder(u"C:\\Windows\\System32"), u"C:\\Windows");
  EXPECT_EQ(paths::ParentFolder(u"C:\\Windows"), u"C:\\");
  // The root is its own parent, so going up stops there.
  EXPECT_EQ(paths::ParentFolder(u"C:\\"), u"C:\\");

  struct Typed {
    const char16_t* folder;
    const char16_t* typed;
    const char16_t* path;
  };
  // A plain name is joined with exactly one backslash, also below the root. Outer blanks and
  // quotes go while the inner blank stays. A drive or server path replaces the folder, and a
  // single leading backslash keeps only the folder's drive.
  for (const Typed& each :
       {Typed{u"C:\\Tools", u"a.exe", u"C:\\Tools\\a.exe"}, Typed{u"C:\\", u"a.exe", u"C:\\a.exe"},
        Typed{u"C:\\Tools", u"  \"b c.exe\" ", u"C:\\Tools\\b c.exe"}, Typed{u"C:\\Tools", u"D:\\x.exe", u"D:\\x.exe"},
        Typed{u"C:\\Tools", u"\\Windows\\x.exe", u"C:\\Windows\\x.exe"},
        Typed{u"C:\\Tools", u"\\\\server\\share\\x.exe", u"\\\\server\\share\\x.exe"}}) {
    EXPECT_EQ(paths::Resolve(each.folder, each.typed), each.path);
  }
  // Blanks around a pattern and the empty pieces after the last semicolons are dropped, which
  // leaves two patterns.
  EXPECT_EQ(paths::PatternsOf(u"*.exe; *.com;;"), (std::vector<std::u16string>{u"*.exe", u"*.com"}));
}

// A machine with C:\Tools holding a program, a text and a folder.
class FileChooserDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path tools = prefix_.Root() / "drive_c" / "Tools";
    std::filesystem::create_directories(tools / "Sub");
    for (const char* file : {"a.exe", "b.txt"}) {
      std::ofstream(tools / file) << "x";
    }
  }
  // Destroys the window while the dialog object behind it still exists.
  void TearDown() override {
    if (dialog_ != nullptr && dialog_->m_hWnd != nullptr) {
      dialog_->DestroyWindow();
    }
  }

  // Create returns with the dialog open and runs no modal loop, so the test itself can send
  // messages and look at the result after each.
  mfc::FileChooserDialog& Open(DWORD flags, bool save = false) {
    request_.save = save;
    request_.filter = {{u"Programs", u"*.exe"}, {u"All files", u"*.*"}};
    request_.initialFolder = u"C:\\Tools";
    request_.flags = flags;
    dialog_ = std::make_unique<mfc::FileChooserDialog>(request_, nullptr);
    dialog_->Create(0, nullptr);
    return *dialog_;
  }
  HWND Item(UINT id) const { return ::GetDlgItem(dialog_->m_hWnd, static_cast<int>(id)); }
  // Reads the first column row by row from the list control itself. The buffer holds 63 characters
  // and the terminator, so test file names must stay shorter than that.
  std::vector<std::u16string> Listed() const {
    std::vector<std::u16string> names;
    const auto count = static_cast<int>(SendMessageW(Item(mfc::FileChooserDialog::kList), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      WCHAR text[64] = {};
      LVITEMW item{.iSubItem = 0, .pszText = text, .cchTextMax = 64};
      SendMessageW(Item(mfc::FileChooserDialog::kList), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
      names.emplace_back(text);
    }
    return names;
  }
  // Sends the click instead of posting it, so the dialog has dealt with the name when this
  // returns.
  void Choose(const char16_t* typed) {
    ::SetWindowTextW(Item(mfc::FileChooserDialog::kNameEdit), typed);
    dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  std::u16string Said() const {
    WCHAR text[256] = {};
    ::GetWindowTextW(Item(mfc::FileChooserDialog::kMessageLine), text, 256);
    return text;
  }

  // Members are destroyed in reverse order: the dialog goes before the request and the prefix it
  // was opened on.
  machine::TemporaryPrefix prefix_;
  comctl::FileDialogRequest request_;
  std::unique_ptr<mfc::FileChooserDialog> dialog_;
};

TEST_F(FileChooserDialogTest, ListsFoldersThenTheChosenTypesFilesAndWalksTheFolders) {
  Open(OFN_FILEMUSTEXIST);
  // The first type, *.exe, is in force, so b.txt is left out; folders are listed whatever the
  // type.
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Sub", u"a.exe"}));
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's pick would cause is
  // sent by hand.
  SendMessageW(Item(mfc::FileChooserDialog::kTypes), CB_SETCURSEL, 1, 0);
  dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(mfc::FileChooserDialog::kTypes, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(Item(mfc::FileChooserDialog::kTypes)));
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Sub", u"a.exe", u"b.txt"}));
  // A typed folder name is entered, not answered: the folder changes and Choice() stays empty.
  Choose(u"Sub");
  EXPECT_EQ(dialog_->Folder(), u"C:\\Tools\\Sub");
  EXPECT_FALSE(dialog_->Choice());
  dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(mfc::FileChooserDialog::kUp, BN_CLICKED), 0);
  EXPECT_EQ(dialog_->Folder(), u"C:\\Tools");
}

TEST_F(FileChooserDialogTest, AMissingFileIsSaidAndAnExistingOneIsTheAnswerWithItsType) {
  Open(OFN_FILEMUSTEXIST);
  Choose(u"missing.exe");
  EXPECT_FALSE(dialog_->Choice());
  EXPECT_EQ(Said(), u"C:\\Tools\\missing.exe was not found. Check the name and try again.");
  Choose(u"a.exe");
  ASSERT_TRUE(dialog_->Choice());
  EXPECT_EQ(dialog_->Choice()->paths, (std::vector<std::u16string>{u"C:\\Tools\\a.exe"}));
  // The filter index counts from 1, so 1 is "Programs".
  EXPECT_EQ(dialog_->Choice()->filterIndex, 1U);
}

TEST_F(FileChooserDialogTest, ASaveOverAFileIsAskedOnceAndAMissingFolderIsSaid) {
  Open(OFN_OVERWRITEPROMPT, true);
  // The typed path is relative and resolves under C:\Tools, where no folder "Nowhere" exists.
  Choose(u"Nowhere\\new.exe");
  EXPECT_EQ(Said(), u"The folder of C:\\Tools\\Nowhere\\new.exe was not found.");
  Choose(u"a.exe");
  EXPECT_FALSE(dialog_->Choice());
  EXPECT_EQ(Said(), u"C:\\Tools\\a.exe already exists. Choose Save again to replace it.");
  // The same name a second time is the confirmation; the first time only put the question on the
  // message line.
  Choose(u"a.exe");
  ASSERT_TRUE(dialog_->Choice());
  EXPECT_EQ(dialog_->Choice()->paths.front(), u"C:\\Tools\\a.exe");
}

std::optional<comctl::FileDialogChoice> AnswerWithTheTool(const comctl::FileDialogRequest&) {
  return comctl::FileDialogChoice{{u"C:\\Tools\\a.exe"}, 0};
}

// The dialog on the desktop is asked only where no script answers.
TEST(DesktopFileDialogs, AChooserAnswersWhatNoScriptDoes) {
  comctl::SetFileDialogChooser(&AnswerWithTheTool);
  CFileDialog unscripted(TRUE, nullptr, nullptr, 0, u"*.*|*.*||");
  ASSERT_EQ(unscripted.DoModal(), IDOK);
  EXPECT_EQ(std::u16string(unscripted.GetPathName().GetString()), u"C:\\Tools\\a.exe");
  // The chooser is still set, yet the scripted choice wins.
  comctl::ScriptFileDialogChoice({{u"C:\\Data\\other.txt"}, 0});
  CFileDialog scripted(TRUE, nullptr, nullptr, 0, u"*.*|*.*||");
  ASSERT_EQ(scripted.DoModal(), IDOK);
  EXPECT_EQ(std::u16string(scripted.GetPathName().GetString()), u"C:\\Data\\other.txt");
  // The scripted choice was used up by the dialog before and the chooser no longer answers, so the
  // next dialog is cancelled.
  mfc::ShowFileDialogsOnDesktop(false);
  CFileDialog cancelled(TRUE, nullptr, nullptr, 0, u"*.*|*.*||");
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  comctl::ClearFileDialogScript();
}

}  // namespace
