// Dialog pages that give their body a width: the window measured from the page is as wide as the body with its
// frame, so no strip of the window is left beside the page (a field wider than the body used to widen it).

#include <string>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "crt/Utf.h"
#include "hlrender/Geometry.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

namespace htmlui::testing {
namespace {

class PackedDialogWidthTest : public HtmlWindowTest {
 protected:
  PackedDialogWidthTest() { UsePackedModules(); }
};

TEST_F(PackedDialogWidthTest, TheWindowIsAsWideAsTheBodysFrame) {
  for (const char16_t* page : {u"IDR_HTM_DIALOG_REMOTE_CONTROL_LOGIN", u"IDR_HTM_DIALOG_REMOTE_CONTROL_PASSWORD",
                               u"IDR_HTM_DIALOG_REMOTE_CONTROL_SITES", u"IDR_HTM_DIALOG_REMOTE_CONTROL_PROGRESS"}) {
    SCOPED_TRACE(std::u16string(page).size());
    ZmHtm_Dialog dialog(kDialogFrameless);
    ASSERT_TRUE(dialog.CreatePage(page, kDialogFrameless));
    RECT window{};
    dialog.GetWindowRect(&window);
    RECT body{};
    HTMLayoutGetElementLocation(dialog.GetElementW(u"body"), &body, ROOT_RELATIVE | BORDER_BOX);
    EXPECT_EQ(window.right - window.left, body.right - body.left)
        << crt::Utf16ToUtf8(page) << ": the window's width against the body's";
    dialog.DestroyWindow();
  }
}

}  // namespace
}  // namespace htmlui::testing
