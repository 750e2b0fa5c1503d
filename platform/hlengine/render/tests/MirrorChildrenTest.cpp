#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "CairoContainer.h"
#include "DrawnElements.h"
#include "MasterSheet.h"
#include "Mirror.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"

namespace hlrender {
namespace {

using hlengine::Element;
using hlengine::Name;

std::string TablePage(int rows) {
  std::string page =
      "<html><head><style>td { padding: 1px } tr:hover { background-color: #d0e0f0 }</style></head>"
      "<body><table id='t'>";
  for (int row = 0; row < rows; ++row) {
    page += "<tr><td>row " + std::to_string(row) + "</td><td>cell</td></tr>";
  }
  return page + "</table></body></html>";
}

// A page's mirror built straight from the tree, and brought up to date the way the view does it.
class MirrorChildrenTest : public ::testing::Test {
 protected:
  MirrorChildrenTest() { context_.load_master_stylesheet(MasterSheet()); }

  void Load(int rows) { LoadPage(TablePage(rows)); }

  void LoadPage(const std::string& markup) {
    document_.LoadHtml(markup, u"");
    mirror_ = BuildMirror(document_, container_, context_);
  }

  Element& Table() { return *hlengine::FirstMatch(*document_.Root(), *hlengine::SelectorList::Compile(u"#t")); }

  void ChildrenChanged(Element& element, const std::unordered_set<const Element*>& touched = {}) {
    ASSERT_TRUE(RebuildMirroredChildren(mirror_, document_, container_, context_, element, touched));
  }

  // As the view does when the tree tells it an element leaves.
  void Remove(Element& element) {
    ForgetMirrored(mirror_, element);
    element.RemoveFromParent();
    element.DisposeIfUnused();
  }

  Element& InsertRow(size_t at) {
    Element* row = Element::Create(Name::Intern("tr"));
    Table().Insert(*row, at);
    Element* cell = Element::Create(Name::Intern("td"));
    row->Insert(*cell, 0);
    cell->SetText(u"inserted");
    return *row;
  }

  // Every mirrored element under the table, text runs included.
  std::vector<std::weak_ptr<litehtml::element>> MirroredUnderTable() {
    std::vector<std::weak_ptr<litehtml::element>> found;
    std::vector<litehtml::element*> pending{mirror_.toMirror.at(&Table())};
    while (!pending.empty()) {
      litehtml::element* at = pending.back();
      pending.pop_back();
      for (size_t i = 0; i < at->get_children_count(); ++i) {
        const litehtml::element::ptr child = at->get_child(static_cast<int>(i));
        found.push_back(child);
        pending.push_back(child.get());
      }
    }
    return found;
  }

  using Seen = std::set<std::weak_ptr<litehtml::element>, std::owner_less<>>;

  static size_t Alive(const Seen& elements) {
    size_t alive = 0;
    for (const auto& element : elements) {
      alive += element.expired() ? 0 : 1;
    }
    return alive;
  }

  // The mirrored subtree as text: each element's tag, the text of text runs, and what each holds.
  static std::string Shape(litehtml::element& top) {
    std::string text;
    top.get_text(text);
    std::string shape = std::string(top.get_tagName()) + (top.get_children_count() ? "" : "'" + text + "'") + "{";
    for (size_t i = 0; i < top.get_children_count(); ++i) {
      shape += Shape(*top.get_child(static_cast<int>(i)));
    }
    return shape + "}";
  }

  // Every mirrored element under the table links back to the element it mirrors.
  size_t LinkedUnderTable() {
    size_t linked = 0;
    for (const std::weak_ptr<litehtml::element>& mirrored : MirroredUnderTable()) {
      const litehtml::element::ptr element = mirrored.lock();
      if (hlengine::Element* dom = DomOf(*element)) {
        EXPECT_EQ(mirror_.toMirror.at(dom), element.get());
        ++linked;
      }
    }
    return linked;
  }

