/*
 * Checks the element tree on small pages: attributes, state, runtime style, moves, sorting,
 * cloning and what observers hear of it. Tests load HTML, find elements by id, change them, and
 * compare serialized markup, child ids, recorded events or the document's departure count. A
 * handle taken with Use lets an element outlive its parent or document until Unuse gives it back,
 * while one that has neither parent nor handle is ended with DisposeIfUnused. Observers are
 * registered by pointer, so a test removes its observer unless the document ends first.
 */
#include "hlengine/Element.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestPage.h"
#include "hlengine/DomObserver.h"
#include "hlengine/ElementRef.h"
#include "hlengine/ElementState.h"

namespace hlengine {
namespace {

using testing::ById;
using testing::LoadPage;
using testing::Outer;

constexpr const char* kListPage =
    "<ul id=\"list\"><li id=\"c\">3</li> <li id=\"a\">1</li> <li id=\"b\">2</li> <li id=\"d\">10</li></ul>";

// Runs the ids together so that an order of children reads as one word: the page above gives cabd.
// Text between the items does not show.
std::string ChildIds(const Element& parent) {
  std::string ids;
  for (const Element* child : parent.Children()) {
    ids += testing::IdOf(*child);
  }
  return ids;
}

// Writes each notice down as one string, so a test can compare the whole sequence, order included.
// It does not override OnSubtreeLeaving, so a removal shows up only as a change of the parent's
// children.
class RecordingObserver : public DomObserver {
 public:
  void OnAttributeChanged(Element& element, Name name) override {
    events.push_back("attribute " + testing::IdOf(element) + " " + name.Folded());
  }
  void OnStateChanged(Element& element, uint32_t oldState, bool update) override {
    // The old state is passed in and the new one is read from the element, so the change must
    // already be made when the notice arrives.
    events.push_back("state " + testing::IdOf(element) + " " + std::to_string(oldState) + "->" +
                     std::to_string(element.State()) + (update ? " update" : " quiet"));
  }
  void OnChildrenChanged(Element& parent) override { events.push_back("children " + testing::IdOf(parent)); }
  void OnUpdateRequested(Element& element, bool remeasure) override {
    events.push_back("update " + testing::IdOf(element) + (remeasure ? " remeasure" : ""));
  }
  void OnDocumentLoaded(Element& root) override { events.push_back("loaded " + testing::IdOf(root)); }
  void OnDocumentDestroyed(Document&) override { events.push_back("destroyed"); }
  std::vector<std::string> events;
};

TEST(ElementTest, AttributesKeepDocumentOrderAndIgnoreNameCase) {
  auto page = LoadPage("<div id=\"x\" RW=\"1\" Zm_Command=\"go\"></div>");
  Element& div = *page->Root();
  EXPECT_EQ(*div.FindAttribute(Name::Intern("rw")), u"1");
  EXPECT_EQ(*div.FindAttribute(Name::Intern("ZM_COMMAND")), u"go");
  // A name that differs only in case finds the existing attribute: the value is replaced, while
  // its place and its first spelling, Zm_Command, stay. An unknown name is added at the end.
  div.SetAttribute(Name::Intern("zm_command"), u"stop");
  div.SetAttribute(Name::Intern("new"), u"n");
  // Asserted rather than expected, because the lines below index into the list and would run past
  // its end if an attribute were missing.
  ASSERT_EQ(div.Attributes().size(), 4u);
  EXPECT_STREQ(div.Attributes()[2].name.Spelling(), "Zm_Command");
  EXPECT_EQ(div.Attributes()[2].value, u"stop");
  EXPECT_STREQ(div.Attributes()[3].name.Spelling(), "new");
  EXPECT_TRUE(div.RemoveAttribute(Name::Intern("Rw")));
  EXPECT_FALSE(div.RemoveAttribute(Name::Intern("rw")));
  EXPECT_EQ(Outer(div), "<div id=\"x\" Zm_Command=\"stop\" new=\"n\"></div>");
}

TEST(ElementTest, StateChangesReachObserversWithTheUpdateFlag) {
  auto page = LoadPage(kListPage);
  RecordingObserver observer;
  page->AddObserver(&observer);
  Element& item = *ById(*page, "a");
  // The first argument holds bits to set, the second bits to clear. Setting two bits in one call
  // gives one notice, 0->96, and clearing kStateChecked leaves 32, so kStateCurrent is 32 and
  // kStateChecked 64.
  item.ChangeState(kStateChecked | kStateCurrent, 0, true);
  item.ChangeState(0, kStateChecked, false);
  item.ChangeState(kStateCurrent, 0, true);  // no change, no news
  EXPECT_EQ(item.State(), static_cast<uint32_t>(kStateCurrent));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"state a 0->96 update", "state a 96->32 quiet"}));
  // The observer is declared after the page and so is destroyed before it. Left registered, it
  // would be called through a dangling pointer when the document ends.
  page->RemoveObserver(&observer);
}

