#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    "<p>edit <input id='edit' value='abc'> <select id='pick' type='select-dropdown'><option>one</option><option "
    "id='two'>two</option>"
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

// Tables whose rows come and go, each with a paragraph below it: cells with borders apart, collapsed borders,
// rows in a group of their own under a head, a cell spanning rows, cells of unequal height aligned in the middle.
struct RowsPage {
  const char* name;
  const char* style;
  const char* head;
  const char* spanningRow;  // in place of the sixth row
};

constexpr RowsPage kRowsPages[] = {
    {"Apart", "table { border-spacing: 2px 3px } td { border: 1px solid #808080; padding: 1px 3px }", "", ""},
    {"Collapsed", "table { border-collapse: collapse } td { border: 2px solid #808080; padding: 1px }", "", ""},
    {"Grouped", "td, th { padding: 1px 3px; border-bottom: 1px solid #c0c0c0 }",
     "<thead><tr><th>name</th><th>size</th></tr></thead>", ""},
    {"Spanning", "td { border: 1px solid #808080 }", "", "<tr><td rowspan='2'>two rows</td><td>35</td></tr>"},
    {"Aligned", "td { vertical-align: middle; border: 1px solid #a0a0a0 } .two div { height: 9px }", "",
     "<tr><td class='two'><div>one</div><div>two</div></td><td>35</td></tr>"},
    {"Positioned", "td { border: 1px solid #808080 } span { position: relative; left: 12px; background: #0f0 }", "",
     "<tr><td><span>moved</span></td><td>35</td></tr>"},
};

std::string MarkupOf(const RowsPage& page) {
  const bool grouped = *page.head != '\0';
  std::string markup = std::string("<html><head><style>body { margin: 3px; font-size: 12px } ") + page.style +
                       "</style></head><body><p>above the table</p><table id='t'>" + page.head +
                       (grouped ? "<tbody id='g'>" : "");
  for (int row = 0; row < 12; ++row) {
    markup += row == 5 && *page.spanningRow
                  ? std::string(page.spanningRow)
                  : "<tr><td>row " + std::to_string(row) + "</td><td>" + std::to_string(row * 7) + "</td></tr>";
  }
  return markup + (grouped ? "</tbody>" : "") + "</table><p id='after'>below the table</p></body></html>";
}

// The element whose rows change: the table, or its row group.
hlengine::Element& RowsOf(RenderTestPage& page) {
  hlengine::Element* group = hlengine::FirstMatch(*page.document.Root(), *hlengine::SelectorList::Compile(u"#g"));
  return group ? *group : page.Find(u"#t");
}

hlengine::Element& RowOfCells(std::initializer_list<const char16_t*> texts) {
  hlengine::Element& row = *hlengine::Element::Create(hlengine::Name::Intern("tr"));
  for (const char16_t* text : texts) {
    hlengine::Element* cell = hlengine::Element::Create(hlengine::Name::Intern("td"));
    row.Insert(*cell, row.ChildCount());
    cell->SetText(text);
  }
  return row;
}

// A row whose first cell holds content moved from its place.
hlengine::Element& RowMovingItsContent() {
  hlengine::Element& row = RowOfCells({u"", u"moving"});
  hlengine::Element* moved = hlengine::Element::Create(hlengine::Name::Intern("div"));
  row.Child(0)->Insert(*moved, 0);
  moved->SetText(u"moved");
  moved->SetAttribute(hlengine::Name::Intern("style"), u"position: relative; top: 5px; background: #00f");
  return row;
}

// A row whose first cell holds two blocks, one over the other.
hlengine::Element& TallRow() {
  hlengine::Element& row = RowOfCells({u"", u"tall"});
  for (const char16_t* text : {u"upper", u"lower"}) {
    hlengine::Element* block = hlengine::Element::Create(hlengine::Name::Intern("div"));
    row.Child(0)->Insert(*block, row.Child(0)->ChildCount());
    block->SetText(text);
  }
  return row;
}

using RowsStep = std::function<void(hlengine::Element& rows)>;

void InsertRow(hlengine::Element& rows, hlengine::Element& row, size_t at) { rows.Insert(row, at); }

// The paragraph above the table takes a text of two lines: the table moves down as it is.
void LengthenTextAbove(hlengine::Element& rows) {
  hlengine::Element* table = &rows;
  while (std::string_view(table->Tag().Folded()) != "table") {
    table = table->Parent();
  }
  table->PreviousSibling()->SetText(u"above the table, now with a text too long for one line of the page");
}

void RemoveRow(hlengine::Element& rows, size_t at) { Remove(*rows.Child(at)); }

struct RowsChange {
  const char* name;
  std::vector<RowsStep> steps;  // the shown page is painted after each
};

