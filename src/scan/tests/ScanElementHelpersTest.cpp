/*
 * Builds small HTML pages and runs the scan page's element helpers on them, looking elements up
 * again by id to see the effect. The helpers covered find a table's current row, write an object's
 * address into a row, and take a task box out of its container while returning the task it stood
 * for. Each test makes its own page, so no state passes between them. Each helper is also called
 * with a null element, which it has to tolerate.
 */
#include "scan/ScanElementHelpers.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "hlengine/testing/TestPage.h"

namespace {

using hlengine::testing::TestPage;

TEST(ScanElementHelpersTest, CurrentRowIsTheFirstCurrentRowOfTheTable) {
  TestPage page(
      "<html><body><table id='t'><tr id='a'><td>a</td></tr><tr id='b'><td>b</td></tr>"
      "<tr id='c'><td>c</td></tr></table></body></html>");
  const HELEMENT table = page.Find(u"#t");
  EXPECT_FALSE(GetCurrentRow(table).is_valid());
  // Row c is marked before row b, yet b is expected: the order in the table decides, not the order
  // in which the states were set.
  htmlayout::dom::element(page.Find(u"#c")).set_state(STATE_CURRENT);
  htmlayout::dom::element(page.Find(u"#b")).set_state(STATE_CURRENT);
  EXPECT_EQ(static_cast<HELEMENT>(GetCurrentRow(table)), page.Find(u"#b"));
  EXPECT_FALSE(GetCurrentRow(nullptr).is_valid());
}

TEST(ScanElementHelpersTest, PtrAttributeHoldsTheAddressInDecimal) {
  TestPage page("<html><body><table><tr id='row'><td>a</td></tr></table></body></html>");
  const int object = 0;
  SetPtrAttribute(page.Find(u"#row"), &object);
  // The attribute is read back as text, so the expected value is built as plain decimal digits,
  // without a 0x prefix.
  const std::string digits = std::to_string(reinterpret_cast<uintptr_t>(&object));
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#row")).get_attribute("p"),
            std::u16string(digits.begin(), digits.end()));
  // There is nothing to compare here; the call passes by returning without touching an element.
  SetPtrAttribute(nullptr, &object);
}

TEST(ScanElementHelpersTest, DeletingATaskBoxAnswersItsTaskAndLeavesTheOthers) {
  TestPage page(
      "<html><body><div id=s_boxes_ctnr><caption id=a taskID='{A}'>a</caption><caption id=b>b</caption>"
      "<caption id=c taskID='{C}'>c</caption></div></body></html>");
  EXPECT_EQ(RemoveTaskElement(page.Find(u"#a")), u"{A}");
  EXPECT_EQ(page.Find(u"#a"), nullptr);
  // A box without a taskID is removed as well, so an empty answer does not mean that nothing was
  // deleted.
  EXPECT_EQ(RemoveTaskElement(page.Find(u"#b")), u"");
  EXPECT_EQ(page.Find(u"#b"), nullptr);
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#s_boxes_ctnr")).children_count(), 1u);
  EXPECT_NE(page.Find(u"#c"), nullptr);
  EXPECT_EQ(RemoveTaskElement(nullptr), u"");
}

}  // namespace
