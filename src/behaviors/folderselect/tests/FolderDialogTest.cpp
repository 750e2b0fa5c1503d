// The dialog as callers run it, driven from inside its modal loop by clicks on check boxes and Space:
// the chosen paths follow the boxes, the edit box shows them, and the result comes back in the caller's
// buffer only when it fits.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "FolderTreeTesting.h"
#include "behaviors/folderselect/CTreeCtrlDlg.h"
#include "behaviors/folderselect/FolderSelectionResources.h"
#include "behaviors/folderselect/SelectFolderTreeDialog.h"
#include "comctl/Edit.h"
#include "mfc/DialogInitHook.h"

namespace {

using foldertest::ClickBox;
using foldertest::FindItem;
using foldertest::PressSpaceOn;
using foldertest::Reveal;

// Adds the zero as a real character, so that a comparison with the buffer covers the terminator
// too. A zero inside a plain literal would end the string there.
std::u16string Terminated(std::u16string text) { return text + u'\0'; }

std::u16string TextOf(CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItem(id)->GetWindowText(text);
  return text.GetString();
}

class FolderDialog : public testing::Test {
 protected:
  // Runs the dialog with `steps` inside it; steps that leave it open fail the test and cancel it.
  WORD Run(std::u16string& buffer, DWORD capacity, bool allowFiles, std::function<void(CTreeCtrlDlg&)> steps) {
    // The buffer becomes the initial text, its terminator and "#" up to the capacity. For
    // D:\Data\Music and a capacity of 15 that is 13 characters, the zero and one "#". The filler
    // makes a stray write visible.
    buffer.push_back(u'\0');
    buffer.resize(capacity, u'#');
    mfc::testing::DialogInitHook hook(folderselect::kFolderDialogTemplate, [&](CDialog& shown) {
      steps(dynamic_cast<CTreeCtrlDlg&>(shown));
      // Still true when the steps have not ended the dialog. Without the cancel below, the modal
      // loop would go on waiting and the test would hang.
      if (shown.ContinueModal()) {
        ADD_FAILURE() << "the steps left the dialog open";
        shown.EndDialog(IDCANCEL);
      }
    });
    const WORD result = SelectFolderTreeDialog(buffer.data(), &capacity, allowFiles);
    // Catches a dialog that was never shown, whose steps and checks would otherwise be skipped in
    // silence.
    EXPECT_EQ(hook.Runs(), 1);
    return result;
  }

  static std::u16string Edit(CTreeCtrlDlg& dialog) { return TextOf(dialog, folderselect::kPathsEdit); }
  static std::u16string Message(CTreeCtrlDlg& dialog) { return TextOf(dialog, folderselect::kMessageLine); }
  static CheckState State(CTreeCtrlDlg& dialog, const std::u16string& path) {
    return dialog.Tree().GetCheckState(FindItem(dialog.Tree(), path));
  }

