#pragma once

// The main window's fixture for tests of what opens the settings window: each settings window that shows notes
// its contents page, runs what the test gives it, notes its page again and ends.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/tests/MainWndFixture.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"

namespace apptest {

class SettingsWindowFixture : public MainWndFixture {
 protected:
  mfc::testing::DialogInitHook NoteSettings(std::function<void()> whileOpen = {}) {
    return mfc::testing::DialogInitHook(htmlui::kHtmlDialogTemplate, [this, whileOpen](CDialog& dialog) {
      auto* settings = dynamic_cast<ZmDlg_Settings*>(&dialog);
      if (settings == nullptr) {
        dialog.EndDialog(IDNO);
        return;
      }
      shown_.push_back(settings->ContentsPage());
      if (whileOpen) {
        whileOpen();
      }
      shownAfter_.push_back(settings->ContentsPage());
      settings->EndDialog(IDCANCEL);
    });
  }

  // The pages the settings windows showed as they opened, and as they ended.
  std::vector<std::u16string> shown_;
  std::vector<std::u16string> shownAfter_;
};

}  // namespace apptest
