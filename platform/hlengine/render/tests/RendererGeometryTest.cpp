/*
 * Checks the geometry answers the engine gets while the renderer is linked in: border boxes, hit
 * tests and intrinsic sizes. Most tests lay out a page of their own and compare the measuring
 * calls with the boxes its view reports, so the expected numbers come from layout rather than from
 * fixed font widths. The last test puts a box model in scope and expects the same calls to fail.
 */
#include "hlrender/RendererGeometry.h"

#include <gtest/gtest.h>

#include "RenderTestPage.h"
#include "hlengine/IntrinsicWidthsApi.h"

namespace hlrender {
namespace {

class RendererGeometryTest : public ::testing::Test {
 protected:
  // Built anew for each test of the fixture, also for those that load another page beside it.
  testing::RenderTestPage page_{
      "<html><body style='margin:0'><p style='margin:0;padding-left:30px'>Open <a id='link' href='#'>the "
      "report</a></p><div id='hidden' style='display:none'></div></body></html>"};
};

// The event layer's questions get the laid-out page's answers: an inline link is hit where its words are.
TEST_F(RendererGeometryTest, TheEngineAsksTheRenderer) {
  const auto link = hlengine::Geometry().BorderBox(page_.Find(u"#link"));
  ASSERT_TRUE(link);
  // The paragraph's padding alone takes 30 pixels, and the word before the link pushes it further
  // right.
  EXPECT_GT(link->left, 30);
  // One pixel in from the corner, so that the point is within the link's box and not on its edge.
  const POINT inside{link->left + 1, link->top + 1};
  EXPECT_EQ(hlengine::Geometry().ElementAt(page_.document, inside), &page_.Find(u"#link"));
  // An element with display:none has no box, which shows as an empty optional and not as an empty
  // rectangle.
  EXPECT_FALSE(hlengine::Geometry().BorderBox(page_.Find(u"#hidden")));
}

// The measuring calls take a handle, which here is simply the element's address.
HELEMENT Handle(hlengine::Element& element) { return reinterpret_cast<HELEMENT>(&element); }

// The widest word bounds the minimal width, the whole line the maximal one; measuring leaves the page's layout
// as it was.
TEST_F(RendererGeometryTest, IntrinsicWidthsAreTheWidestWordAndTheWholeLine) {
  testing::RenderTestPage page(
      "<html><body style='margin:0'><ul style='margin:0;padding:0'><li id='short'>a b c</li>"
      "<li id='long'>abcdefghijklmnop b c</li></ul><div id='hidden' style='display:none'>x</div></body></html>");
  // Taken before any measuring, to compare with the boxes after it.
  const auto before = page.View().Boxes(page.Find(u"#long"));
  INT shortMin = 0;
  INT shortMax = 0;
  ASSERT_EQ(HTMLayoutGetElementIntrinsicWidths(Handle(page.Find(u"#short")), &shortMin, &shortMax), HLDOM_OK);
  INT longMin = 0;
  INT longMax = 0;
  ASSERT_EQ(HTMLayoutGetElementIntrinsicWidths(Handle(page.Find(u"#long")), &longMin, &longMax), HLDOM_OK);
  EXPECT_GT(shortMin, 0);
  // With three words, the widest one must be narrower than the whole line.
  EXPECT_LT(shortMin, shortMax);
  // Both items have three words, but the long one's first word has 16 letters against one.
  EXPECT_GT(longMin, shortMin);
  EXPECT_LT(longMin, longMax);
  const auto after = page.View().Boxes(page.Find(u"#long"));
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->border.right, before->border.right);
  EXPECT_EQ(after->border.bottom, before->border.bottom);

