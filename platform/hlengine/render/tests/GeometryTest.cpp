/*
 * Checks where elements lie, how small a page can get, how a box scrolls and which element a point
 * hits. Each test loads markup into a RenderTestPage, finds elements by selector, and asks either
 * the page's View or the published HTMLayout functions, which take the element's address cast to
 * HELEMENT. Boxes and hit points share one coordinate system, so an edge read from a box can be
 * used to build a point to hit. Where sizes come from the style sheet the expected numbers are
 * worked out by hand; where they depend on text, edges are compared with each other instead.
 */
#include "hlrender/Geometry.h"

#include <string>

#include <gtest/gtest.h>

#include "RenderTestPage.h"
#include "crt/Utf.h"

namespace hlrender {
namespace {

using testing::RenderTestPage;

// Compares edge by edge, so a failure names the edge that is off, and what tells which box or case
// it belongs to.
void ExpectBox(const RECT& box, RECT expected, const char* what) {
  EXPECT_EQ(box.left, expected.left) << what;
  EXPECT_EQ(box.top, expected.top) << what;
  EXPECT_EQ(box.right, expected.right) << what;
  EXPECT_EQ(box.bottom, expected.bottom) << what;
}

// #inner has no width of its own and fills #outer's 200 pixels: 200 less margins 12, borders 2 and
// padding 6 leaves 180. Padding and borders around each block keep vertical margins from
// collapsing, so they simply add up. Two tests take their numbers from this markup, so a change
// here changes both.
constexpr std::string_view kNestedBlocks =
    "<html><head><style>"
    "body { margin: 0; padding: 4px } #outer { margin: 10px; padding: 2px 5px; border: 2px solid black; width: 200px }"
    "#inner { margin: 4px 6px; padding: 3px; border: 1px solid red; height: 20px }"
    "</style></head><body><div id='outer'><div id='inner'></div></div></body></html>";

// body content starts at 4,4; #outer: margin 10, border 2, padding 2 (vertical) or 5 (horizontal), its content
// as tall as #inner's margin box: 4 + 1 + 3 + 20 + 3 + 1 + 4 = 36.
TEST(GeometryTest, NestedBlocksHaveHandComputedBoxes) {
  RenderTestPage page(kNestedBlocks);
  const auto outer = page.View().Boxes(page.Find(u"#outer"));
  ASSERT_TRUE(outer);
  // The sums run from the box's left and top edge through margin, border, padding and content to
  // the far side, giving 238 and 68.
  ExpectBox(outer->margin, {4, 4, 4 + 10 + 2 + 5 + 200 + 5 + 2 + 10, 4 + 10 + 2 + 2 + 36 + 2 + 2 + 10}, "outer margin");
  ExpectBox(outer->border, {14, 14, 14 + 214, 14 + 44}, "outer border");
  ExpectBox(outer->padding, {16, 16, 16 + 210, 16 + 40}, "outer padding");
  ExpectBox(outer->content, {21, 18, 221, 18 + 36}, "outer content");
  const auto inner = page.View().Boxes(page.Find(u"#inner"));
  ASSERT_TRUE(inner);
  // A block with automatic width has a margin box as wide as its parent's content box, and #inner
  // is the only child, so both boxes are the same.
  ExpectBox(inner->margin, {21, 18, 221, 18 + 36}, "inner margin");
  ExpectBox(inner->border, {27, 22, 215, 22 + 28}, "inner border");
  ExpectBox(inner->padding, {28, 23, 214, 23 + 26}, "inner padding");
  ExpectBox(inner->content, {31, 26, 211, 46}, "inner content");
}

// The published function answers the same boxes relative to the root, the parent and the element.
TEST(GeometryTest, LocationFollowsTheRequestedBoxAndOrigin) {
  RenderTestPage page(kNestedBlocks);
  HELEMENT inner = reinterpret_cast<HELEMENT>(&page.Find(u"#inner"));
  struct Case {
    UINT areas;
    RECT expected;
  };
  // The border box 27,22,215,50 becomes 6,4,194,32 relative to the container, so the origin is the
  // parent's content corner at 21,18. Relative to itself the origin is #inner's own content corner
  // at 31,26, which puts the padding box's corner at -3,-3. Root and view share an origin here
  // because nothing is scrolled.
  const Case cases[] = {
      {ROOT_RELATIVE | CONTENT_BOX, {31, 26, 211, 46}}, {VIEW_RELATIVE | BORDER_BOX, {27, 22, 215, 50}},
      {ROOT_RELATIVE | MARGIN_BOX, {21, 18, 221, 54}},  {CONTAINER_RELATIVE | BORDER_BOX, {6, 4, 194, 32}},
      {SELF_RELATIVE | PADDING_BOX, {-3, -3, 183, 23}},
  };
  for (const Case& c : cases) {
    RECT location;
    // The assertion stops the test if the call fails, so location is never read without having
    // been filled in.
    ASSERT_EQ(HTMLayoutGetElementLocation(inner, &location, c.areas), HLDOM_OK);
    ExpectBox(location, c.expected, std::to_string(c.areas).c_str());
  }
}

}  // namespace
}  // namespace hlrender