  hlengine::Document document_;
  CairoContainer container_;
  litehtml::context context_;
  Mirror mirror_;
};

// A row inserted at the top and removed again, as a list that scrolls by does: what the mirror replaced or
// dropped goes, and it links no element of the tree that is gone.
TEST_F(MirrorChildrenTest, InsertingAndRemovingRowsReleasesWhatWasReplaced) {
  Load(20);
  const std::vector<std::weak_ptr<litehtml::element>> first = MirroredUnderTable();
  Seen seen(first.begin(), first.end());
  const size_t linked = mirror_.toMirror.size();
  for (int cycle = 0; cycle < 5; ++cycle) {
    Element& row = InsertRow(0);
    ChildrenChanged(Table());
    const std::vector<std::weak_ptr<litehtml::element>> withRow = MirroredUnderTable();
    seen.insert(withRow.begin(), withRow.end());
    Remove(row);
    ChildrenChanged(Table());
  }
  EXPECT_EQ(Alive(seen), MirroredUnderTable().size());
  EXPECT_EQ(mirror_.toMirror.size(), linked);
  for (const auto& [dom, mirrored] : mirror_.toMirror) {
    EXPECT_EQ(DomOf(*mirrored), dom);
  }
}

// A change of children costs what it adds: the rows that stay keep their mirrors, styled and laid out as
// they were; a row under which something changed is built anew.
TEST_F(MirrorChildrenTest, RowsThatStayKeepTheirMirrors) {
  Load(10);
  Element& kept = *Table().Child(5);
  Element& changed = *Table().Child(6);
  const litehtml::element* keptMirror = mirror_.toMirror.at(&kept);
  const std::weak_ptr<litehtml::element> changedMirror = mirror_.toMirror.at(&changed)->shared_from_this();
  Element& row = InsertRow(0);
  ChildrenChanged(Table(), {changed.Child(0)});
  EXPECT_EQ(mirror_.toMirror.at(&kept), keptMirror);
  EXPECT_TRUE(changedMirror.expired());
  EXPECT_TRUE(mirror_.toMirror.contains(&changed));
  ASSERT_TRUE(mirror_.toMirror.contains(&row));
  EXPECT_EQ(mirror_.toMirror.at(&row)->parent(), mirror_.toMirror.at(&kept)->parent());
}

Element& NewElement(const char* tag, const char16_t* text) {
  Element* element = Element::Create(Name::Intern(tag));
  element->SetText(text);
  return *element;
}

Element& NewRow(const char16_t* text) {
  Element& row = NewElement("tr", u"");
  row.Insert(NewElement("td", text), 0);
  return row;
}

// Takes an element out of the tree as the view sees it go.
using Remover = std::function<void(Element&)>;

void RemoveChild(Element& parent, size_t index, const Remover& remove) { remove(*parent.Child(index)); }

struct ChildrenChange {
  const char* name;
  const char* markup;
  std::function<void(Element& changed, const Remover& remove)> change;
};

constexpr const char* kRows =
    "<html><body><table id='t'><tr><td>a</td></tr> <tr><td>b</td></tr> <tr><td>c</td></tr> <tr><td>d</td></tr>"
    "</table></body></html>";
constexpr const char* kRowGroup =
    "<html><body><table><tbody id='t'><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></tbody>"
    "</table></body></html>";
constexpr const char* kCaptioned =
    "<html><body><table id='t'><caption>cap</caption><tr><td>a</td></tr><tr><td>b</td></tr></table></body></html>";
constexpr const char* kEmptyTable = "<html><body><table id='t'></table><p>after</p></body></html>";
constexpr const char* kText =
    "<html><body><p id='t'>one <b>two</b> three <i>four</i> five <u>six</u> seven</p></body></html>";

const ChildrenChange kChildrenChanges[] = {
    {"RowAtTheTop", kRows, [](Element& t, const Remover&) { t.Insert(NewRow(u"new"), 0); }},
    {"RowInTheMiddle", kRows, [](Element& t, const Remover&) { t.Insert(NewRow(u"new"), 2); }},
    {"RowAtTheEnd", kRows, [](Element& t, const Remover&) { t.Insert(NewRow(u"new"), 4); }},
    {"TopRowRemoved", kRows, [](Element& t, const Remover& remove) { RemoveChild(t, 0, remove); }},
    {"MiddleRowRemoved", kRows, [](Element& t, const Remover& remove) { RemoveChild(t, 2, remove); }},
    {"LastRowRemoved", kRows, [](Element& t, const Remover& remove) { RemoveChild(t, 3, remove); }},
    {"EveryRowRemoved", kRows,
     [](Element& t, const Remover& remove) {
       while (t.ChildCount()) {
         RemoveChild(t, 0, remove);
       }
     }},
    {"RowsAddedApart", kRows,
     [](Element& t, const Remover&) {
       t.Insert(NewRow(u"first"), 1);
       t.Insert(NewRow(u"second"), 4);
     }},
    {"RowMovedUp", kRows, [](Element& t, const Remover&) { t.Insert(*t.Child(3), 0); }},
    {"RowReplaced", kRows,
     [](Element& t, const Remover& remove) {
       RemoveChild(t, 1, remove);
       t.Insert(NewRow(u"replacement"), 1);
     }},
    {"NotARowAmongRows", kRows, [](Element& t, const Remover&) { t.Insert(NewElement("caption", u"cap"), 2); }},
    {"RowInAGroup", kRowGroup, [](Element& t, const Remover&) { t.Insert(NewRow(u"new"), 1); }},
    {"RowGoneFromAGroup", kRowGroup, [](Element& t, const Remover& remove) { RemoveChild(t, 0, remove); }},
    {"RowBesideACaption", kCaptioned, [](Element& t, const Remover&) { t.Insert(NewRow(u"new"), 1); }},
    {"FirstRowOfATable", kEmptyTable, [](Element& t, const Remover&) { t.Insert(NewRow(u"new"), 0); }},
    {"ElementBetweenTexts", kText, [](Element& t, const Remover&) { t.Insert(NewElement("span", u"new"), 1); }},
    {"ElementAtTheEndOfTexts", kText, [](Element& t, const Remover&) { t.Insert(NewElement("span", u"new"), 3); }},
    {"ElementGoneFromTexts", kText, [](Element& t, const Remover& remove) { RemoveChild(t, 1, remove); }},
};

// However the children change, the mirror holds what one built anew from the changed tree holds, in the same
// order, and links each of its elements to the tree both ways.
TEST_F(MirrorChildrenTest, ChangedChildrenMirrorAsABuildOfTheChangedTree) {
  for (const ChildrenChange& change : kChildrenChanges) {
    SCOPED_TRACE(change.name);
    LoadPage(change.markup);
    change.change(Table(), [this](Element& element) { Remove(element); });
    ChildrenChanged(Table());
    const std::string updated = Shape(*mirror_.toMirror.at(&Table()));
    const size_t linked = LinkedUnderTable();
    mirror_ = BuildMirror(document_, container_, context_);
    EXPECT_EQ(updated, Shape(*mirror_.toMirror.at(&Table())));
    EXPECT_EQ(linked, LinkedUnderTable());
  }
}

}  // namespace
}  // namespace hlrender
