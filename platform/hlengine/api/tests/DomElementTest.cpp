/*
 * Checks the C++ element wrapper against a small real page: how it holds references, how it finds,
 * reads and changes elements, and how it sorts and restructures a list. Tests start at the root
 * element and work down, comparing the serialised page or the element's own reference count.
 */
#include "hlengine/DomElement.h"

#include <string>

#include <gtest/gtest.h>

#include "hlengine/Element.h"
#include "hlengine/testing/TestPage.h"

namespace hlengine {
namespace {

using htmlayout::dom::element;
using testing::TestPage;

constexpr const char* kPage =
    "<html><body><ul id=\"list\"><li id=\"b\">2</li><li id=\"c\">3</li><li id=\"a\">1</li></ul>"
    "<div class=\"zm_combobox\"><span class=\"btn\">v</span></div></body></html>";

// A handle is a pointer to the engine's Element, so its count can be read directly.
uint32_t HandlesOf(HELEMENT he) { return reinterpret_cast<Element*>(he)->Handles(); }

struct ByText : element::comparator {
  int compare(const element& first, const element& second) override { return first.text().compare(second.text()); }
};

TEST(DomElementTest, HoldsOneReferenceForItsLifetime) {
  TestPage page(kPage);
  element list = element::root_element(page.Window()).find_first("#list");
  ASSERT_TRUE(list.is_valid());
  EXPECT_EQ(HandlesOf(list), 1u);
  {
    // The copy takes a second reference and the move carries it over, so the count is 2, not 3.
    // Leaving the block gives it back.
    element copy = list;
    element moved = std::move(copy);
    EXPECT_EQ(HandlesOf(list), 2u);
  }
  EXPECT_EQ(HandlesOf(list), 1u);
}

TEST(DomElementTest, FindsReadsAndWrites) {
  TestPage page(kPage);
  element root = element::root_element(page.Window());
  element button = root.find_first(u".zm_combobox > .btn");
  ASSERT_TRUE(button.is_valid());
  EXPECT_EQ(button.text(), u"v");
  EXPECT_TRUE(button.test(".btn"));
  EXPECT_FALSE(button.test("div .btn:not(span)"));
  EXPECT_EQ(button.find_nearest_parent(".zm_combobox"), button.parent());
  button.set_attribute("zm_command", u"open");
  EXPECT_EQ(std::u16string(button.get_attribute("ZM_COMMAND")), u"open");
  button.set_state(STATE_CHECKED);
  EXPECT_TRUE(button.get_state(STATE_CHECKED));
  EXPECT_EQ(root.find_all("li").size(), 3u);
  // A malformed selector yields an invalid element, like one that matches nothing.
  EXPECT_FALSE(root.find_first("li[").is_valid());
  EXPECT_EQ(element::element_by_uid(page.Window(), button.get_element_uid()), button);
}

TEST(DomElementTest, SortsWithAComparatorAndEditsStructure) {
  TestPage page(kPage);
  element list = element::root_element(page.Window()).find_first("#list");
  // The markup's order is 2, 3, 1, so all three items have to move.
  ByText order;
  list.sort(order);
  EXPECT_EQ(list.get_html(false), "<li id=\"a\">1</li><li id=\"b\">2</li><li id=\"c\">3</li>");
  element item = element::create("li", u"4");
  list.append(item);
  EXPECT_EQ(list.children_count(), 4u);
  EXPECT_EQ(item.prev_sibling().text(), u"3");
  element copy = item.clone();
  list.insert(copy, 0);
  EXPECT_EQ(list.child(0).text(), u"4");
  // Clears the wrapper too, and takes the list from five children back to four.
  item.destroy();
  EXPECT_FALSE(item.is_valid());
  EXPECT_EQ(list.children_count(), 4u);
  list.set_html("<li>x</li>");
  EXPECT_EQ(list.get_html(), "<ul id=\"list\"><li>x</li></ul>");
}

}  // namespace
}  // namespace hlengine
