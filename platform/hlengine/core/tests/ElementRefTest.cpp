/*
 * Checks that ElementRef holders count the handles that keep an element alive. The tests take
 * elements out of their parent while holders have them, so that handles alone decide their life.
 * They then copy, move, reset or clear the holders and ask Element::FromUid whether the uid still
 * finds the element; null means it has ended.
 */
#include "hlengine/ElementRef.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestPage.h"

namespace hlengine {
namespace {

using testing::ById;
using testing::LoadPage;

constexpr const char* kListPage = "<ul id=\"list\"><li id=\"a\">1</li><li id=\"b\">2</li></ul>";

// An element taken out of its tree, so that only handles keep it; its uid tells whether it still lives.
uint32_t DetachedUid(Document& page, ElementRef& holder) {
  // The holder is filled first, so the element leaves its parent with one handle on it.
  holder.Reset(ById(page, "b"));
  const uint32_t uid = holder->Uid();
  holder->RemoveFromParent();
  return uid;
}

TEST(ElementRefTest, TheLastHolderToLetGoEndsADetachedElement) {
  auto page = LoadPage(kListPage);
  ElementRef first;
  const uint32_t uid = DetachedUid(*page, first);
  {
    const ElementRef second = first;
    EXPECT_EQ(second->Handles(), 2u);
    first.Reset();
    EXPECT_EQ(Element::FromUid(uid), second.Get()) << "the copy still holds it";
  }
  EXPECT_EQ(Element::FromUid(uid), nullptr);
}

TEST(ElementRefTest, MovingHandsOverTheOneHandle) {
  auto page = LoadPage(kListPage);
  ElementRef first;
  const uint32_t uid = DetachedUid(*page, first);
  ElementRef second = std::move(first);
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): a moved-from holder is empty
  EXPECT_EQ(second->Handles(), 1u);
  ElementRef third;
  third = std::move(second);
  EXPECT_EQ(third->Handles(), 1u);
  // Assigning an empty holder gives up the last handle.
  third = ElementRef();
  EXPECT_EQ(Element::FromUid(uid), nullptr);
}

TEST(ElementRefTest, HoldingTheSameElementAgainKeepsIt) {
  auto page = LoadPage(kListPage);
  ElementRef holder;
  const uint32_t uid = DetachedUid(*page, holder);
  // Neither resetting to the same pointer nor assigning a holder to itself may let the count touch
  // zero on the way, or the element would end while still held.
  holder.Reset(holder.Get());
  const ElementRef& same = holder;
  holder = same;
  EXPECT_EQ(Element::FromUid(uid), holder.Get());
  EXPECT_EQ(holder->Handles(), 1u);
}

TEST(ElementRefTest, HoldEachKeepsEveryElementUntilReleased) {
  auto page = LoadPage(kListPage);
  Element* list = ById(*page, "list");
  // The loop walks these holders because each removal changes the list's own children.
  std::vector<ElementRef> held = HoldEach(list->Children());
  for (const ElementRef& child : held) {
    child->RemoveFromParent();
  }
  EXPECT_EQ(list->ChildCount(), 0u);
  const uint32_t uid = held.front()->Uid();
  EXPECT_EQ(held.front()->Handles(), 1u);
  held.clear();
  EXPECT_EQ(Element::FromUid(uid), nullptr);
}

}  // namespace
}  // namespace hlengine
