/*
 * Exercises free functions that find elements by id in a window, read object addresses stored as
 * attribute text, switch the hidden, disabled and closed attributes, and look for collapsed
 * ancestors. Each test builds a page from markup, gets handles from it by selector, calls the
 * functions, and reads the outcome back through handles, attributes or state bits. Where a null
 * element is passed in, the expected answer is null or false.
 */
#include "htmlui/elements/ElementHelpers.h"

#include <gtest/gtest.h>

#include "hlengine/testing/TestPage.h"

namespace {

using hlengine::testing::TestPage;

TEST(ElementHelpersTest, FindsElementsByIdAcrossTheWindow) {
  TestPage page(R"(<html><body><div id="a"><p id="deep">x</p></div><p id="deep">second</p></body></html>)");
  TestPage other(R"(<html><body><p id="deep">other</p></body></html>)");
  // Two paragraphs share the id deep, and this selector picks the nested one, which comes first in
  // the document. The lookups below must return that one and not the second.
  HELEMENT first = page.Find(u"div p");
  EXPECT_EQ(GetElementByIdInWindow(page.Window(), u"deep"), htmlayout::dom::element(first));
  EXPECT_EQ(GetElementByIdInSameWindowOf(page.Find(u"#a"), u"deep"), htmlayout::dom::element(first));
  EXPECT_EQ(GetElementByIdInSameWindow(htmlayout::dom::element(other.Root()), u"deep"),
            htmlayout::dom::element(other.Find(u"p")));
  EXPECT_FALSE(GetElementByIdInWindow(page.Window(), u"none").is_valid());
  // This handle has no page loaded into it, so the lookup has to come back with an invalid
  // element.
  EXPECT_FALSE(GetElementByIdInWindow(reinterpret_cast<HWND>(0x10), u"deep").is_valid()) << "no document";
  // The quote and bracket would end an attribute selector early if the id were pasted into one.
  // Compared as plain text, it simply equals no id on the page.
  EXPECT_FALSE(GetElementByIdInWindow(page.Window(), u"\"a\"]").is_valid()) << "ids are compared as text";
}

TEST(ElementHelpersTest, TheRootWindowOfAnElement) {
  TestPage page("<html><body><p>x</p></body></html>");
  EXPECT_EQ(GetElementRootHwndOf(page.Find(u"p")), page.Window());
  EXPECT_EQ(GetElementRootHwnd(htmlayout::dom::element(page.Find(u"p"))), page.Window());
  EXPECT_EQ(GetElementRootHwndOf(nullptr), nullptr);
}

TEST(ElementHelpersTest, ProgramObjectsAreDecimalAddresses) {
  int object = 0;
  // The address is written as decimal digits because an attribute can hold only text.
  const std::string address = std::to_string(reinterpret_cast<uintptr_t>(&object));
  TestPage page("<html><body><p id=with p=\"" + address + "\" IAccPtr=\"" + address +
                "\"/><p id=zero p=\"0\"/><p id=without/></body></html>");
  EXPECT_EQ(GetElementObject(page.Find(u"#with")), &object);
  EXPECT_EQ(GetElementIAccPtr(page.Find(u"#with")), &object);
  // The text 0 and a missing attribute give the same answer, a null pointer.
  EXPECT_EQ(GetElementObject(page.Find(u"#zero")), nullptr);
  EXPECT_EQ(GetElementObject(page.Find(u"#without")), nullptr);
  EXPECT_EQ(GetElementIAccPtr(page.Find(u"#without")), nullptr);
  EXPECT_EQ(GetElementObject(nullptr), nullptr);
}

TEST(ElementHelpersTest, ShowHideEnableDisable) {
  TestPage page("<html><body><p>x</p></body></html>");
  HELEMENT p = page.Find(u"p");
  HideElement(p);
  // An empty value means that the attribute is present, while the text <absent> stands for a
  // missing one, so the two outcomes cannot be confused.
  EXPECT_EQ(TestPage::Attribute(p, "hidden"), u"");
  ShowElement(p);
  EXPECT_EQ(TestPage::Attribute(p, "hidden"), u"<absent>");
  DisableElement(p);
  EXPECT_EQ(TestPage::Attribute(p, "disabled"), u"");
  // The state bit is checked along with the attribute, which catches a helper that changes one and
  // leaves the other behind.
  EXPECT_NE(TestPage::State(p) & STATE_DISABLED, 0u);
  EnableElement(p);
  EXPECT_EQ(TestPage::Attribute(p, "disabled"), u"<absent>");
  EXPECT_EQ(TestPage::State(p) & STATE_DISABLED, 0u);
}

TEST(ElementHelpersTest, TogglingClosedTwiceRestoresTheAttributes) {
  TestPage page(R"(<html><body><p id=open class=c>x</p><p id=shut closed>y</p></body></html>)");
  HELEMENT open = page.Find(u"#open");
  ToggleClosedAttribute(open);
  EXPECT_EQ(TestPage::Attribute(open, "closed"), u"");
  ToggleClosedAttribute(open);
  EXPECT_EQ(TestPage::Attribute(open, "closed"), u"<absent>");
  UINT count = 0;
  HTMLayoutGetAttributeCount(open, &count);
  // The two remaining attributes are id and class. A count of three would mean that closed was
  // emptied and not removed.
  EXPECT_EQ(count, 2u);
  ToggleClosedAttribute(page.Find(u"#shut"));
  EXPECT_EQ(TestPage::Attribute(page.Find(u"#shut"), "closed"), u"<absent>");
}

TEST(ElementHelpersTest, CollapsedAncestorsOnly) {
  TestPage page(R"(<html><body><div id=box><p id=inner>x</p></div></body></html>)");
  HELEMENT box = page.Find(u"#box");
  HELEMENT inner = page.Find(u"#inner");
  EXPECT_FALSE(IsInCollapsedElement(inner));
  // This sets the collapsed bit, clears none and asks for no redraw.
  HTMLayoutSetElementState(box, STATE_COLLAPSED, 0, FALSE);
  EXPECT_TRUE(IsInCollapsedElement(inner));
  EXPECT_FALSE(IsInCollapsedElement(box)) << "its only collapsed relative is itself";
  // The root has no ancestor, so even its own collapsed state must not make the answer true.
  HTMLayoutSetElementState(page.Root(), STATE_COLLAPSED, 0, FALSE);
  EXPECT_FALSE(IsInCollapsedElement(page.Root()));
  EXPECT_FALSE(IsInCollapsedElement(nullptr));
}

}  // namespace
