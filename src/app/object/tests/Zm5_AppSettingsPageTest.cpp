// The settings window as the tray's "about" and other parts of the program open it on one of its pages.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/ZmDlg_Settings.h"
#include "app/object/tests/MainWndFixture.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"

namespace {

// Fixture that makes a main window under test the application's main window and records which page
// each settings window shows.
class Zm5_AppSettingsPageTest : public apptest::MainWndFixture {
 protected:
  Zm5_AppSettingsPageTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    app_->m_pMainWnd = &window_;
  }
  // window_ belongs to this class and is destroyed before the base class's members, so the
  // application must not keep a pointer to it.
  ~Zm5_AppSettingsPageTest() override { app_->m_pMainWnd = nullptr; }

  // Each settings window notes its contents page as it shows, runs `whileOpen` and ends.
  mfc::testing::DialogInitHook NoteSettings(std::function<void()> whileOpen = {}) {
    return mfc::testing::DialogInitHook(htmlui::kHtmlDialogTemplate, [this, whileOpen](CDialog& dialog) {
      auto* settings = dynamic_cast<ZmDlg_Settings*>(&dialog);
      // The hook answers for other dialogs of the same template as well. Those are ended with
      // IDNO, so that none stays open and blocks the test.
      if (settings == nullptr) {
        dialog.EndDialog(IDNO);
        return;
      }
      shown_.push_back(settings->ContentsPage());
      if (whileOpen) {
        whileOpen();
      }
      // Read a second time because whileOpen may have made the open window load another page.
      shownAfter_.push_back(settings->ContentsPage());
      settings->EndDialog(IDCANCEL);
    });
  }

  apptest::MainWindowUnderTest window_;
  std::vector<std::u16string> shown_;
  std::vector<std::u16string> shownAfter_;
};

TEST_F(Zm5_AppSettingsPageTest, WithoutASettingsWindowOneOpensOnThePage) {
  EXPECT_EQ(app_->GetSettingsDialogWindow(), nullptr);
  // The hook is held in a variable for the whole test; a discarded temporary would be destroyed
  // before the dialog opens.
  const auto hook = NoteSettings();
  app_->OpenSettingsPage(u"settings_about");
  EXPECT_EQ(shown_, std::vector<std::u16string>{u"settings_about"});
}

TEST_F(Zm5_AppSettingsPageTest, AnOpenSettingsWindowLoadsThePageAndNoSecondOneOpens) {
  HWND found = nullptr;
  const auto hook = NoteSettings([&] {
    // Runs while the first window is still initialising, so the second OpenSettingsPage call finds
    // it open and changes its page from about to update.
    found = app_->GetSettingsDialogWindow();
    app_->OpenSettingsPage(u"settings_update");
  });
  app_->OpenSettingsPage(u"settings_about");
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(shown_, std::vector<std::u16string>{u"settings_about"}) << "one window only";
  EXPECT_EQ(shownAfter_, std::vector<std::u16string>{u"settings_update"});
  EXPECT_EQ(app_->GetSettingsDialogWindow(), nullptr) << "the window is gone again";
}

}  // namespace