  // An element without a box is a valid handle that cannot be measured, so it gets another error
  // than a null handle.
  EXPECT_EQ(HTMLayoutGetElementIntrinsicWidths(Handle(page.Find(u"#hidden")), &longMin, &longMax),
            HLDOM_OPERATION_FAILED);
  EXPECT_EQ(HTMLayoutGetElementIntrinsicWidths(nullptr, &longMin, &longMax), HLDOM_INVALID_HANDLE);
  EXPECT_EQ(HTMLayoutGetElementIntrinsicWidths(Handle(page.Find(u"#short")), nullptr, &longMax),
            HLDOM_INVALID_PARAMETER);
}

// A shrink-wrapped box takes its maximal width where there is room and its minimal one where there is none;
// the height at a width is the height the element gets in a page of that width.
TEST_F(RendererGeometryTest, IntrinsicSizesAreTheSizesTheRendererGives) {
  // The wrapped span has padding and a border, 8 pixels across in all, so a width that left them
  // out would not match.
  constexpr std::string_view kMarkup =
      "<html><body style='margin:0'><span id='wrap' style='display:inline-block;padding:3px;border:1px solid'>"
      "scan the whole disk now</span><div id='block' style='padding:2px;margin:4px 0'>one two three four five six "
      "seven eight nine ten eleven twelve</div></body></html>";
  // One viewport has room for the whole line; the other, 10 pixels wide, is narrower than any of
  // the words, which forces the minimal width.
  testing::RenderTestPage wide(kMarkup, SIZE{1000, 300});
  testing::RenderTestPage narrow(kMarkup, SIZE{10, 300});
  INT minimal = 0;
  INT maximal = 0;
  ASSERT_EQ(HTMLayoutGetElementIntrinsicWidths(Handle(wide.Find(u"#wrap")), &minimal, &maximal), HLDOM_OK);
  const auto wrapWide = wide.View().Boxes(wide.Find(u"#wrap"));
  const auto wrapNarrow = narrow.View().Boxes(narrow.Find(u"#wrap"));
  ASSERT_TRUE(wrapWide && wrapNarrow);
  // The intrinsic widths are compared with the margin box, the outermost one.
  EXPECT_EQ(wrapWide->margin.right - wrapWide->margin.left, maximal);
  EXPECT_EQ(wrapNarrow->margin.right - wrapNarrow->margin.left, minimal);

  // The text wraps into more lines at 120 than at 400, so the height has to follow the width
  // passed in.
  for (const int width : {120, 400}) {
    testing::RenderTestPage page(kMarkup, SIZE{width, 300});
    const auto block = page.View().Boxes(page.Find(u"#block"));
    ASSERT_TRUE(block);
    INT height = 0;
    ASSERT_EQ(HTMLayoutGetElementIntrinsicHeight(Handle(page.Find(u"#block")), width, &height), HLDOM_OK);
    // The block's margins of 4 pixels above and below count towards its intrinsic height, as does
    // its padding.
    EXPECT_EQ(height, block->margin.bottom - block->margin.top) << width;
  }
  INT height = 0;
  // A negative width is refused as a parameter, though the handle is good.
  EXPECT_EQ(HTMLayoutGetElementIntrinsicHeight(Handle(wide.Find(u"#block")), -1, &height), HLDOM_INVALID_PARAMETER);
  EXPECT_EQ(HTMLayoutGetElementIntrinsicHeight(Handle(wide.Find(u"#block")), 100, nullptr), HLDOM_INVALID_PARAMETER);
  EXPECT_EQ(HTMLayoutGetElementIntrinsicHeight(nullptr, 100, &height), HLDOM_INVALID_HANDLE);
}

// A box squeezed or stretched by a height of its own still needs the height of its content.
TEST_F(RendererGeometryTest, TheIntrinsicHeightIgnoresTheElementsOwnHeight) {
  testing::RenderTestPage page(
      "<html><body style='margin:0'><div id='shut' style='height:0;overflow:hidden;padding:0 0 2px'>"
      "<div style='height:100px'></div></div><div id='tall' style='height:300px'><div style='height:40px'></div>"
      "</div></body></html>");
  INT height = 0;
  ASSERT_EQ(HTMLayoutGetElementIntrinsicHeight(Handle(page.Find(u"#shut")), 200, &height), HLDOM_OK);
  // 100 pixels of content and 2 of bottom padding, although the element's own height is 0.
  EXPECT_EQ(height, 102);
  ASSERT_EQ(HTMLayoutGetElementIntrinsicHeight(Handle(page.Find(u"#tall")), 200, &height), HLDOM_OK);
  // The content's 40 pixels, not the 300 the element sets for itself.
  EXPECT_EQ(height, 40);
}

TEST(BoxModelWidthsTest, WithoutTheRendererNothingIsMeasured) {
  // Declared before the page, so it is in force while the page loads and until after the page is
  // gone.
  const hlengine::ScopedBoxModel boxModel;
  testing::RenderTestPage page("<html><body><p id='p'>words</p></body></html>");
  INT minimal = 0;
  INT maximal = 0;
  // The element is shown and the arguments are good, so the failure comes from the box model
  // alone.
  EXPECT_EQ(HTMLayoutGetElementIntrinsicWidths(Handle(page.Find(u"#p")), &minimal, &maximal), HLDOM_OPERATION_FAILED);
  INT height = 0;
  EXPECT_EQ(HTMLayoutGetElementIntrinsicHeight(Handle(page.Find(u"#p")), 100, &height), HLDOM_OPERATION_FAILED);
}

}  // namespace
}  // namespace hlrender