TEST(ElementTest, MutationsBumpTheGenerationAndNotify) {
  auto page = LoadPage(kListPage);
  RecordingObserver observer;
  page->AddObserver(&observer);
  Element& list = *ById(*page, "list");
  const uint32_t before = list.Generation();
  list.SetAttribute(Name::Intern("class"), u"x");
  Element* last = ById(*page, "d");
  last->RemoveFromParent();
  // Disposing of the detached item adds no event, as the parent's change has already been told.
  last->DisposeIfUnused();
  list.RequestUpdate(false);
  // Setting a width at run time asks for an update that measures again, unlike the plain request
  // above.
  list.SetRuntimeStyle("width", "10px");
  // Only growth is checked, not how much each change adds.
  EXPECT_GT(list.Generation(), before);
  EXPECT_EQ(observer.events, (std::vector<std::string>{"attribute list class", "children list", "update list",
                                                       "update list remeasure"}));
  page->RemoveObserver(&observer);
}

TEST(ElementTest, ObserverHearsOfLoadsAndOfTheEnd) {
  RecordingObserver observer;
  {
    // The document ends inside this scope and the observer after it, so the observer hears of the
    // end and need not be removed.
    Document document;
    document.AddObserver(&observer);
    document.LoadHtml("<div id=\"page\"></div>", u"");
  }
  EXPECT_EQ(observer.events, (std::vector<std::string>{"loaded page", "destroyed"}));
}

// Notes each subtree said to be leaving and whether it was still in its document then.
class LeavingObserver : public DomObserver {
 public:
  explicit LeavingObserver(Document& document) : document_(document) {}
  // The owner is looked up during the call itself. A notice sent once the element had left its
  // document would be noted as gone.
  void OnSubtreeLeaving(Element& top) override {
    heard.push_back(testing::IdOf(top) + (top.OwnerDocument() == &document_ ? " in document" : " gone"));
  }
  std::vector<std::string> heard;

 private:
  Document& document_;
};

// One way of taking elements out, with the notices it must give in the order they come.
struct RemovalCase {
  const char* name;
  std::function<void(Document&)> remove;
  std::vector<std::string> heard;
};

class SubtreeLeavingTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(SubtreeLeavingTest, ObserverHearsWhileTheSubtreeIsStillInTheDocument) {
  auto page = LoadPage(kListPage);
  LeavingObserver observer(*page);
  page->AddObserver(&observer);
  GetParam().remove(*page);
  EXPECT_EQ(observer.heard, GetParam().heard);
  page->RemoveObserver(&observer);
}

// GoogleTest finds this by argument-dependent lookup and prints the name. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const RemovalCase& removal, std::ostream* out) { *out << removal.name; }

