/*
 * Checks how pages come out in the mirror, through box geometry, visibility and painted pixels.
 * Each test loads inline markup into a RenderTestPage; the tests that set run-time styles call
 * RequestUpdate before they measure the result.
 */
#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlengine/ElementState.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::PixelAt;
using testing::RenderTestPage;

// The child selector colours the cell only if a tbody stands between table and row, so the green
// pixel shows the mirror has one, while the page's own table still holds the tr directly.
TEST(MirrorTest, RowsDirectlyInATableGetATbodyInTheMirrorOnly) {
  RenderTestPage page(
      "<html><head><style>body { margin: 0 } table { border-spacing: 0 } td { width: 40px; height: 20px }"
      "table > tbody > tr > td { background-color: #00ff00 }</style></head>"
      "<body><table id='t'><tr><td id='c'></td></tr></table></body></html>");
  Surface surface = RenderDocument(page.document, 100, 50);
  const RECT cell = page.View().Boxes(page.Find(u"#c"))->border;
  EXPECT_EQ(PixelAt(surface.get(), cell.left + 5, cell.top + 5), 0x00ff00u);
  ASSERT_EQ(page.Find(u"#t").ChildCount(), 1u);
  EXPECT_STREQ(page.Find(u"#t").Child(0)->Tag().Folded(), "tr");
}

// litehtml would index its grid before its first row with these; the mirror keeps spans at 1 or more.
TEST(MirrorTest, SpansBelowOneCountAsOne) {
  RenderTestPage page(
      "<html><head><style>body { margin: 0 } table { border-spacing: 0 } td { padding: 0; height: 20px }</style>"
      "</head><body><table><tr><td id='zero' rowspan='0'>a</td><td colspan='-3'>b</td></tr>"
      "<tr><td>c</td><td>d</td></tr></table></body></html>");
  // With 20 pixel rows and no spacing, a span of one ends at 20; a cell spanning both rows would
  // end at 40.
  const RECT zero = page.View().Boxes(page.Find(u"#zero"))->border;
  EXPECT_EQ(zero.top, 0);
  EXPECT_EQ(zero.bottom, 20);
}

TEST(MirrorTest, HiddenAndUnrenderedElementsAreNotVisible) {
  RenderTestPage page(
      "<html><head><style>.gone { display: none } .ghost { visibility: hidden }</style></head><body>"
      "<div class='gone'><span id='inside'>x</span></div><div id='ghost' class='ghost'>y</div>"
      "<div id='shown'>z</div><script id='code'>var a;</script></body></html>");
  // The span has no display rule of its own; it is hidden through its parent.
  EXPECT_FALSE(page.View().IsVisible(page.Find(u"#inside")));
  EXPECT_FALSE(page.View().IsVisible(page.Find(u"#ghost")));
  EXPECT_FALSE(page.View().IsVisible(page.Find(u"#code")));
  EXPECT_TRUE(page.View().IsVisible(page.Find(u"#shown")));
  EXPECT_FALSE(page.View().Boxes(page.Find(u"#code")));
}

TEST(MirrorTest, CollapsedElementsGiveUpTheirPlace) {
  RenderTestPage page(
      "<html><body style='margin:0'><div id='wait' style='height:30px'>Please wait</div>"
      "<div id='content' style='visibility:collapse;height:50px'>Content</div>"
      "<div id='after' style='height:5px'></div></body></html>");
  // The collapsed 50 pixels add nothing, so only the 30 of the first box stand above. After the
  // swap below, only the 50 do; neither state gives 80.
  EXPECT_EQ(page.View().Boxes(page.Find(u"#after"))->border.top, 30);
  page.Find(u"#wait").SetRuntimeStyle("visibility", "collapse");
  page.Find(u"#content").SetRuntimeStyle("visibility", "visible");
  // One request after both style changes is enough for the next measurement to show both.
  page.Find(u"#content").RequestUpdate(true);
  EXPECT_EQ(page.View().Boxes(page.Find(u"#after"))->border.top, 50);
  EXPECT_FALSE(page.View().IsVisible(page.Find(u"#wait")));
}

TEST(MirrorTest, RunTimeStylesWinOverThePageSheet) {
  RenderTestPage page(
      "<html><head><style>#box { width: 50px; height: 10px }</style></head>"
      "<body><div id='box'></div></body></html>");
  page.Find(u"#box").SetRuntimeStyle("width", "120px");
  page.Find(u"#box").RequestUpdate(true);
  const RECT box = page.View().Boxes(page.Find(u"#box"))->border;
  // The run-time width beats the sheet's 50px even though that rule selects by id.
  EXPECT_EQ(box.right - box.left, 120);
}

}  // namespace
}  // namespace hlrender