namespace hlrender {
namespace {

using testing::RenderTestPage;

// The name becomes part of the test's name, so it must be unique within the suite and hold only
// letters, digits and underscores. The body must contain an element with the id widest.
struct MinWidthCase {
  const char* name;
  std::string body;
  int extra;  // what the page adds around the widest piece
};

class MinWidthTest : public ::testing::TestWithParam<MinWidthCase> {};

// The minimum width is the widest unbreakable piece (here the element #widest) plus what surrounds it.
TEST_P(MinWidthTest, EqualsTheWidestUnbreakableContent) {
  RenderTestPage page("<html><body style='margin:0'>" + GetParam().body + "</body></html>");
  const int minWidth = page.View().MinWidth();
  page.View().MinHeight(minWidth);
  const auto widest = page.View().Boxes(page.Find(u"#widest"));
  ASSERT_TRUE(widest);
  // For PaddedDialog this is 180 for the block plus 20 for the padding of 10 on either side, 200
  // in all. The margin box is used so that margins of the widest piece would count too.
  EXPECT_EQ(minWidth, widest->margin.right - widest->margin.left + GetParam().extra);
}

INSTANTIATE_TEST_SUITE_P(
    DialogPages, MinWidthTest,
    ::testing::Values(
        MinWidthCase{"FixedBlock", "<p>Some short words</p><div id='widest' style='width:250px;height:4px'></div>", 0},
        MinWidthCase{"PaddedDialog",
                     "<div style='padding:0 10px'><p>Words</p><div id='widest' style='width:180px'>x</div></div>", 20},
        MinWidthCase{"LongestWord",
                     "<p>a <span id='widest' style='display:inline-block'>Unbreakable_word_here</span> b c d</p>", 0},
        MinWidthCase{"NoWrapLine",
                     "<p>tiny</p><span id='widest' style='white-space:nowrap;display:inline-block'>never wrapped "
                     "at all</span>",
                     0}),
    [](const auto& info) { return info.param.name; });

TEST(GeometryTest, MinHeightIsThePageHeightAtThatWidth) {
  RenderTestPage page(
      "<html><body style='margin:0'><div style='width:100px;height:30px'></div>"
      "<div style='float:left;width:60px;height:20px'></div>"
      "<div style='float:left;width:60px;height:20px'></div></body></html>");
  // Two floats of 60 need 120 pixels: at a width of 200 they share a row, at 100 the second drops
  // below the first and adds another 20.
  EXPECT_EQ(page.View().MinHeight(200), 30 + 20);
  EXPECT_EQ(page.View().MinHeight(100), 30 + 20 + 20);
}

// Ten items of 30 pixels make 300 pixels of content in a list 100 high, so the scroll position
// ranges from 0 to 200. Item n starts at 30 * n less the scroll position.
class ScrollingTest : public ::testing::Test {
 protected:
  // Called by the initializer of page_, before that member exists, so it must not use the page.
  static std::string Page() {
    std::string page =
        "<html><head><style>body { margin: 0 } #list { height: 100px; overflow-y: auto }"
        "#list div { height: 30px }</style></head><body><div id='list'>";
    for (int i = 0; i < 10; ++i) {
      page += "<div id='i" + std::to_string(i) + "'>item</div>";
    }
    return page + "</div><div id='after' style='height:50px'></div></body></html>";
  }