// There is one notice for the top of each subtree that leaves, not for each element. Emptying the
// list names its four items, while a reload names only the list, whose items go with it. A move
// inside the same document also counts as leaving, since the element is taken out before it is put
// back.
INSTANTIATE_TEST_SUITE_P(
    Removals, SubtreeLeavingTest,
    ::testing::Values(
        RemovalCase{"RemoveFromParent",
                    [](Document& page) {
                      Element* item = ById(page, "a");
                      item->RemoveFromParent();
                      // Removal alone does not end the element, and no handle will, so it is
                      // disposed of by hand.
                      item->DisposeIfUnused();
                    },
                    {"a in document"}},
        RemovalCase{"RemoveAllNodes",
                    [](Document& page) { ById(page, "list")->RemoveAllNodes(); },
                    {"c in document", "a in document", "b in document", "d in document"}},
        RemovalCase{"SetText",
                    [](Document& page) { ById(page, "list")->SetText(u"x"); },
                    {"c in document", "a in document", "b in document", "d in document"}},
        RemovalCase{"Reload", [](Document& page) { page.LoadHtml("<p id=\"p\"></p>", u""); }, {"list in document"}},
        RemovalCase{"MoveWithinTheDocument",
                    [](Document& page) { ById(page, "list")->Insert(*ById(page, "a"), 0); },
                    {"a in document"}}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST(ElementTest, HandleKeepsADetachedElementAliveWithItsUid) {
  auto page = LoadPage(kListPage);
  Element* item = ById(*page, "b");
  const uint32_t uid = item->Uid();
  EXPECT_EQ(Element::FromUid(uid), item);
  // This handle has to be taken before the removal, as it is all that keeps the element once it
  // has no parent.
  item->Use();
  item->RemoveFromParent();
  EXPECT_EQ(item->Parent(), nullptr);
  EXPECT_EQ(Element::FromUid(uid), item);
  EXPECT_EQ(item->InnerText(), u"2");
  EXPECT_EQ(ChildIds(*ById(*page, "list")), "cad");
  // The last handle goes and the element ends with it. From here on the pointer dangles, so only
  // the uid may be asked.
  item->Unuse();
  EXPECT_EQ(Element::FromUid(uid), nullptr);
}

TEST(ElementTest, UidAndFlagsStayWithTheElementAsItMoves) {
  auto page = LoadPage(kListPage);
  Element& list = *ById(*page, "list");
  Element* item = ById(*page, "a");
  const uint32_t uid = item->Uid();
  EXPECT_NE(ById(*page, "b")->Uid(), uid);
  // The item is already a child of the list, so this moves it. Position 99 is past the end and
  // means last.
  ASSERT_TRUE(list.Insert(*item, 99));
  EXPECT_EQ(item->Uid(), uid);
  EXPECT_EQ(Element::FromUid(uid), item);
  EXPECT_EQ(item->Parent(), &list);
  EXPECT_TRUE(item->IsElement());
  EXPECT_FALSE(item->IsDeleted());
}

// The renderer asks an element for its run-time properties only while the host has set one.
TEST(ElementTest, HasRuntimeStyleOnlyWhileAPropertyIsSet) {
  Element* cell = Element::Create(Name::Intern("td"));
  cell->SetAttribute(Name::Intern("class"), u"x");
  EXPECT_FALSE(cell->HasRuntimeStyle());
  cell->SetRuntimeStyle("width", "10px");
  EXPECT_TRUE(cell->HasRuntimeStyle());
  // An empty value removes the property, and with the last one gone the element has no runtime
  // style again.
  cell->SetRuntimeStyle("width", "");
  EXPECT_FALSE(cell->HasRuntimeStyle());
  cell->DisposeIfUnused();
}

// An element with no attributes, child elements or extras keeps no room for them, and still answers.
TEST(ElementTest, AnElementWithNothingInItAnswersEmpty) {
  const Name kClass = Name::Intern("class");
  Element* cell = Element::Create(Name::Intern("td"));
  EXPECT_TRUE(cell->Attributes().empty());
  EXPECT_EQ(cell->FindAttribute(kClass), nullptr);
  EXPECT_FALSE(cell->RemoveAttribute(kClass));
  // Must be harmless on an element that has no attributes to clear.
  cell->ClearAttributes();
  EXPECT_EQ(cell->FindExtras(), nullptr);
  EXPECT_EQ(cell->FindRuntimeStyle("width"), nullptr);
  // Text is not a child element, so the count stays 0, and asking for child 0 gives null instead
  // of reading out of range.
  cell->SetText(u"x");
  EXPECT_EQ(cell->ChildCount(), 0u);
  EXPECT_EQ(cell->Child(0), nullptr);
  Element* copy = cell->Clone();
  EXPECT_EQ(Outer(*copy), "<td>x</td>");
  copy->DisposeIfUnused();
  cell->DisposeIfUnused();
}

TEST(ElementTest, ElementOutlivesItsDocumentWhileHeld) {
  Element* item;
  {
    auto page = LoadPage(kListPage);
    item = ById(*page, "c");
    item->Use();
  }
  // IsDeleted tells that the document has let the element go, not that its memory is gone: the
  // text can still be read until Unuse.
  EXPECT_TRUE(item->IsDeleted());
  EXPECT_EQ(item->Parent(), nullptr);
  EXPECT_EQ(item->InnerText(), u"3");
  item->Unuse();
}

TEST(ElementTest, InsertMovesAndRefusesCycles) {
  auto page = LoadPage(kListPage);
  Element& list = *ById(*page, "list");
  ASSERT_TRUE(list.Insert(*ById(*page, "d"), 0));
  EXPECT_EQ(ChildIds(list), "dcab");
  // The order is now d, c, a, b, so a has index 2; indexes must follow a move of any sibling.
  EXPECT_EQ(ById(*page, "a")->Index(), 2u);
  ASSERT_TRUE(list.Insert(*ById(*page, "d"), 99));
  EXPECT_EQ(ChildIds(list), "cabd");
  // The list is the parent of a, so placing it under a would close a loop in the tree. Insert
  // refuses with false, and does the same for an element put into itself.
  EXPECT_FALSE(ById(*page, "a")->Insert(list, 0));
  EXPECT_FALSE(list.Insert(list, 0));
}

TEST(ElementTest, SortOrdersARangeAndLeavesTextInPlace) {
  auto page = LoadPage(kListPage);
  Element& list = *ById(*page, "list");
  // Negative, zero and positive mean before, equal and after. Comparing numbers puts 2 ahead of
  // 10, which comparing the text would not.
  auto byNumber = [](Element& left, Element& right) {
    return std::stoi(crt::Utf16ToUtf8(left.InnerText())) - std::stoi(crt::Utf16ToUtf8(right.InnerText()));
  };
  // The end of the range is not included: 0 to 3 sorts 3, 1 and 2, while d at index 3 stays where
  // it is.
  list.SortChildren(0, 3, byNumber);
  EXPECT_EQ(ChildIds(list), "abcd");
  // Sorts downwards from index 1, so 2, 3 and 10 become d, c, b and a keeps the front. The spaces
  // between the items do not move with them.
  list.SortChildren(1, 4, [&](Element& left, Element& right) { return byNumber(right, left); });
  EXPECT_EQ(ChildIds(list), "adcb");
  EXPECT_EQ(Outer(list),
            "<ul id=\"list\"><li id=\"a\">1</li> <li id=\"d\">10</li> <li id=\"c\">3</li> <li id=\"b\">2</li></ul>");
  for (size_t i = 0; i < list.ChildCount(); ++i) {
    EXPECT_EQ(list.Child(i)->Index(), i);
  }
}

TEST(ElementTest, SortSurvivesAComparatorThatIsNoOrder) {
  auto page = LoadPage(kListPage);
  Element& list = *ById(*page, "list");
  int calls = 0;
  // The answers run 0, 1, -1 and repeat, whatever is compared, so they contradict each other.
  // std::sort has undefined behaviour with such a comparator, so SortChildren must not depend on a
  // consistent order.
  list.SortChildren(0, 4, [&](Element&, Element&) { return (++calls % 3) - 1; });
  EXPECT_EQ(list.ChildCount(), 4u);
  // The order that results is left open; sorting the ids checks only that no child was lost or
  // doubled.
  std::string ids = ChildIds(list);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, "abcd");
}

TEST(ElementTest, SwapExchangesPlacesAcrossParents) {
  auto page = LoadPage("<div><p id=\"p1\"><b id=\"x\"></b></p><p id=\"p2\"><i id=\"y\"></i><u id=\"z\"></u></p></div>");
  ASSERT_TRUE(Element::Swap(*ById(*page, "x"), *ById(*page, "z")));
  EXPECT_EQ(Outer(*page->Root()),
            "<div><p id=\"p1\"><u id=\"z\"></u></p><p id=\"p2\"><i id=\"y\"></i><b id=\"x\"></b></p></div>");
  EXPECT_EQ(ById(*page, "x")->Index(), 1u);
  // After the first swap z sits inside p1, so exchanging the two would put p1 into itself.
  EXPECT_FALSE(Element::Swap(*ById(*page, "p1"), *ById(*page, "z")));
}

TEST(ElementTest, TextReplacesContentAndInnerTextJoinsDescendants) {
  auto page = LoadPage("<p id=\"p\">a<b>b<i>c</i></b>d</p>");
  Element& paragraph = *page->Root();
  EXPECT_EQ(paragraph.InnerText(), u"abcd");
  // The string is stored as text and not parsed, so it makes no element, and serializing it
  // escapes the angle brackets.
  paragraph.SetText(u"<new>");
  EXPECT_EQ(Outer(paragraph), "<p id=\"p\">&lt;new&gt;</p>");
}

// One change to the page, and whether it takes any element out of the document.
struct Change {
  const char* name;
  std::function<void(Document&)> make;
  bool departs;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

// Replacing plain text, inserting a new element and setting an attribute take no element out, so
// they must leave the count alone. Otherwise those who watch it would search for departed elements
// in vain.
const Change kChanges[] = {
    {"RemoveChild", [](Document& page) { ById(page, "b")->RemoveFromParent(); }, true},
    {"ReplaceElementsByText", [](Document& page) { ById(page, "p")->SetText(u"t"); }, true},
    {"SwapOutOfTheDocument",
     [](Document& page) {
       Element* outside = Element::Create(Name::Intern("div"));
       Element* stranger = Element::Create(Name::Intern("span"));
       // The only handle on outside, let go when the lambda ends. The swap puts i under outside,
       // so i leaves the page without any call that removes it by name.
       const ElementRef held(*outside);
       outside->Insert(*stranger, 0);
       Element::Swap(*ById(page, "i"), *stranger);
     },
     true},
    {"ReplaceText", [](Document& page) { ById(page, "i")->SetText(u"t"); }, false},
    {"InsertChild", [](Document& page) { ById(page, "p")->Insert(*Element::Create(Name::Intern("u")), 0); }, false},
    {"SetAttribute", [](Document& page) { ById(page, "b")->SetAttribute(Name::Intern("class"), u"c"); }, false},
};

class DepartureTest : public ::testing::TestWithParam<Change> {};

// Who keeps elements of the tree looks for those that left only when the count moved, so every way out moves it.
TEST_P(DepartureTest, CountsEveryWayAnElementLeaves) {
  auto page = LoadPage("<p id=\"p\"><b id=\"b\"><i id=\"i\">x</i></b></p>");
  const uint64_t before = page->Departures();
  GetParam().make(*page);
  // Compares only whether the count moved, since one change may take out several elements:
  // replacing the content of p loses both b and i.
  EXPECT_EQ(page->Departures() != before, GetParam().departs);
}

INSTANTIATE_TEST_SUITE_P(Changes, DepartureTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(ElementTest, CloneCopiesContentButNotPlace) {
  auto page = LoadPage(kListPage);
  Element* copy = ById(*page, "list")->Clone();
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_EQ(Outer(*copy), Outer(*ById(*page, "list")));
  // The copy has no parent and no handle, so nothing else would end it.
  copy->DisposeIfUnused();
}

}  // namespace
}  // namespace hlengine

namespace hlengine {
namespace {

TEST(ElementSortTest, ComparatorThatChangesTheChildrenLeavesThemAsTheyAre) {
  auto page = testing::LoadPage(kListPage);
  Element& list = *testing::ById(*page, "list");
  bool removed = false;
  // The first call removes one of the very children being sorted. A sort that wrote its list of
  // four back would return the removed element to the tree, so three children with matching
  // indexes must remain. The flag keeps the removal to one call.
  list.SortChildren(0, 4, [&](Element& left, Element&) {
    if (!removed) {
      removed = true;
      left.RemoveFromParent();
    }
    return 1;
  });
  EXPECT_EQ(list.ChildCount(), 3u);
  for (size_t i = 0; i < list.ChildCount(); ++i) {
    EXPECT_EQ(list.Child(i)->Index(), i);
  }
}

TEST(ElementLifetimeTest, HeldElementOfAReplacedPageIsDeleted) {
  auto page = testing::LoadPage(kListPage);
  Element* item = testing::ById(*page, "a");
  // Taken before the reload, which drops the old tree; without it the pointer would not outlive
  // the next line.
  item->Use();
  page->LoadHtml("<div></div>", u"");
  EXPECT_TRUE(item->IsDeleted());
  // A held element keeps its own content but loses its place, so the text is still there and the
  // parent is null.
  EXPECT_EQ(item->InnerText(), u"1");
  EXPECT_EQ(item->Parent(), nullptr);
  item->Unuse();
}

}  // namespace
}  // namespace hlengine