const RowsChange kRowsChanges[] = {
    {"AtTheTop", {[](hlengine::Element& rows) {
       InsertRow(rows, RowOfCells({u"new", u"1"}), 0);
     }}},
    {"InTheMiddle", {[](hlengine::Element& rows) {
       InsertRow(rows, RowOfCells({u"new", u"1"}), 6);
     }}},
    {"AtTheEnd", {[](hlengine::Element& rows) {
       InsertRow(rows, RowOfCells({u"new", u"1"}), rows.ChildCount());
     }}},
    {"TopRemoved", {[](hlengine::Element& rows) { RemoveRow(rows, 0); }}},
    {"MiddleRemoved", {[](hlengine::Element& rows) { RemoveRow(rows, 6); }}},
    {"LastRemoved", {[](hlengine::Element& rows) { RemoveRow(rows, rows.ChildCount() - 1); }}},
    {"WiderRow", {[](hlengine::Element& rows) {
       InsertRow(rows, RowOfCells({u"a much wider cell", u"1"}), 3);
     }}},
    {"WiderRowGoneAgain",
     {[](hlengine::Element& rows) {
        InsertRow(rows, RowOfCells({u"a much wider cell", u"1"}), 3);
      },
      [](hlengine::Element& rows) { RemoveRow(rows, 3); }}},
    {"TallerRow", {[](hlengine::Element& rows) { InsertRow(rows, TallRow(), 2); }}},
    {"TableMovedAfterRowsCame",
     {[](hlengine::Element& rows) {
        InsertRow(rows, RowOfCells({u"new", u"1"}), 0);
      },
      LengthenTextAbove}},
    {"MovedContent", {[](hlengine::Element& rows) { InsertRow(rows, RowMovingItsContent(), 2); }}},
    {"MoreCells", {[](hlengine::Element& rows) {
       InsertRow(rows, RowOfCells({u"a", u"b", u"c"}), 4);
     }}},
    {"TwoApart", {[](hlengine::Element& rows) {
       InsertRow(rows, RowOfCells({u"first", u"1"}), 1);
       InsertRow(rows, RowOfCells({u"second", u"2"}), 9);
     }}},
    {"InAndOutThrice",
     {[](hlengine::Element& rows) {
        InsertRow(rows, RowOfCells({u"new", u"1"}), 0);
      },
      [](hlengine::Element& rows) { RemoveRow(rows, 0); },
      [](hlengine::Element& rows) {
        InsertRow(rows, RowOfCells({u"new", u"1"}), 0);
      },
      [](hlengine::Element& rows) { RemoveRow(rows, 0); },
      [](hlengine::Element& rows) {
        InsertRow(rows, RowOfCells({u"new", u"1"}), 0);
      },
      [](hlengine::Element& rows) { RemoveRow(rows, 0); }}},
    {"EveryRowRemoved", {[](hlengine::Element& rows) {
       while (rows.ChildCount()) {
         RemoveRow(rows, 0);
       }
     }}},
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Every element under the two elements, taken in the same places of their trees, has the same boxes.
void ExpectSameGeometry(RenderTestPage& shown, hlengine::Element& a, RenderTestPage& fresh, hlengine::Element& b) {
  const std::optional<ElementBoxes> boxesA = shown.View().Boxes(a);
  const std::optional<ElementBoxes> boxesB = fresh.View().Boxes(b);
  ASSERT_EQ(boxesA.has_value(), boxesB.has_value());
  if (boxesA) {
    EXPECT_TRUE(SameRect(boxesA->margin, boxesB->margin) && SameRect(boxesA->content, boxesB->content))
        << a.Tag().Folded() << " at " << boxesA->content.left << "," << boxesA->content.top << " against "
        << boxesB->content.left << "," << boxesB->content.top;
  }
  ASSERT_EQ(a.ChildCount(), b.ChildCount());
  for (size_t i = 0; i < a.ChildCount(); ++i) {
    ExpectSameGeometry(shown, *a.Child(i), fresh, *b.Child(i));
  }
}

// Rows inserted and removed in a shown table, painted after each step, give the picture and the geometry of
// the page built anew from the changed tree, without building the shown page anew.
TEST(RowChangesTest, RowsThatComeAndGoLookAsInAPageBuiltAnew) {
  constexpr SIZE kTall{360, 600};
  for (const RowsPage& page : kRowsPages) {
    for (const RowsChange& change : kRowsChanges) {
      SCOPED_TRACE(std::string(page.name) + "/" + change.name);
      RenderTestPage shown(MarkupOf(page), kTall);
      RenderTestPage fresh(MarkupOf(page), kTall);
      RenderDocument(shown.document, kTall.cx, kTall.cy);
      const unsigned rebuilds = shown.View().Rebuilds();
      for (const RowsStep& step : change.steps) {
        step(RowsOf(shown));
        step(RowsOf(fresh));
        RenderDocument(shown.document, kTall.cx, kTall.cy);
      }
      Surface updated = RenderDocument(shown.document, kTall.cx, kTall.cy);
      Surface expected = RenderDocument(fresh.document, kTall.cx, kTall.cy);
      EXPECT_EQ(DifferingPixels(updated.get(), expected.get()), 0);
      ExpectSameGeometry(shown, *shown.document.Root(), fresh, *fresh.document.Root());
      EXPECT_EQ(shown.View().Rebuilds(), rebuilds);
    }
  }
}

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
