// Pictures of the chest's restore confirmation and scan dialogs as the user sees them, written under the build
// folder for people to look at.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ChestListViewFixture.h"
#include "chest/ui/ChestDialogTemplates.h"
#include "fs/Directories.h"
#include "fs/WholeFiles.h"
#include "mfc/DialogInitHook.h"
#include "suite/task/ScanData.h"
#include "window/Screenshots.h"

namespace {

using chest_ui_testing::Entry;

// Opens the restore confirmation and the scan dialog through the list's own commands and writes a
// PNG of each. The commands do not return while their dialog is open, so the picture is taken in a
// hook that runs as the dialog starts, and the hook also brings about the dialog's end.
class ChestDialogPicturesTest : public chest_ui_testing::ChestListViewFixture {
 protected:
  ChestDialogPicturesTest() { suite::task::ClearScannerScripts(); }
  ~ChestDialogPicturesTest() override { suite::task::ClearScannerScripts(); }

  // True when the dialog's picture was written.
  static bool Picture(const CDialog& dialog, const std::string& name) {
    for (const window::WindowPicture& picture : window::PictureAll()) {
      if (picture.window == dialog.GetSafeHwnd()) {
        std::filesystem::create_directories(ZM_PICTURES);
        std::ofstream(std::filesystem::path(ZM_PICTURES) / name, std::ios::binary) << picture.png;
        return !picture.png.empty();
      }
    }
    return false;
  }
  // Empties the message queue, so that updates still waiting there reach the dialog before its
  // picture is taken.
  static void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
};

TEST_F(ChestDialogPicturesTest, TheRestoreConfirmation) {
  AddEntries({{1, {{u"OrigFileName", u"invoice-2024.pdf.exe"}, {u"OrigFolder", u"C:\\Users\\user\\Downloads"}}}});
  CreateDirectoryW(u"C:\\Users", nullptr);
  CreateDirectoryW(u"C:\\Users\\user", nullptr);
  CreateDirectoryW(u"C:\\Users\\user\\Downloads", nullptr);
  // The file has to exist at the entry's original place, or there would be nothing to confirm.
  ASSERT_TRUE(fs::ReplaceWholeFile(u"C:\\Users\\user\\Downloads\\invoice-2024.pdf.exe", "old"));
  Open();
  Select({0});
  bool pictured = false;
  mfc::testing::DialogInitHook hook(kRestoreConfirmTemplate, [&pictured](CDialog& dialog) {
    pictured = Picture(dialog, "chest-restore-confirm.png");
    // Cancels the dialog from inside the hook; without this the command below would wait for an
    // answer.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Command(u"chest_restore");
  EXPECT_TRUE(pictured);
}

TEST_F(ChestDialogPicturesTest, TheScanWhileAFileIsScanned) {
  AddEntries({{1, {{u"OrigFileName", u"setup.exe"}, {u"OrigFolder", u"C:\\in"}}}});
  suite::task::SetPerFileScanDelay(1000);
  Open();
  Select({0});
  bool pictured = false;
  mfc::testing::DialogInitHook hook(kChestScanTemplate, [&](CDialog& dialog) {
    // The scan waits 1000 on the manual clock for its file, so the picture shows it halfway.
    // Advancing the clock by 1000 afterwards lets the scan finish and the command return.
    clock_.WaitForWaiterUntil(1000);
    Pump();
    pictured = Picture(dialog, "chest-scan.png");
    clock_.Advance(1000);
  });
  Command(u"chest_scan");
  EXPECT_TRUE(pictured);
}

}  // namespace
