/*
 * Drives a select-dropdown widget through queued clicks and keys, and checks both its picture and
 * the value on its caption. The tests locate elements by their boxes, click at the centres, pump
 * the messages and then read the result. Boxes of the list and its options are read after the pump
 * that opens it, because the click takes effect there.
 */
#include <string>

#include <gtest/gtest.h>

#include "PicturePixels.h"
#include "gdi/Gdi.h"
#include "hlengine/ElementApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/Geometry.h"
#include "win32/VirtualKeys.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"
#include "window/HeadlessBackend.h"
#include "window/Input.h"

namespace window {
namespace {

using hlengine::testing::EngineWindow;

// #alone repeats the selected option's text outside a dropdown, as a measure of one copy's ink.
// #blank has an option without text, so it shows the dark pixels a dropdown has of its own.
constexpr const char* kPage =
    "<html><body style='margin:0;background:white'><widget type='select-dropdown' id='dd' style='margin:10px'>"
    "<option value='home'>Home network</option><option value='airport' selected>Airport</option>"
    "<option value='work'>Work place</option></widget>"
    "<widget type='select-dropdown' id='blank' style='margin:10px'><option value='x'></option></widget>"
    "<span id='alone' style='margin:10px'>Airport</span></body></html>";

// View-relative boxes are in the window's client coordinates, so they serve ClickAt and picture
// pixels alike.
RECT Box(HELEMENT he) {
  RECT box{};
  HTMLayoutGetElementLocation(he, &box, VIEW_RELATIVE | BORDER_BOX);
  return box;
}

POINT Centre(const RECT& box) { return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

std::string CaptionValue(const EngineWindow& window) {
  LPCWSTR value = nullptr;
  HTMLayoutGetAttributeByName(window.Find(u"#dd > caption"), "value", &value);
  // Each 16-bit unit is narrowed to a char, which is enough for the plain ASCII values of this
  // page.
  return value ? std::string(value, value + std::char_traits<char16_t>::length(value)) : "(none)";
}

TEST(EngineDropdownTest, CaptionTextIsDrawnOnce) {
  EngineWindow window;
  window.Load(kPage);
  cairo_surface_t* picture = Headless().Paint(window.Hwnd());
  ASSERT_NE(picture, nullptr);
  const int withText = pixels::DarkPixels(picture, Box(window.Find(u"#dd")));
  const int withoutText = pixels::DarkPixels(picture, Box(window.Find(u"#blank")));
  const int alone = pixels::DarkPixels(picture, Box(window.Find(u"#alone")));
  // Guards the division below and makes sure that text is drawn at all.
  ASSERT_GT(alone, 20);
  // With 90 dark pixels in #dd, 30 in #blank and 60 in #alone the ratio is 1; a second copy would
  // make it 150 - 30 over 60, which is 2.
  const double ratio = static_cast<double>(withText - withoutText) / alone;
  EXPECT_GT(ratio, 0.8);
  EXPECT_LT(ratio, 1.25) << "a second copy of the caption's text would double its ink";
}

TEST(EngineDropdownTest, OpenListTakesTheSizeOfItsOptionsAndClicksAndKeysChoose) {
  EngineWindow window;
  window.Load(kPage);
  ASSERT_TRUE(ClickAt(window.Hwnd(), Centre(Box(window.Find(u"#dd")))));
  win32::testing::DispatchPending();
  const RECT list = Box(window.Find(u"#dd > popup"));
  const RECT first = Box(window.Find(u"#dd option[value='home']"));
  const RECT last = Box(window.Find(u"#dd option[value='work']"));
  EXPECT_GE(list.bottom - list.top, last.bottom - first.top) << "every option inside the list";
  EXPECT_LE(list.bottom - list.top, last.bottom - first.top + 4) << "and no more than its border around them";
  EXPECT_GE(list.right - list.left, first.right - first.left);
  EXPECT_GT(first.right - first.left, 40) << "an option as wide as its text";

  ASSERT_TRUE(ClickAt(window.Hwnd(), Centre(last)));
  win32::testing::DispatchPending();
  EXPECT_EQ(CaptionValue(window), "work");
  UINT state = 0;
  HTMLayoutGetElementState(window.Find(u"#dd > popup"), &state);
  EXPECT_FALSE(state & STATE_POPUP) << "choosing closes the list";

  // Posted straight to the window, so the test does not depend on which window has the focus. The
  // list is closed by now, and Home still moves the choice from the last option to the first.
  PostMessageW(window.Hwnd(), WM_KEYDOWN, VK_HOME, 0);
  win32::testing::DispatchPending();
  EXPECT_EQ(CaptionValue(window), "home");
}

using pixels::PaintRed;

// A page's popup stands above the window's children, as a popup window stands above every child window: the
// open list over a child window is drawn over it and its options take the clicks there.
TEST(EngineDropdownTest, AnOpenListOverAChildWindowIsDrawnAboveItAndTakesItsClicks) {
  WNDCLASSEXW red;
  red.lpfnWndProc = &PaintRed;
  red.lpszClassName = u"ZmDropdownTestRedChild";
  RegisterClassExW(&red);
  EngineWindow window;
  window.Load(kPage);
  // A child of a hidden window does not count as visible: painting and the hit test would both
  // skip it, and the overlap would go untested.
  ShowWindow(window.Hwnd(), SW_SHOW);
  // The child's top is set to the dropdown's lower edge, so that the list opens over it.
  const RECT dropdown = Box(window.Find(u"#dd"));
  HWND child = CreateWindowExW(0, u"ZmDropdownTestRedChild", u"", WS_CHILD | WS_VISIBLE, 0, dropdown.bottom, 400, 200,
                               window.Hwnd(), nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(ClickAt(window.Hwnd(), Centre(dropdown)));
  win32::testing::DispatchPending();
  const RECT last = Box(window.Find(u"#dd option[value='work']"));
  ASSERT_GT(last.top, dropdown.bottom) << "the list opened over the child window";

  cairo_surface_t* picture = Headless().Paint(window.Hwnd());
  ASSERT_NE(picture, nullptr);
  const POINT middle = Centre(last);
  EXPECT_NE(pixels::PixelAt(picture, middle.x, middle.y), 0xFF0000u) << "the option shows, not the child window";
  const RECT list = Box(window.Find(u"#dd > popup"));
  // Ten pixels right of the list is still within the child's width of 400, which proves that the
  // child was painted at this height.
  EXPECT_EQ(pixels::PixelAt(picture, list.right + 10, middle.y), 0xFF0000u) << "the child shows beside the list";

  // The hit test stops at the page's window when the point is in an open popup, so the child does
  // not get this click.
  ASSERT_TRUE(ClickAt(window.Hwnd(), middle));
  win32::testing::DispatchPending();
  EXPECT_EQ(CaptionValue(window), "work") << "the click on the option over the child chose it";
  DestroyWindow(child);
}

}  // namespace
}  // namespace window
