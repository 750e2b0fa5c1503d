#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "CairoContainer.h"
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
  void Load(int rows) {
    document_.LoadHtml(TablePage(rows), u"");
    context_.load_master_stylesheet(MasterSheet());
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
  EXPECT_EQ(mirror_.toDom.size(), linked);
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

}  // namespace
}  // namespace hlrender
