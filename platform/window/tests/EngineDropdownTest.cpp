#include <string>

#include <gtest/gtest.h>

#include "PicturePixels.h"
#include "hlengine/ElementApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/Geometry.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"
#include "window/HeadlessBackend.h"
#include "window/Input.h"

namespace window {
namespace {

using hlengine::testing::EngineWindow;

constexpr const char* kPage =
    "<html><body style='margin:0;background:white'><widget type='select-dropdown' id='dd' style='margin:10px'>"
    "<option value='home'>Home network</option><option value='airport' selected>Airport</option>"
    "<option value='work'>Work place</option></widget>"
    "<widget type='select-dropdown' id='blank' style='margin:10px'><option value='x'></option></widget>"
    "<span id='alone' style='margin:10px'>Airport</span></body></html>";

RECT Box(HELEMENT he) {
  RECT box{};
  HTMLayoutGetElementLocation(he, &box, VIEW_RELATIVE | BORDER_BOX);
  return box;
}

POINT Centre(const RECT& box) { return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

std::string CaptionValue(const EngineWindow& window) {
  LPCWSTR value = nullptr;
  HTMLayoutGetAttributeByName(window.Find(u"#dd > caption"), "value", &value);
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
  ASSERT_GT(alone, 20);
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

  PostMessageW(window.Hwnd(), WM_KEYDOWN, VK_HOME, 0);
  win32::testing::DispatchPending();
  EXPECT_EQ(CaptionValue(window), "home");
}

}  // namespace
}  // namespace window
