/*
 * Checks that a page edited inside a table after its layout ends up equal to one first rendered
 * with the edit in place. Each entry of kChanges pairs a markup with an edit and the elements to
 * watch. The test makes two pages of the markup, renders one, applies the edit to both, then
 * renders both and compares them. The early render is what gives the first page a layout to
 * update; without it both pages would go the same way and the comparison would show little.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::RenderTestPage;
using testing::SamePictures;

// Both pages are made with this size and rendered at it, so no difference between them can come
// from the viewport.
constexpr SIZE kViewport{360, 240};

// A table whose first column is as wide as "#widest" makes it, rows of one and of two lines, a table inside a
// cell, and a paragraph after it that moves with the table's height.
constexpr const char* kTablePage =
    "<html><head><style>body { margin: 3px; font-size: 12px } table { border-spacing: 2px }"
    "td { padding: 1px 3px; border: 1px solid #808080; vertical-align: middle } .inner td { border-color: #c00000 }"
    ".bold { font-weight: bold } .big { font-size: 30px } .block { display: block; height: 30px }"
    ".tabular { display: table-cell; padding: 4px } .wide { padding: 0 3px }"
    "</style></head><body><table id='t'>"
    "<tr id='r0'><td id='widest'>the widest text</td><td id='a0'>1</td></tr>"
    "<tr id='r1'><td id='short'>short</td><td id='a1'><span id='s1'>22</span></td></tr>"
    "<tr id='r2'><td id='tall'><div>one</div><div>two</div></td><td id='a2'>333</td></tr>"
    "<tr id='r3'><td id='nest'><table class='inner'><tr><td id='in0'>inner</td></tr><tr><td id='in1'>cell</td>"
    "</tr></table></td><td id='a3'>4</td></tr>"
    "<tr id='r4'><td id='last'>last</td><td id='a4'>55</td></tr>"
    "</table><p id='after'>after the table</p></body></html>";

// A table last on its page, whose first row's content reaches out of its cell far below the row: the page
// reaches as far as that content or the table, whichever is further.
constexpr const char* kOverflowPage =
    "<html><head><style>body { margin: 0; font-size: 12px } table { border-spacing: 0 } td { padding: 0 }"
    ".low { height: 2px }</style></head><body><table id='t'>"
    "<tr><td id='reaching'><div class='low'>a<br>b<br>c<br>d<br>e<br>f</div></td><td>x</td></tr>"
    "<tr><td id='tall'><div>one</div><div>two</div><div>three</div></td><td>y</td></tr>"
    "</table></body></html>";

// A cell spanning both columns, and a table with a caption.
constexpr const char* kSpansPage =
    "<html><head><style>body { margin: 0; font-size: 12px } td { border: 1px solid black }</style></head><body>"
    "<table id='t'><tr><td id='spanning' colspan='2'>spanning both</td></tr>"
    "<tr><td id='left'>l</td><td id='right'>r</td></tr></table>"
    "<table id='captioned'><caption>a caption</caption><tr><td id='under'>under the caption</td></tr></table>"
    "<p id='after'>after</p></body></html>";

// Appends a div at the end of the cell and gives it its text only once it is in the tree, so one
// call makes two changes: an insertion and a text. In "#short" the new div stands below the text
// already there, which makes the row two lines high.
void AddLine(RenderTestPage& page, const char16_t* cell, const char16_t* text) {
  hlengine::Element* line = hlengine::Element::Create(hlengine::Name::Intern("div"));
  page.Find(cell).Insert(*line, page.Find(cell).ChildCount());
  line->SetText(text);
}

// Sets the whole class attribute. The elements it is used on, "#s1" and "#a1", have no class in
// the markup, so nothing is lost.
void SetClass(RenderTestPage& page, const char16_t* element, const char16_t* name) {
  page.Find(element).SetAttribute(hlengine::Name::Intern("class"), name);
}

// The edit runs once on each of the two pages, so it must depend on nothing but the page it is
// given.
struct CellChange {
  const char* name;
  const char* markup;
  std::function<void(RenderTestPage&)> change;
  // Elements whose boxes are compared, by selector.
  std::vector<const char16_t*> watched;
};

// Holds cells that are edited as well as elements that only move or stretch with them: other rows,
// the inner table's cells, the table itself and the paragraph after it. It must stay above
// kChanges, whose entries copy it while the file's globals are initialized in order.
const std::vector<const char16_t*> kTableElements = {u"#t",   u"#r0", u"#r2",   u"#r4",    u"#widest",
                                                     u"#a0",  u"#a1", u"#tall", u"#nest",  u"#in0",
                                                     u"#in1", u"#a3", u"#last", u"#after", u"#s1"};

// The cases come in pairs around what a cell can do to its table. "shorter" still fits the column
// that "the widest text" sets, while "now the widest text of all" pushes it wider; a line added to
// "#short" makes its row grow, and "one" in place of two lines lets the row of "#tall" shrink.
const CellChange kChanges[] = {
    {"LongerTextWithinTheColumn", kTablePage, [](RenderTestPage& page) { page.Find(u"#short").SetText(u"shorter"); },
     kTableElements},
    {"ShorterTextOfANarrowerCell", kTablePage, [](RenderTestPage& page) { page.Find(u"#last").SetText(u"l"); },
     kTableElements},
    {"LongerTextWidensTheColumn", kTablePage,
     [](RenderTestPage& page) { page.Find(u"#short").SetText(u"now the widest text of all"); }, kTableElements},
    {"WidestCellMadeShorter", kTablePage, [](RenderTestPage& page) { page.Find(u"#widest").SetText(u"w"); },
     kTableElements},
    {"RowMadeTaller", kTablePage, [](RenderTestPage& page) { AddLine(page, u"#short", u"second line"); },
     kTableElements},
    {"RowMadeShorter", kTablePage, [](RenderTestPage& page) { page.Find(u"#tall").SetText(u"one"); }, kTableElements},
    {"TallerThenShorter", kTablePage,
     [](RenderTestPage& page) {
       AddLine(page, u"#a4", u"2");
       // Asking for the size here has the taller row measured before the text is put back, so the
       // edits are not taken together as one batch.
       page.View().ContentSize();
       page.Find(u"#a4").SetText(u"55");
       page.View().ContentSize();
       // This last edit is in another row, and is left for the render that follows to measure.
       page.Find(u"#tall").SetText(u"one");
     },
     kTableElements},
    {"TwoRowsInOneBatch", kTablePage,
     [](RenderTestPage& page) {
       // Two rows apart from each other, r0 and r4, change with nothing measured in between, and
       // only the first of them gains a line.
       AddLine(page, u"#a0", u"taller");
       page.Find(u"#last").SetText(u"lasting");
     },
     kTableElements},
    {"InnerRowMadeTaller", kTablePage, [](RenderTestPage& page) { AddLine(page, u"#in0", u"more"); }, kTableElements},
    {"InnerCellWidened", kTablePage,
     [](RenderTestPage& page) { page.Find(u"#in1").SetText(u"a cell wider than all the others"); }, kTableElements},
    {"ClassInsideACellKeepsTheColumn", kTablePage, [](RenderTestPage& page) { SetClass(page, u"#s1", u"bold"); },
     kTableElements},
    {"ClassInsideACellWidensTheColumn", kTablePage, [](RenderTestPage& page) { SetClass(page, u"#s1", u"big"); },
     kTableElements},
    {"ClassInsideACellMakesTheRowTaller", kTablePage, [](RenderTestPage& page) { SetClass(page, u"#s1", u"block"); },
     kTableElements},
    {"ClassInsideACellMakesATableCell", kTablePage, [](RenderTestPage& page) { SetClass(page, u"#s1", u"tabular"); },
     kTableElements},
    {"ClassOfACellItself", kTablePage, [](RenderTestPage& page) { SetClass(page, u"#a1", u"wide"); }, kTableElements},
    {"RowBelowReachingContentMadeShorter",
     kOverflowPage,
     [](RenderTestPage& page) { page.Find(u"#tall").SetText(u"one"); },
     {u"#t", u"#reaching", u"#tall"}},
    {"ReachingContentMadeLonger",
     kOverflowPage,
     [](RenderTestPage& page) { AddLine(page, u"#reaching", u"g"); },
     {u"#t", u"#reaching", u"#tall"}},
    {"CellBesideASpanningCellWidened",
     kSpansPage,
     [](RenderTestPage& page) { page.Find(u"#left").SetText(u"wider than the spanning cell"); },
     {u"#spanning", u"#left", u"#right", u"#under", u"#after"}},
    {"CellUnderACaptionMadeTaller",
     kSpansPage,
     [](RenderTestPage& page) { AddLine(page, u"#under", u"more"); },
     {u"#spanning", u"#left", u"#right", u"#under", u"#after"}},
};

// What is hit at a point, by the id of the element or the tag of one without.
std::string HitAt(RenderTestPage& page, POINT point) {
  // The pages have separate trees, so the elements hit can't be compared by address; their names
  // are compared instead. Two elements without an id and with the same tag read alike.
  const hlengine::Element* hit = page.View().ElementAt(point);
  if (!hit) {
    return "nothing";
  }
  const std::u16string* id = hit->FindAttribute(hlengine::Name::Intern("id"));
  // Narrows the id one character at a time, which is enough for the ASCII ids of these pages.
  return id ? std::string(id->begin(), id->end()) : std::string(hit->Tag().Folded());
}

void ExpectSameBoxes(RenderTestPage& shown, RenderTestPage& fresh, const char16_t* selector) {
  const std::optional<ElementBoxes> updated = shown.View().Boxes(shown.Find(selector));
  const std::optional<ElementBoxes> expected = fresh.View().Boxes(fresh.Find(selector));
  // An element without boxes passes if it has none on either page. A mismatch leaves only this
  // function, and the test goes on with the next selector.
  ASSERT_EQ(updated.has_value(), expected.has_value());
  if (updated) {
    // RECT is four LONGs with no padding, so comparing its bytes compares its four edges.
    EXPECT_TRUE(std::memcmp(&updated->margin, &expected->margin, sizeof(RECT)) == 0);
    EXPECT_TRUE(std::memcmp(&updated->content, &expected->content, sizeof(RECT)) == 0);
  }
}

// A page laid out and painted, then changed inside a table, looks and measures as the same page built from the
// changed tree: its picture, its size, the boxes of its elements and what is hit where.
TEST(CellChangeLayoutTest, ChangedTableEqualsOneBuiltAnew) {
  for (const CellChange& change : kChanges) {
    SCOPED_TRACE(change.name);
    RenderTestPage shown(change.markup, kViewport);
    RenderTestPage fresh(change.markup, kViewport);
    RenderDocument(shown.document, kViewport.cx, kViewport.cy);
    // The answer is not used. The call has hit testing run once on the layout before the edit, so
    // that anything it kept from then would show in the hits compared below.
    shown.View().ElementAt(POINT{10, 10});
    change.change(shown);
    change.change(fresh);
    Surface updated = RenderDocument(shown.document, kViewport.cx, kViewport.cy);
    Surface expected = RenderDocument(fresh.document, kViewport.cx, kViewport.cy);
    EXPECT_TRUE(SamePictures(updated.get(), expected.get()));
    // The pictures end at the viewport's 360 by 240 pixels; the content size and the boxes also
    // cover what lies beyond.
    const SIZE size = shown.View().ContentSize();
    const SIZE freshSize = fresh.View().ContentSize();
    EXPECT_EQ(size.cx, freshSize.cx);
    EXPECT_EQ(size.cy, freshSize.cy);
    for (const char16_t* selector : change.watched) {
      ExpectSameBoxes(shown, fresh, selector);
    }
    // Samples a grid instead of each pixel. A line of 12-pixel text is taller than the 5-pixel
    // step, so it is crossed at least once; on a page 360 wide, x runs 1, 18 and so on to 358, 22
    // points a row.
    for (LONG y = 1; y < size.cy; y += 5) {
      for (LONG x = 1; x < size.cx; x += 17) {
        EXPECT_EQ(HitAt(shown, POINT{x, y}), HitAt(fresh, POINT{x, y})) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace hlrender
