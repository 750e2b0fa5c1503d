/*
 * Clicks on a laid-out page by window coordinates and checks which element the engine names as the
 * target. A click is queued by ClickAt, delivered by DispatchPending to the window procedure,
 * passed from there to the engine, and reported to a handler that stores the presses and releases.
 * The list keeps growing until it is cleared, so the test empties it between its two clicks.
 */
#include "window/Input.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/Document.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventTypes.h"
#include "hlengine/WindowApi.h"
#include "hlrender/Geometry.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace window {
namespace {

LRESULT EngineWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT result = HTMLayoutProcND(hwnd, message, wParam, lParam, &handled);
  // The engine gets each message first; only what it leaves unhandled goes to the default
  // procedure, so no message is answered twice.
  return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

struct SeenPress {
  UINT cmd;
  HELEMENT target;
};

BOOL RecordPresses(LPVOID tag, HELEMENT, UINT group, LPVOID parameters) {
  const auto* mouse = static_cast<const MOUSE_PARAMS*>(parameters);
  // Removing the sinking flag makes both passes of an event look alike, so one press can be stored
  // more than once. The test therefore checks targets and never a count.
  const UINT cmd = mouse->cmd & ~SINKING;
  if (group == HANDLE_MOUSE && (cmd == MOUSE_DOWN || cmd == MOUSE_UP)) {
    static_cast<std::vector<SeenPress>*>(tag)->push_back({cmd, mouse->target});
  }
  // FALSE leaves the event unhandled, so recording it does not stop the page from reacting.
  return FALSE;
}

// A top-level engine window whose page is laid out by the renderer; input is aimed by coordinates.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &EngineWindowProc;
    windowClass.lpszClassName = u"ZmInputTestEngineWindow";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZmInputTestEngineWindow", u"Dialog", WS_POPUP | WS_VISIBLE, 50, 50, 320, 200,
                              nullptr, nullptr, nullptr, nullptr);
    constexpr std::string_view page =
        "<html><body style='margin:0'><p style='margin:0;height:60px'>Text above</p>"
        "<button id='ok' style='margin-left:100px;width:90px;height:30px'>OK</button></body></html>";
    // The length is passed along, so the engine does not depend on a terminating zero.
    HTMLayoutLoadHtml(window_, reinterpret_cast<LPCBYTE>(page.data()), static_cast<UINT>(page.size()));
    HTMLayoutWindowAttachEventHandler(window_, &RecordPresses, &presses_, HANDLE_MOUSE);
  }
  ~InputTest() override {
    // The handler is detached with the same function and tag it was attached with, while the list
    // it writes to still exists.
    HTMLayoutWindowDetachEventHandler(window_, &RecordPresses, &presses_);
    DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  std::vector<SeenPress> presses_;
};

TEST_F(InputTest, AClickAtTheCentreOfTheButtonReachesTheButton) {
  win32::testing::DispatchPending();
  hlengine::Document* document = hlengine::Document::FromWindow(window_);
  ASSERT_NE(document, nullptr);
  HELEMENT ok = nullptr;
  HELEMENT root = reinterpret_cast<HELEMENT>(document->Root());
  ASSERT_EQ(HTMLayoutSelectElementsW(
                root, u"#ok",
                [](HELEMENT he, LPVOID found) {
                  *static_cast<HELEMENT*>(found) = he;
                  // TRUE ends the search at the first match.
                  return TRUE;
                },
                &ok),
            HLDOM_OK);
  RECT box;
  ASSERT_EQ(HTMLayoutGetElementLocation(ok, &box, VIEW_RELATIVE | BORDER_BOX), HLDOM_OK);
  EXPECT_EQ(box.left, 100);
  // 90 + 2 + 20 = 112, so the button spans 100 to 212 and the click below lands at x = 156. A
  // change to the default button style changes this number.
  EXPECT_EQ(box.right - box.left, 90 + 2 + 20) << "width, the master sheet's border and padding";

  ASSERT_TRUE(ClickAt(window_, POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
  win32::testing::DispatchPending();
  // Without this check the loop would pass on an empty list, even if the click had reached
  // nothing.
  ASSERT_FALSE(presses_.empty());
  for (const SeenPress& press : presses_) {
    EXPECT_EQ(press.target, ok);
  }

  presses_.clear();
  // The paragraph is 60 pixels high and starts at the page's corner, so 5, 5 is well inside it and
  // far from the button.
  ASSERT_TRUE(ClickAt(window_, POINT{5, 5}));
  win32::testing::DispatchPending();
  ASSERT_FALSE(presses_.empty());
  EXPECT_NE(presses_.front().target, ok) << "a click on the text above reaches the paragraph";
}

}  // namespace
}  // namespace window
