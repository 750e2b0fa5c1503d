/*
 * Checks that a browser dialog stays hidden while its page loads and appears when the page reports
 * that it is ready. The fixture registers the dialog template and connects the engine, and the
 * test then sends window messages by hand and looks at visibility, focus and the recorded cursors.
 */
#include "app/object/ZmDlg_Chromium.h"

#include <string>

#include <gtest/gtest.h>

#include "app/object/tests/Zm5_AppFixture.h"
#include "comctl/DialogTemplates.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/AfxResources.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace {

// Supplies its own small page, so the test needs no page from the program. The 131 given to the
// base comes back as both dialog id and window flags.
class BrowserPage final : public ZmDlg_Chromium {
 public:
  explicit BrowserPage(FrameHost* host) : ZmDlg_Chromium(host, 131) {
    SetHtmlText("<html><body id=body><div id=browser></div></body></html>");
  }
};

class ZmDlg_ChromiumTest : public apptest::Zm5_AppFixture {
 protected:
  // The program's dialog template, which leaves a created dialog hidden.
  ZmDlg_ChromiumTest() {
    htmlui::RegisterProgramDialogTemplates(AfxGetResourceHandle());
    EXPECT_TRUE(app_->ConnectEngine());
    // Drops what the setup recorded, so the first cursor the test sees was set by creating the
    // page.
    win32::ClearRecorders();
  }
  ~ZmDlg_ChromiumTest() override {
    comctl::UnregisterDialogTemplate(AfxGetResourceHandle(), htmlui::kHtmlDialogTemplate);
    suite::util::ResetUtil();
    app_.reset();
    // Comes after the application is gone, so messages left by its teardown do not reach the next
    // test.
    win32::testing::DiscardPending();
  }
};

TEST_F(ZmDlg_ChromiumTest, TheWindowIsShownOnlyOnceThePageSaysItsContentIsReady) {
  BrowserPage dialog(frameHost_.get());
  EXPECT_EQ(dialog.DialogId(), 131u);
  EXPECT_EQ(dialog.WindowFlags(), 131u);
  ASSERT_TRUE(dialog.CreatePageWithArgs(u"IDR_HTM_TEST_CHROMIUM", {{u"url", u"https://my.zemro.com/"}}));
  ASSERT_FALSE(win32::RecordedCursors().empty());
  EXPECT_EQ(win32::RecordedCursors().front(), LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_FALSE(IsWindowVisible(dialog.GetSafeHwnd()));
  // Another message in the application range must not count as the ready signal.
  SendMessageW(dialog.GetSafeHwnd(), WM_APP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(dialog.GetSafeHwnd()));
  SendMessageW(dialog.GetSafeHwnd(), WM_ZM_BROWSER_READY, 0, 0);
  EXPECT_TRUE(IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_EQ(GetFocus(), dialog.GetSafeHwnd());
  EXPECT_EQ(win32::RecordedCursors().back(), LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace
