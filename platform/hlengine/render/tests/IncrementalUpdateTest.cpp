#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "RenderTestPage.h"
#include "hlengine/ElementState.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::RenderTestPage;

constexpr SIZE kViewport{420, 360};

constexpr const char* kPage =
    "<html><head><style>"
    "body { margin: 4px; font-size: 12px }"
    "table { border-spacing: 0 } td { padding: 1px 3px }"
    "tr:current { background-color: #3060a0 } tr:hover td { color: #c00000 }"
    "input:checked + label { font-weight: bold; padding-left: 12px }"
    ".wide { padding: 6px 30px } [data-flag] span { color: #008000; font-size: 16px }"
    ".panel .body { display: none } .panel:expanded .body { display: block; height: 30px; background: #eee }"
    "a:hover { text-decoration: underline; color: #ff00ff } body.dark { background-color: #203040 }"
    "li:nth-child(2n+1) { color: #0000c0 }"
    "</style></head><body>"
    "<table id='t'><tr id='r0'><td>alpha</td><td>1</td></tr><tr id='r1'><td id='c1'>beta</td><td>2</td></tr>"
    "<tr id='r2'><td>gamma</td><td>3</td></tr></table>"
    "<p><input type='checkbox' id='box'><label>check me</label> <a id='link' href='#'>a link</a></p>"
    "<div id='flagged'><span>flag text</span></div>"
    "<div id='classy' title='old'>classy</div>"
    "<div class='panel' id='panel'><div>head</div><div class='body'>body text</div></div>"
    "<p>edit <input id='edit' value='abc'> <select id='pick'><option>one</option><option id='two'>two</option>"
    "</select></p>"
    "<ul id='list'><li>first</li><li id='second'>second</li></ul>"
    "<popup id='pop' style='background: #ffffc0; border: 1px solid black'>a popup's text</popup>"
    "</body></html>";

// The same page without selectors that read positions among siblings: a change of children styles only
// what it adds.
const std::string kPageWithoutPositions = [] {
  std::string page = kPage;
  const std::string_view positional = "li:nth-child(2n+1) { color: #0000c0 }";
  page.erase(page.find(positional), positional.size());
  return page;
}();

struct ChangeCase {
  const char* name;
  std::function<void(RenderTestPage&)> change;
  bool shows = true;      // whether the picture differs from the one before the change
  bool positions = true;  // whether the page's selectors read positions among siblings
};

void AppendItem(RenderTestPage& page) {
  hlengine::Element* item = hlengine::Element::Create(hlengine::Name::Intern("li"));
  page.Find(u"#list").Insert(*item, 2);
  item->SetText(u"third, added");
}

void Remove(hlengine::Element& element) {
  element.RemoveFromParent();
  element.DisposeIfUnused();
}

// Rows added one by one, one of them changed after it came: one rebuild of the table covers them all.
void AddRows(RenderTestPage& page) {
  hlengine::Element& table = page.Find(u"#t");
  for (int row = 0; row < 40; ++row) {
    hlengine::Element* added = hlengine::Element::Create(hlengine::Name::Intern("tr"));
    table.Insert(*added, table.ChildCount());
    hlengine::Element* cell = hlengine::Element::Create(hlengine::Name::Intern("td"));
    added->Insert(*cell, 0);
    cell->SetText(u"added row");
    if (row == 3) {
      added->ChangeState(hlengine::kStateCurrent, 0, true);
    }
  }
}

hlengine::Element& NewRow(const char16_t* text) {
  hlengine::Element* row = hlengine::Element::Create(hlengine::Name::Intern("tr"));
  hlengine::Element* cell = hlengine::Element::Create(hlengine::Name::Intern("td"));
  row->Insert(*cell, 0);
  cell->SetText(text);
  return *row;
}

// A row goes and a new one comes in its place in one batch: the new element may take the gone one's
// address.
void RowReplaced(RenderTestPage& page) {
  hlengine::Element& table = page.Find(u"#t");
  Remove(page.Find(u"#r1"));
  table.Insert(NewRow(u"replacement"), 1);
}