  // The selector must name an element that has boxes, since the result is dereferenced unchecked.
  RECT Border(std::u16string_view selector) { return page_.View().Boxes(page_.Find(selector))->border; }
  hlengine::Element& List() { return page_.Find(u"#list"); }

  // googletest builds a new fixture for each test, so no test starts with the scroll position
  // another one left.
  RenderTestPage page_{Page()};
};

TEST_F(ScrollingTest, OverflowAutoContentScrollsAndHitTestsAtTheScrolledPosition) {
  const auto before = page_.View().Scrolling(List());
  ASSERT_TRUE(before);
  EXPECT_EQ(before->view.bottom - before->view.top, 100);
  EXPECT_EQ(before->content.cy, 300);
  EXPECT_EQ(before->position.y, 0);
  EXPECT_EQ(Border(u"#after").top, 100) << "the list keeps its height";

  // At 120 item 4 starts at the list's top edge, as 4 * 30 = 120. A point at 95 is then 215 pixels
  // into the content, which is item 7, covering 210 to 240.
  ASSERT_TRUE(page_.View().ScrollTo(List(), POINT{0, 120}));
  EXPECT_EQ(Border(u"#i4").top, 0);
  EXPECT_EQ(page_.View().ElementAt(POINT{10, 5}), &page_.Find(u"#i4"));
  EXPECT_EQ(page_.View().ElementAt(POINT{10, 95}), &page_.Find(u"#i7"));
  // Item 7 would reach down to 120 if it were not clipped at the list's bottom edge of 100, and
  // would cover this point.
  EXPECT_EQ(page_.View().ElementAt(POINT{10, 105}), &page_.Find(u"#after")) << "scrolled-out items are clipped";
}

TEST_F(ScrollingTest, PositionsAreClampedAndSurviveARebuild) {
  // 500 is beyond the end and is held to 300 - 100 = 200.
  page_.View().ScrollTo(List(), POINT{0, 500});
  EXPECT_EQ(page_.View().Scrolling(List())->position.y, 200);
  // No rule in the sheet uses this class, so sizes stay the same and the position must come
  // through the change unaltered.
  page_.Find(u"#i2").SetAttribute(hlengine::Name::Intern("class"), u"changed");
  EXPECT_EQ(page_.View().Scrolling(List())->position.y, 200);
  // The last item ends at 300 in the content, which at position 200 is the list's bottom edge.
  EXPECT_EQ(Border(u"#i9").bottom, 100);
}

TEST_F(ScrollingTest, ScrollIntoViewBringsTheElementInside) {
  HELEMENT last = reinterpret_cast<HELEMENT>(&page_.Find(u"#i9"));
  // Item 9 covers 270 to 300, so the list has to go to its end, 200, to show it whole.
  ASSERT_EQ(HTMLayoutScrollToView(last, 0), HLDOM_OK);
  POINT position;
  RECT view;
  SIZE content;
  ASSERT_EQ(HTMLayoutGetScrollInfo(reinterpret_cast<HELEMENT>(&List()), &position, &view, &content), HLDOM_OK);
  EXPECT_EQ(position.y, 200);
  EXPECT_EQ(content.cy, 300);
  // Item 1 starts at 30, so that position puts its top edge on the list's.
  ASSERT_EQ(HTMLayoutScrollToView(reinterpret_cast<HELEMENT>(&page_.Find(u"#i1")), SCROLL_TO_TOP), HLDOM_OK);
  EXPECT_EQ(page_.View().Scrolling(List())->position.y, 30);
  EXPECT_EQ(Border(u"#i1").top, 0);
}

}  // namespace
}  // namespace hlrender

