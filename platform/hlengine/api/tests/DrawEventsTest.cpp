#include "hlengine/DrawEvents.h"

#include <gtest/gtest.h>

#include "hlengine/Element.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/TestPage.h"

namespace hlengine {
namespace {

struct Drawer {
  BOOL answer = FALSE;
  DRAW_PARAMS seen;

  static BOOL Handle(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
    auto& self = *static_cast<Drawer*>(tag);
    if (group != HANDLE_DRAW) {
      return FALSE;
    }
    self.seen = *static_cast<const DRAW_PARAMS*>(record);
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

}  // namespace
}  // namespace hlengine