// A row added above, and in the same batch a row below changed: its cell's text and its state.
void RowAddedAndAnotherChanged(RenderTestPage& page) {
  page.Find(u"#t").Insert(NewRow(u"on top"), 0);
  page.Find(u"#c1").SetText(u"changed as well");
  page.Find(u"#r2").ChangeState(hlengine::kStateCurrent, 0, true);
}

// A row whose cell holds a table of its own: the inner table needs its grid as the outer one does.
void RowHoldingATableAdded(RenderTestPage& page) {
  hlengine::Element& row = NewRow(u"outer cell");
  hlengine::Element* inner = hlengine::Element::Create(hlengine::Name::Intern("table"));
  row.Child(0)->Insert(*inner, 0);
  inner->Insert(NewRow(u"inner cell"), 0);
  page.Find(u"#t").Insert(row, 1);
}

// A row taken out and put back lower.
void RowMovedDown(RenderTestPage& page) {
  hlengine::Element& row = page.Find(u"#r0");
  row.RemoveFromParent();
  page.Find(u"#t").Insert(row, 2);
}

// Shown as the engine shows popups: placed in document coordinates, then given the popup state.
void ShowPopup(RenderTestPage& page) {
  hlengine::Element& popup = page.Find(u"#pop");
  popup.SetRuntimeStyle("left", "60px");
  popup.SetRuntimeStyle("top", "40px");
  popup.ChangeState(hlengine::kStatePopup, 0, true);
}

const ChangeCase kCases[] = {
    {"RowMadeCurrent", [](RenderTestPage& page) { page.Find(u"#r1").ChangeState(hlengine::kStateCurrent, 0, true); }},
    {"RowHovered", [](RenderTestPage& page) { page.Find(u"#r2").ChangeState(hlengine::kStateHover, 0, true); }},
    {"LinkHovered", [](RenderTestPage& page) { page.Find(u"#link").ChangeState(hlengine::kStateHover, 0, true); }},
    {"BoxCheckedReachesTheNextSibling",
     [](RenderTestPage& page) { page.Find(u"#box").ChangeState(hlengine::kStateChecked, 0, true); }},
    {"ClassChangesLayout",
     [](RenderTestPage& page) { page.Find(u"#classy").SetAttribute(hlengine::Name::Intern("class"), u"wide"); }},
    {"AttributeSelectorReachesDescendants",
     [](RenderTestPage& page) { page.Find(u"#flagged").SetAttribute(hlengine::Name::Intern("data-flag"), u"1"); }},
    {"AttributeNothingReads",
     [](RenderTestPage& page) { page.Find(u"#classy").SetAttribute(hlengine::Name::Intern("title"), u"new"); }, false},
    {"PanelExpandedShowsItsBody",
     [](RenderTestPage& page) { page.Find(u"#panel").ChangeState(hlengine::kStateExpanded, 0, true); }},
    {"CellTextChanged", [](RenderTestPage& page) { page.Find(u"#c1").SetText(u"a much longer text than before"); }},
    {"CellTextKeepsItsMeasure", [](RenderTestPage& page) { page.Find(u"#c1").SetText(u"btea"); }},
    {"ChildAdded", AppendItem},
    {"RowsAddedOneByOne", AddRows},
    {"ChildRemoved", [](RenderTestPage& page) { Remove(page.Find(u"#second")); }},
    {"RowRemoved", [](RenderTestPage& page) { Remove(page.Find(u"#r0")); }},
    {"RuntimeStyle", [](RenderTestPage& page) { page.Find(u"#classy").SetRuntimeStyle("padding-left", "40px"); }},
    {"EditValue",
     [](RenderTestPage& page) { page.Find(u"#edit").SetAttribute(hlengine::Name::Intern("value"), u"changed"); }},
    {"OptionChosen", [](RenderTestPage& page) { page.Find(u"#two").ChangeState(hlengine::kStateChecked, 0, true); }},
    {"ColspanChanged",
     [](RenderTestPage& page) { page.Find(u"#c1").SetAttribute(hlengine::Name::Intern("colspan"), u"2"); }},
    {"BodyClassPaintsTheCanvas",
     [](RenderTestPage& page) { page.Find(u"body").SetAttribute(hlengine::Name::Intern("class"), u"dark"); }},
    {"PopupShown", ShowPopup},
    {"PopupShownAndHidden",
     [](RenderTestPage& page) {
       ShowPopup(page);
       page.Find(u"#pop").ChangeState(0, hlengine::kStatePopup, true);
     },
     false},
    {"ChangedAndChangedBack",
     [](RenderTestPage& page) {
       page.Find(u"#r1").ChangeState(hlengine::kStateCurrent, 0, true);
       page.Find(u"#r1").ChangeState(0, hlengine::kStateCurrent, true);
     },
     false},
    {"ChildAddedWherePositionsAreNotRead", AppendItem, true, false},
    {"RowsAddedWherePositionsAreNotRead", AddRows, true, false},
    {"RowInsertedAtTheTop", [](RenderTestPage& page) { page.Find(u"#t").Insert(NewRow(u"new first"), 0); }, true,
     false},
    {"RowRemovedWherePositionsAreNotRead", [](RenderTestPage& page) { Remove(page.Find(u"#r1")); }, true, false},
    {"RowReplaced", RowReplaced, true, false},
    {"RowAddedAndAnotherChanged", RowAddedAndAnotherChanged, true, false},
    {"RowMovedDown", RowMovedDown, true, false},
    {"RowHoldingATableAdded", RowHoldingATableAdded, true, false},
};

// How many pixels of two pictures of one size differ.
int DifferingPixels(cairo_surface_t* left, cairo_surface_t* right) {
  const int width = cairo_image_surface_get_width(left);
  const int height = cairo_image_surface_get_height(left);
  const int stride = cairo_image_surface_get_stride(left);
  const unsigned char* a = cairo_image_surface_get_data(left);
  const unsigned char* b = cairo_image_surface_get_data(right);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      differing += std::memcmp(a + y * stride + x * 4, b + y * stride + x * 4, 4) != 0;
    }
  }
  return differing;
}

class IncrementalUpdateTest : public ::testing::TestWithParam<ChangeCase> {};

// The picture after a change applied to a shown page equals the picture of a page built from the changed
// tree, and the shown page is not built anew for it.
TEST_P(IncrementalUpdateTest, PictureEqualsAFreshRenderOfTheChangedTree) {
  const std::string markup = GetParam().positions ? std::string(kPage) : kPageWithoutPositions;
  RenderTestPage shown(markup, kViewport);
  RenderTestPage fresh(markup, kViewport);
  Surface before = RenderDocument(shown.document, kViewport.cx, kViewport.cy);
  shown.View().ElementAt(POINT{10, 10});
  const unsigned rebuilds = shown.View().Rebuilds();

  GetParam().change(shown);
  GetParam().change(fresh);
  Surface updated = RenderDocument(shown.document, kViewport.cx, kViewport.cy);
  Surface expected = RenderDocument(fresh.document, kViewport.cx, kViewport.cy);

  EXPECT_EQ(DifferingPixels(updated.get(), expected.get()), 0);
  EXPECT_EQ(DifferingPixels(before.get(), updated.get()) > 0, GetParam().shows);
  EXPECT_EQ(shown.View().Rebuilds(), rebuilds);
}