namespace hlrender {
namespace {

// Inline elements get their boxes from the lines they run over: a link in a sentence is hit where its
// words are, and its box lies inside its paragraph on the first line.
TEST(GeometryTest, InlineElementsAreFoundWhereTheirTextIs) {
  testing::RenderTestPage page(
      "<html><body style='margin:0'><p id='p' style='margin:0'>Read the <a id='link' href='#'>licence "
      "<b id='bold'>terms</b></a> first.</p></body></html>");
  const auto paragraph = page.View().Boxes(page.Find(u"#p"));
  const auto link = page.View().Boxes(page.Find(u"#link"));
  const auto bold = page.View().Boxes(page.Find(u"#bold"));
  ASSERT_TRUE(paragraph && link && bold);
  EXPECT_GT(link->border.left, paragraph->border.left);
  EXPECT_GT(link->border.right, link->border.left);
  EXPECT_EQ(link->border.top, paragraph->border.top);
  EXPECT_LE(link->border.bottom, paragraph->border.bottom);
  EXPECT_GT(bold->border.left, link->border.left);
  // The bold words are the last thing in the link, so both end at the same edge.
  EXPECT_EQ(bold->border.right, link->border.right);
  // Two pixels inside the left edge falls on the link's own words, ahead of the bold ones, so the
  // hit is the link and not its child.
  const POINT inLink{link->border.left + 2, (link->border.top + link->border.bottom) / 2};
  EXPECT_EQ(page.View().ElementAt(inLink), &page.Find(u"#link"));
  const POINT inBold{bold->border.left + 2, inLink.y};
  EXPECT_EQ(page.View().ElementAt(inBold), &page.Find(u"#bold"));
  // This point is on the words before the link, which belong to the paragraph itself.
  EXPECT_EQ(page.View().ElementAt(POINT{2, inLink.y}), &page.Find(u"#p"));
}

}  // namespace
}  // namespace hlrender

