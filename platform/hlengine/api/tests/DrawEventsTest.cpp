#include "hlengine/DrawEvents.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "hlengine/Element.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestPage.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"

namespace hlengine {
namespace {

struct Drawer {
  BOOL answer = FALSE;
  DRAW_PARAMS seen;
  DWORD thread = 0;

  static BOOL Handle(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
    auto& self = *static_cast<Drawer*>(tag);
    if (group != HANDLE_DRAW) {
      return FALSE;
    }
    self.seen = *static_cast<const DRAW_PARAMS*>(record);
    self.thread = GetCurrentThreadId();
    return self.answer;
  }
};

Element& ElementOf(HELEMENT he) { return *reinterpret_cast<Element*>(he); }

// Only elements with a handler subscribed to drawing draw themselves; a layer counts as drawn when the
// handler answers so, and the handler gets the layer, the context and the area as sent.
TEST(DrawEvents, AHandlerDrawsALayerWhenItAnswersSo) {
  testing::TestPage page("<html><body><div id='drawn'></div><div id='clicked'></div><p id='plain'></p></body></html>");
  Drawer drawer;
  ASSERT_EQ(HTMLayoutAttachEventHandlerEx(page.Find(u"#drawn"), &Drawer::Handle, &drawer, HANDLE_DRAW), HLDOM_OK);
  ASSERT_EQ(HTMLayoutAttachEventHandlerEx(page.Find(u"#clicked"), &Drawer::Handle, &drawer, HANDLE_MOUSE), HLDOM_OK);
  EXPECT_TRUE(DrawsItself(ElementOf(page.Find(u"#drawn"))));
  EXPECT_FALSE(DrawsItself(ElementOf(page.Find(u"#clicked"))));
  EXPECT_FALSE(DrawsItself(ElementOf(page.Find(u"#plain"))));

  const HDC hdc = reinterpret_cast<HDC>(0x1234);
  const RECT area{1, 2, 30, 40};
  for (const BOOL answer : {FALSE, TRUE}) {
    drawer.answer = answer;
    EXPECT_EQ(SendDrawEvent(ElementOf(page.Find(u"#drawn")), DRAW_CONTENT, hdc, area), answer == TRUE);
    EXPECT_EQ(drawer.seen.cmd, static_cast<UINT>(DRAW_CONTENT));
    EXPECT_EQ(drawer.seen.hdc, hdc);
    EXPECT_EQ(drawer.seen.area.right, 30);
  }
  EXPECT_FALSE(SendDrawEvent(ElementOf(page.Find(u"#clicked")), DRAW_BACKGROUND, hdc, area));
}

// A picture may be painted on another thread than its page's window's: the handler still draws on the window's
// thread, while the painter waits for its answer.
TEST(DrawEvents, AHandlerOfAnotherThreadsWindowDrawsOnThatThread) {
  Drawer drawer;
  drawer.answer = TRUE;
  std::promise<std::pair<HELEMENT, DWORD>> made;
  std::thread owner([&drawer, &made] {
    testing::EngineWindow window;
    window.Load("<html><body><div id='drawn'></div></body></html>");
    HTMLayoutAttachEventHandlerEx(window.Find(u"#drawn"), &Drawer::Handle, &drawer, HANDLE_DRAW);
    made.set_value({window.Find(u"#drawn"), GetCurrentThreadId()});
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
    }
  });
  const auto [drawn, ownerThread] = made.get_future().get();
  const HDC hdc = reinterpret_cast<HDC>(0x1234);
  EXPECT_TRUE(SendDrawEvent(ElementOf(drawn), DRAW_CONTENT, hdc, RECT{1, 2, 30, 40}));
  EXPECT_EQ(drawer.thread, ownerThread);
  EXPECT_NE(drawer.thread, GetCurrentThreadId());
  EXPECT_EQ(drawer.seen.hdc, hdc);
  PostThreadMessageW(ownerThread, WM_QUIT, 0, 0);
  owner.join();
}

}  // namespace
}  // namespace hlengine
