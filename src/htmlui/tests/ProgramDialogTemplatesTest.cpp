// The HTML dialogs' template: an empty, centred, sizable frame of 253 × 287 dialog units in MS Sans Serif 8.

#include "htmlui/resources/ProgramDialogTemplates.h"

#include <gtest/gtest.h>

#include "comctl/DialogTemplates.h"
#include "mfc/AfxResources.h"
#include "mfc/CDialog.h"
#include "win32/Display.h"

namespace {

// The template is registered for each test under the program's resource handle and taken out again
// afterwards, so no registration is left for the next test.
class ProgramDialogTemplates : public ::testing::Test {
 protected:
  void SetUp() override { htmlui::RegisterProgramDialogTemplates(AfxGetResourceHandle()); }
  void TearDown() override { comctl::UnregisterDialogTemplate(AfxGetResourceHandle(), htmlui::kHtmlDialogTemplate); }
};

TEST_F(ProgramDialogTemplates, TheHtmlDialogIsAnEmptyCentredSizableFrame) {
  CDialog dialog(htmlui::kHtmlDialogTemplate);
  ASSERT_TRUE(dialog.Create(htmlui::kHtmlDialogTemplate));
  // Compared as a mask, so further style bits on the window do not matter.
  const DWORD expectedStyles = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  EXPECT_EQ(dialog.GetStyle() & expectedStyles, expectedStyles);
  EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_CHILD), nullptr);

  LOGFONTW font;
  ASSERT_TRUE(dialog.GetFont() != nullptr);
  dialog.GetFont()->GetLogFont(&font);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"MS Sans Serif");
  // 8 points × 96 / 72 is 10.67, rounded to 11; the negative sign asks for character height rather
  // than cell height.
  EXPECT_EQ(font.lfHeight, -11) << "8 points at 96 dots per inch";

  // MapDialogRect turns dialog units into pixels with the dialog's own font. The result is
  // compared with the whole window, so the template's size includes caption and borders.
  RECT size{0, 0, 253, 287};
  MapDialogRect(dialog.m_hWnd, &size);
  RECT frame;
  dialog.GetWindowRect(&frame);
  EXPECT_EQ(frame.right - frame.left, size.right);
  EXPECT_EQ(frame.bottom - frame.top, size.bottom);
  MONITORINFO monitor;
  GetMonitorInfoW(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The centre is that of the work area, not of the full monitor. One pixel of tolerance absorbs
  // the rounding of the integer halves.
  EXPECT_NEAR((frame.left + frame.right) / 2, (monitor.rcWork.left + monitor.rcWork.right) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (monitor.rcWork.top + monitor.rcWork.bottom) / 2, 1);
  dialog.DestroyWindow();
}

}  // namespace