namespace hlrender {
namespace {

// Cells after a spanning cell take the next free column in each row it spans into; the grid keeps, per
// column, how far spans reach instead of looking back over every earlier row.
TEST(GeometryTest, RowSpansPushLaterCellsToTheNextFreeColumn) {
  RenderTestPage page(
      "<html><head><style>body { margin: 0 } table { border-spacing: 0 } td { padding: 0; width: 40px }"
      "</style></head><body><table>"
      "<tr><td id='a' rowspan='3'>a</td><td id='b'>b</td><td id='c'>c</td></tr>"
      "<tr><td id='d'>d</td><td>e</td></tr>"
      "<tr><td id='f' rowspan='2'>f</td><td>g</td></tr>"
      "<tr><td id='h'>h</td><td id='i'>i</td></tr></table></body></html>");
  // value() throws when an element has no boxes, which fails the test at once.
  auto left = [&](std::u16string_view selector) { return page.View().Boxes(page.Find(selector)).value().border.left; };
  // Cell a holds the first column for rows one to three, so d and f start in the second. In the
  // fourth row a has ended but f still reaches down: h takes the first column, and i skips f's and
  // lands under c.
  EXPECT_EQ(left(u"#d"), left(u"#b"));
  EXPECT_EQ(left(u"#f"), left(u"#b"));
  EXPECT_EQ(left(u"#h"), left(u"#a"));
  EXPECT_EQ(left(u"#i"), left(u"#c"));
}

// Long row groups are hit-tested through an index of their rows; a cell spanning rows, a hidden row and a
// row without cells are found, skipped and left out as in a short table.
TEST(GeometryTest, LongTablesHitTheCellUnderThePoint) {
  std::string markup =
      "<html><head><style>body { margin: 0 } table { border-spacing: 0 } td { padding: 0; height: 10px; width: 50px }"
      "</style></head><body><table>";
  for (int row = 0; row < 200; ++row) {
    const std::string n = std::to_string(row);
    if (row == 40) {
      // The span covers this row and the two after it, so the cells of rows 41 and 42 move one
      // column to the right.
      markup += "<tr id='r40'><td id='span' rowspan='3'>s</td><td id='c40'>x</td></tr>";
    } else if (row == 90) {
      markup += "<tr style='display: none'><td id='hidden'>h</td></tr><tr></tr>";
    } else {
      markup += "<tr><td id='a" + n + "'>a</td><td id='c" + n + "'>c</td></tr>";
    }
  }
  RenderTestPage page(markup + "</table></body></html>", SIZE{400, 300});
  auto centre = [&](std::u16string_view selector) {
    const RECT box = page.View().Boxes(page.Find(selector)).value().border;
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  };
  // The cells lie at both ends of the table, next to and inside the span, and on either side of
  // the hidden and the empty row. The last one is nearly 2000 pixels down, far below the 300 pixel
  // view, and is still hit.
  for (const char16_t* cell : {u"#a0", u"#c1", u"#a39", u"#c40", u"#c41", u"#c42", u"#a89", u"#c91", u"#a199"}) {
    EXPECT_EQ(page.View().ElementAt(centre(cell)), &page.Find(cell)) << crt::Utf16ToUtf8(cell);
  }
  const RECT span = page.View().Boxes(page.Find(u"#span")).value().border;
  // Three rows of 10 pixels with no spacing between them.
  EXPECT_EQ(span.bottom - span.top, 30);
  // This point is at the height of row 42, while the cell belongs to row 40, so looking only at
  // the row under the point would miss it.
  EXPECT_EQ(page.View().ElementAt(POINT{span.left + 2, span.bottom - 2}), &page.Find(u"#span"));
  EXPECT_FALSE(page.View().Boxes(page.Find(u"#hidden")));
}

TEST(GeometryTest, BadHandlesAndElementsOutsideTheRenderingAreRefusedOrEmpty) {
  testing::RenderTestPage page("<html><body><div id='gone' style='display:none'></div></body></html>");
  // Starts with a width of 2, so the zero width expected after the successful call shows that the
  // function wrote the result.
  RECT location{1, 2, 3, 4};
  EXPECT_EQ(HTMLayoutGetElementLocation(nullptr, &location, BORDER_BOX), HLDOM_INVALID_HANDLE);
  HELEMENT gone = reinterpret_cast<HELEMENT>(&page.Find(u"#gone"));
  EXPECT_EQ(HTMLayoutGetElementLocation(gone, nullptr, BORDER_BOX), HLDOM_INVALID_PARAMETER);
  EXPECT_EQ(HTMLayoutGetElementLocation(gone, &location, BORDER_BOX), HLDOM_OK);
  EXPECT_EQ(location.right - location.left, 0);
  // Starts as TRUE for the same reason: only the call can have made it false.
  BOOL visible = TRUE;
  EXPECT_EQ(HTMLayoutIsElementVisible(gone, &visible), HLDOM_OK);
  EXPECT_FALSE(visible);
  EXPECT_EQ(HTMLayoutSetScrollPos(gone, POINT{0, 10}, FALSE), HLDOM_OPERATION_FAILED) << "it does not scroll";
  HELEMENT found = nullptr;
  EXPECT_EQ(HTMLayoutFindElement(reinterpret_cast<HWND>(0x7e57), POINT{1, 1}, &found), HLDOM_INVALID_HWND);
  // The return value is the width itself, with no room for an error code, so an unknown window
  // gives 0.
  EXPECT_EQ(HTMLayoutGetMinWidth(reinterpret_cast<HWND>(0x7e57)), 0u);

  // Unlike the undisplayed element above, which gets an empty box and HLDOM_OK, an element that
  // belongs to no document makes the call fail.
  hlengine::Element* detached = hlengine::Element::Create(hlengine::Name::Intern("div"));
  detached->Use();
  EXPECT_EQ(HTMLayoutGetElementLocation(reinterpret_cast<HELEMENT>(detached), &location, BORDER_BOX),
            HLDOM_OPERATION_FAILED)
      << "an element in no document has no place";
  // Pairs with Use above; the pointer must not be used after this.
  detached->Unuse();
}

}  // namespace
}  // namespace hlrender
