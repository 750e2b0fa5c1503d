/*
 * Creates list view controls for a page element and checks the window that results. The fixture
 * shows a page whose div carries the attributes under test, stores that element in a creation
 * record and calls CreateListViewForElement. The tests then compare the window styles, the list
 * view's own extended styles, the id, the parent and the size. Further tests cover the layout for
 * right-to-left languages and a creation that fails.
 */
#include "htmlui/windows/CreateListViewForElement.h"

#include <string>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "comctl/CommCtrl.h"
#include "comctl/ListView.h"
#include "win32/WindowStyles.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::TestHtmlWindow;

// The style expected when no attribute names one; the rows add their bits to it.
constexpr DWORD kBaseStyle = 0x56010000 | LVS_REPORT;

struct StyleCase {
  const char* name;
  const char* attributes;
  DWORD style;
  // The window's extended style less WS_EX_STATICEDGE, which it always has; also the list view's own.
  DWORD extended;
};

class ListViewTest : public HtmlWindowTest {
 protected:
  // Registers the list view window class, without which no control could be created.
  ListViewTest() { InitCommonControls(); }

  // The attributes go into the tag as they are, so each style is a bare attribute name. The page
  // has to be shown first, because the element handle in the record comes from it.
  HWND CreateFor(const std::string& attributes) {
    window_.Show("<html><body><div id=list " + attributes + "></div></body></html>", MainHwnd());
    record_.helement = window_.GetElementW(u"list");
    CWnd* control = CreateListViewForElement(window_.GetHwnd(), record_, 321);
    return control != nullptr ? control->GetSafeHwnd() : nullptr;
  }

  TestHtmlWindow window_;
  // A member and not a local, so that tests can read the handle written into it after CreateFor
  // has returned.
  NMHL_CREATE_CONTROL record_;
};

class ListViewStyleTest : public ListViewTest, public ::testing::WithParamInterface<StyleCase> {};

// Names are turned into constants that are combined by OR, so one whose value is zero changes
// nothing: ICON does not take LVS_REPORT away. Names from both extended tables meet in one value,
// so CLIENTEDGE, FULLROWSELECT and CHECKBOXES give 0x200 | 0x20 | 0x4 = 0x224.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ListViewStyleTest,
    ::testing::Values(StyleCase{"None", "", kBaseStyle, 0},
                      // Not the bars (VSCROLL, HSCROLL): the list shows and hides them as its rows need.
                      StyleCase{"WindowStyles", "BORDER THICKFRAME DISABLED",
                                kBaseStyle | WS_BORDER | WS_THICKFRAME | WS_DISABLED, 0},
                      StyleCase{"ListViewStyles", "SINGLESEL SHOWSELALWAYS NOSORTHEADER",
                                kBaseStyle | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, 0},
                      StyleCase{"ZeroConstantsAddNothing", "ICON ALIGNTOP OVERLAPPED LEFT", kBaseStyle, 0},
                      // LVS_EX_GRIDLINES and WS_EX_DLGMODALFRAME are the same bit.
                      StyleCase{"GridLinesAlsoGiveTheModalFrame", "GRIDLINES", kBaseStyle,
                                LVS_EX_GRIDLINES | WS_EX_DLGMODALFRAME},
                      StyleCase{"BothExtendedTablesFeedOneValue", "CLIENTEDGE FULLROWSELECT CHECKBOXES", kBaseStyle,
                                WS_EX_CLIENTEDGE | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

TEST_P(ListViewStyleTest, AttributesNameTheStyles) {
  const HWND control = CreateFor(GetParam().attributes);
  ASSERT_NE(control, nullptr);
  // The new window is handed back twice, as the returned object and as the handle in the record,
  // and the two must agree.
  EXPECT_EQ(record_.outControlHwnd, control);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)), GetParam().style);
  // The combined value serves two purposes: with WS_EX_STATICEDGE added it is the window's
  // extended style, and without it the list view's own. For 0x224 the window therefore has
  // 0x20224.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)), GetParam().extended | WS_EX_STATICEDGE);
  EXPECT_EQ(static_cast<DWORD>(SendMessageW(control, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)), GetParam().extended);
  EXPECT_EQ(GetDlgCtrlID(control), 321);
  EXPECT_EQ(GetParent(control), window_.GetHwnd());
  RECT rect{};
  GetWindowRect(control, &rect);
  EXPECT_EQ(rect.right - rect.left, 50);
  EXPECT_EQ(rect.bottom - rect.top, 0);
}

// Each pair holds a language id and whether its layout runs from right to left; the last pair is
// the counterexample.
class ListViewLanguageTest : public ListViewTest, public ::testing::WithParamInterface<std::pair<DWORD, bool>> {};

INSTANTIATE_TEST_SUITE_P(Languages, ListViewLanguageTest,
                         ::testing::Values(std::pair<DWORD, bool>{1025, true}, std::pair<DWORD, bool>{1037, true},
                                           std::pair<DWORD, bool>{1056, true}, std::pair<DWORD, bool>{1065, true},
                                           std::pair<DWORD, bool>{1033, false}));

TEST_P(ListViewLanguageTest, RightToLeftLanguagesLayTheListOutFromTheRight) {
  const auto [language, rightToLeft] = GetParam();
  // Set before the control is created, because the layout bit is chosen during creation.
  htmlui::SetUiLanguageId(language);
  const HWND control = CreateFor("GRIDLINES");
  // The layout bit also ends up in the list view's own extended style, as the second check shows.
  const DWORD expected = LVS_EX_GRIDLINES | (rightToLeft ? WS_EX_LAYOUTRTL : 0);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)), expected | WS_EX_STATICEDGE);
  EXPECT_EQ(static_cast<DWORD>(SendMessageW(control, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)), expected);
}

TEST_F(ListViewTest, AFailedCreationGivesTheRecordOne) {
  window_.Show("<html><body><div id=list></div></body></html>", MainHwnd());
  record_.helement = window_.GetElementW(u"list");
  // Creating a window and destroying it gives a handle that is no longer valid. The handle is
  // saved before DestroyWindow, after which the object no longer holds it.
  CWnd doomed;
  doomed.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 1, 1, MainHwnd(), nullptr);
  const HWND destroyed = doomed.GetSafeHwnd();
  doomed.DestroyWindow();
  EXPECT_EQ(CreateListViewForElement(destroyed, record_, 321), nullptr);
  // The record receives the value 1 and not null, so code that reads it must not take any non-null
  // handle for a real window.
  EXPECT_EQ(record_.outControlHwnd, reinterpret_cast<HWND>(1));
}

}  // namespace