  foldertest::FolderMachine machine_;
};

TEST_F(FolderDialog, CheckingAParentAbsorbsTheChildAndUncheckingTheChildSplitsTheParent) {
  std::u16string buffer = u"";
  const WORD result = Run(buffer, 64, false, [](CTreeCtrlDlg& dialog) {
    CFoldersSelectionTreeCtrl& tree = dialog.Tree();
    // Only the clicked folder becomes an entry. The folders above it are shown as partly checked,
    // which comes from the entry below them.
    ClickBox(tree, Reveal(tree, u"D:\\Data\\Music"));
    EXPECT_EQ(Edit(dialog), u"\"D:\\Data\\Music\"");
    EXPECT_EQ(State(dialog, u"D:\\Data"), kPartlyChecked);
    EXPECT_EQ(State(dialog, u"D:\\"), kPartlyChecked);

    // The new entry covers D:\Data\Music, so that one leaves the text. Its box stays checked
    // because a folder above it is chosen.
    ClickBox(tree, FindItem(tree, u"D:\\Data"));
    EXPECT_EQ(Edit(dialog), u"\"D:\\Data\"");
    EXPECT_EQ(State(dialog, u"D:\\Data\\Music"), kChecked) << "checked through its parent";
    EXPECT_EQ(State(dialog, u"D:\\Data\\Video"), kChecked);

    // Music is not an entry itself, so unchecking it has to replace the entry D:\Data by its other
    // children, Docs and Video. D:\Data is then partly checked.
    PressSpaceOn(tree, FindItem(tree, u"D:\\Data\\Music"));
    EXPECT_EQ(Edit(dialog), u"\"D:\\Data\\Docs\";\"D:\\Data\\Video\"");
    EXPECT_EQ(State(dialog, u"D:\\Data"), kPartlyChecked);
    EXPECT_EQ(State(dialog, u"D:\\Data\\Music"), kUnchecked);
    EXPECT_EQ(Message(dialog), u"");
    dialog.EndDialog(IDOK);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(FolderDialog, CheckingComputerAddsEveryDriveAndLeavesItWithoutABox) {
  std::u16string buffer = u"\"D:\\Data\"";
  const WORD result = Run(buffer, 64, false, [](CTreeCtrlDlg& dialog) {
    CFoldersSelectionTreeCtrl& tree = dialog.Tree();
    const HTREEITEM computer = tree.ComputerItem();
    // Computer has no path to choose, so the click stands for its drives. D:\Data, chosen at the
    // start, is absorbed by D:\.
    ClickBox(tree, computer);
    EXPECT_EQ(Edit(dialog), u"\"C:\\\";\"D:\\\"");
    EXPECT_EQ(tree.GetCheckState(computer), kNotSelectable);
    EXPECT_EQ(State(dialog, u"D:\\"), kChecked);

    PressSpaceOn(tree, computer);
    EXPECT_EQ(tree.GetCheckState(computer), kNotSelectable) << "it cannot be toggled again";
    EXPECT_EQ(Edit(dialog), u"\"C:\\\";\"D:\\\"");
    dialog.EndDialog(IDOK);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(FolderDialog, ShellItemsShowNoBoxAndNeverEnterTheResult) {
  // The first path names a shell item and the second a folder. Files are allowed here, and the
  // shell item is still kept out of the edit box.
  std::u16string buffer = u"\"::{21EC2020-3AEA-1069-A2DD-08002B30309D}\";\"D:\\Data\"";
  Run(buffer, 128, true, [](CTreeCtrlDlg& dialog) {
    CFoldersSelectionTreeCtrl& tree = dialog.Tree();
    const HTREEITEM controlPanel = FindItem(tree, u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}");
    ASSERT_NE(controlPanel, nullptr);
    EXPECT_EQ(tree.GetCheckState(controlPanel), kNotSelectable);
    PressSpaceOn(tree, controlPanel);
    EXPECT_EQ(tree.GetCheckState(controlPanel), kNotSelectable);
    EXPECT_EQ(Edit(dialog), u"\"D:\\Data\"");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(FolderDialog, AnItemThatStaysCheckedThroughAnEntryAboveItSaysSo) {
  // Typed with its backslash, the entry is not the tree's D:\Data, so unchecking below it cannot split it.
  std::u16string buffer = u"D:\\Data\\";
  Run(buffer, 64, false, [](CTreeCtrlDlg& dialog) {
    CFoldersSelectionTreeCtrl& tree = dialog.Tree();
    const HTREEITEM music = Reveal(tree, u"D:\\Data\\Music");
    ASSERT_EQ(tree.GetCheckState(music), kChecked);
    // The click would uncheck Music, but the entry above it remains, so the box comes back checked
    // and the message names the path.
    ClickBox(tree, music);
    EXPECT_EQ(tree.GetCheckState(music), kChecked);
    EXPECT_EQ(Message(dialog), u"Already chosen with the folder above it: D:\\Data\\Music");
    EXPECT_EQ(Edit(dialog), u"\"D:\\Data\\\"");

    ClickBox(tree, Reveal(tree, u"D:\\Locked"));
    EXPECT_EQ(Message(dialog), u"") << "the next toggle clears the message";
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(FolderDialog, TheEditBoxOpensFocusedWithItsWholeTextSelected) {
  std::u16string buffer = u"D:\\Data";
  Run(buffer, 64, false, [](CTreeCtrlDlg& dialog) {
    CWnd* edit = dialog.GetDlgItem(folderselect::kPathsEdit);
    EXPECT_EQ(CWnd::GetFocus(), edit);
    // Both start values differ from the expected ones, so a message that went unanswered would
    // fail the test.
    DWORD start = 1;
    DWORD end = 0;
    edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // Seven characters of D:\Data and the two quotes added when the text was read.
    EXPECT_EQ(end, 9u);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(FolderDialog, OkCopiesTheResultWithItsTerminator) {
  std::u16string buffer = u"D:\\Data\\Music";
  // The result has 13 characters and two quotes. With its terminator it takes 16 of the 18, which
  // is why 16 are compared below.
  const WORD result = Run(buffer, 18, false, [](CTreeCtrlDlg& dialog) {
    EXPECT_EQ(Edit(dialog), u"\"D:\\Data\\Music\"") << "a text without quotes is one path";
    EXPECT_EQ(State(dialog, u"D:\\"), kPartlyChecked);
    dialog.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(buffer.substr(0, 16), Terminated(u"\"D:\\Data\\Music\""));
}

TEST_F(FolderDialog, AResultAsLongAsTheBufferIsRefusedAndTheBufferKept) {
  std::u16string buffer = u"D:\\Data\\Music";
  // The capacity equals the result's 15 characters and leaves no room for the terminator, so
  // nothing is copied, not even a shortened text.
  const WORD result = Run(buffer, 15, false, [](CTreeCtrlDlg& dialog) { dialog.SendMessage(WM_COMMAND, IDOK); });
  EXPECT_EQ(result, kFolderSelectionTooLong);
  EXPECT_EQ(buffer, Terminated(u"D:\\Data\\Music") + u'#');
}

TEST_F(FolderDialog, CancelAnswersCancelledAndKeepsTheBuffer) {
  std::u16string buffer = u"D:\\Data";
  const WORD result = Run(buffer, 32, false, [](CTreeCtrlDlg& dialog) {
    // Changes the choice first, so that the check of the buffer shows that a cancelled change does
    // not reach the caller.
    ClickBox(dialog.Tree(), Reveal(dialog.Tree(), u"D:\\Data\\Video"));
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(result, kFolderSelectionCancelled);
  EXPECT_EQ(buffer.substr(0, 8), Terminated(u"D:\\Data"));
}

TEST_F(FolderDialog, OkWithNothingChosenStaysOpenWithItsMessage) {
  std::u16string buffer = u"";
  const WORD result = Run(buffer, 32, false, [](CTreeCtrlDlg& dialog) {
    // OK is refused while the set is empty. The dialog stays open and the steps must end it
    // themselves.
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(dialog.ContinueModal());
    EXPECT_EQ(Message(dialog), u"Choose at least one folder.");
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(result, kFolderSelectionCancelled);
}

TEST_F(FolderDialog, TypedPathsThatAreNotFoldersAreDroppedAndListedWhenTheEditLosesTheFocus) {
  std::u16string buffer = u"";
  const WORD result = Run(buffer, 64, false, [](CTreeCtrlDlg& dialog) {
    dialog.GetDlgItem(folderselect::kPathsEdit)
        ->SetWindowText(u"\"D:\\Data\\notes.txt\";\"D:\\Data\\Video\";\"D:\\Nowhere\"");
    // The edit box has the focus when the dialog opens, so moving it to the tree makes the box
    // lose it. The typed text is then read, and the box is rewritten with the paths that were
    // kept.
    dialog.Tree().SetFocus();
    EXPECT_EQ(Edit(dialog), u"\"D:\\Data\\Video\"");
    EXPECT_EQ(Message(dialog), u"These paths are not folders and were left out: D:\\Data\\notes.txt;D:\\Nowhere;");
    EXPECT_EQ(State(dialog, u"D:\\"), kPartlyChecked);
    dialog.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(buffer.substr(0, 16), Terminated(u"\"D:\\Data\\Video\""));
}

TEST_F(FolderDialog, WithFilesATypedFileIsAcceptedOnOk) {
  std::u16string buffer = u"";
  const WORD result = Run(buffer, 64, true, [](CTreeCtrlDlg& dialog) {
    // The focus is not moved here, so OK itself has to read the typed text. The path has no quotes
    // and gains them: 17 characters, two quotes and the terminator make the 20 compared below.
    dialog.GetDlgItem(folderselect::kPathsEdit)->SetWindowText(u"D:\\Data\\notes.txt");
    dialog.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(buffer.substr(0, 20), Terminated(u"\"D:\\Data\\notes.txt\""));
}

}  // namespace
