#include <gtest/gtest.h>

#include "EnginePageTest.h"
#include "hlengine/EventApi.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"
#include "window/Input.h"

namespace window {
namespace {

using testing::EnginePage;

constexpr const char* kPage =
    "<html><body style='margin:0'><widget type='select-dropdown' id='dd' style='margin:10px'>"
    "<option value='home'>Home network</option><option value='airport' selected>Airport</option>"
    "<option value='work'>Work place</option></widget>"
    "<widget type='select-dropdown' id='blank' style='margin:10px'><option value='x'></option></widget>"
    "<span id='alone' style='margin:10px'>Airport</span></body></html>";

std::string CaptionValue(EnginePage& page) {
  LPCWSTR value = nullptr;
  HTMLayoutGetAttributeByName(page.Find(u"#dd > caption"), "value", &value);
  return value ? std::string(value, value + std::char_traits<char16_t>::length(value)) : "(none)";
}

POINT Centre(const RECT& box) { return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

TEST(EngineDropdownTest, CaptionTextIsDrawnOnce) {
  EnginePage page;
  page.Load(kPage);
  cairo_surface_t* picture = page.Picture();
  ASSERT_NE(picture, nullptr);
  const int withText = EnginePage::DarkPixels(picture, page.Box(page.Find(u"#dd")));
  const int withoutText = EnginePage::DarkPixels(picture, page.Box(page.Find(u"#blank")));
  const int alone = EnginePage::DarkPixels(picture, page.Box(page.Find(u"#alone")));
  ASSERT_GT(alone, 20);
  const double ratio = static_cast<double>(withText - withoutText) / alone;
  EXPECT_GT(ratio, 0.8);
  EXPECT_LT(ratio, 1.25) << "a second copy of the caption's text would double its ink";
}

TEST(EngineDropdownTest, OpenListTakesTheSizeOfItsOptionsAndClicksAndKeysChoose) {
  EnginePage page;
  page.Load(kPage);
  win32::testing::DispatchPending();
  ASSERT_TRUE(ClickAt(page.Hwnd(), Centre(page.Box(page.Find(u"#dd")))));
  win32::testing::DispatchPending();
  const RECT list = page.Box(page.Find(u"#dd > popup"));
  const RECT first = page.Box(page.Find(u"#dd option[value='home']"));
  const RECT last = page.Box(page.Find(u"#dd option[value='work']"));
  EXPECT_GE(list.bottom - list.top, last.bottom - first.top) << "every option inside the list";
  EXPECT_LE(list.bottom - list.top, last.bottom - first.top + 4) << "and no more than its border around them";
  EXPECT_GE(list.right - list.left, first.right - first.left);
  EXPECT_GT(first.right - first.left, 40) << "an option as wide as its text";

  ASSERT_TRUE(ClickAt(page.Hwnd(), Centre(last)));
  win32::testing::DispatchPending();
  EXPECT_EQ(CaptionValue(page), "work");
  UINT state = 0;
  HTMLayoutGetElementState(page.Find(u"#dd > popup"), &state);
  EXPECT_FALSE(state & STATE_POPUP) << "choosing closes the list";

  PostMessageW(page.Hwnd(), WM_KEYDOWN, VK_HOME, 0);
  win32::testing::DispatchPending();
  EXPECT_EQ(CaptionValue(page), "home");
}

}  // namespace
}  // namespace window