INSTANTIATE_TEST_SUITE_P(ChangeKinds, IncrementalUpdateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cells a table measured before keep their layout: what the table did to them last time (stretched to the
// row's height, their content moved to the middle of it) must not stay when the row changes.
constexpr const char* kAlignedCellsPage =
    "<html><head><style>body { margin: 2px; font-size: 12px } table { border-spacing: 0 }"
    "td { padding: 1px 3px; vertical-align: middle; border: 1px solid #808080 }</style></head><body><table>"
    "<tr><td id='tall'><div>one</div><div>two</div><div>three</div></td><td id='short'>short</td></tr>"
    "<tr><td id='other'>other</td><td>row</td></tr></table></body></html>";

struct TableChange {
  const char* name;
  std::function<void(RenderTestPage&)> change;
};

const TableChange kTableChanges[] = {
    {"TallCellMadeShort", [](RenderTestPage& page) { page.Find(u"#tall").SetText(u"one"); }},
    {"ShortCellMadeTall",
     [](RenderTestPage& page) { page.Find(u"#short").SetText(u"a much longer text than before"); }},
    {"AnotherRowChanged", [](RenderTestPage& page) { page.Find(u"#other").SetText(u"changed"); }},
    // The same letters in another order measure as before: the cell alone is laid out again, and its
    // content still stands in the middle of the taller row.
    {"ShortCellKeepsItsMeasure", [](RenderTestPage& page) { page.Find(u"#short").SetText(u"shrot"); }},
    {"KeptMeasureThenMadeTall",
     [](RenderTestPage& page) {
       page.Find(u"#short").SetText(u"shrot");
       page.View().ContentSize();
       page.Find(u"#short").SetText(u"a much longer text than before");
     }},
    {"ChangedTwice",
     [](RenderTestPage& page) {
       page.Find(u"#other").SetText(u"changed");
       page.View().ContentSize();
       page.Find(u"#other").SetText(u"changed again, and longer");
     }},
};

class IncrementalTableLayoutTest : public ::testing::TestWithParam<TableChange> {};

TEST_P(IncrementalTableLayoutTest, KeptCellsLookAsInAFreshLayout) {
  RenderTestPage shown(kAlignedCellsPage, kViewport);
  RenderTestPage fresh(kAlignedCellsPage, kViewport);
  RenderDocument(shown.document, kViewport.cx, kViewport.cy);
  GetParam().change(shown);
  GetParam().change(fresh);
  Surface updated = RenderDocument(shown.document, kViewport.cx, kViewport.cy);
  Surface expected = RenderDocument(fresh.document, kViewport.cx, kViewport.cy);
  EXPECT_EQ(DifferingPixels(updated.get(), expected.get()), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, IncrementalTableLayoutTest, ::testing::ValuesIn(kTableChanges),
                         [](const auto& info) { return std::string(info.param.name); });

class IncrementalUpdateEffectTest : public ::testing::Test {
 protected:
  RenderTestPage page_{kPage, kViewport};
};

TEST_F(IncrementalUpdateEffectTest, GeometryFollowsAChangeWithoutARebuild) {
  const auto before = page_.View().Boxes(page_.Find(u"#classy"));
  const unsigned rebuilds = page_.View().Rebuilds();
  page_.Find(u"#classy").SetAttribute(hlengine::Name::Intern("class"), u"wide");
  const auto after = page_.View().Boxes(page_.Find(u"#classy"));
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->content.left - before->content.left, 30);
  EXPECT_EQ(page_.View().ElementAt(POINT{after->content.left + 2, after->content.top + 2}), &page_.Find(u"#classy"));
  EXPECT_EQ(page_.View().Rebuilds(), rebuilds);
}

TEST_F(IncrementalUpdateEffectTest, ANewPageOrANewSheetBuildsTheMirrorAnew) {
  page_.View().ContentSize();
  const unsigned rebuilds = page_.View().Rebuilds();
  page_.document.SetHostStyleSheet("body { background: #102030 }", u"");
  page_.View().ContentSize();
  EXPECT_EQ(page_.View().Rebuilds(), rebuilds + 1);
  page_.document.LoadHtml("<p>another page</p>", u"");
  page_.View().ContentSize();
  EXPECT_EQ(page_.View().Rebuilds(), rebuilds + 2);
}

}  // namespace
}  // namespace hlrender
