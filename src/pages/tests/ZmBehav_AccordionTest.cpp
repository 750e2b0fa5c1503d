/*
 * Tests what ZmBehav_Accordion::attached() does to a list in a small HTML page. The expected width
 * is measured with HTMLayout's own intrinsic widths, so the tests do not depend on font metrics.
 */
#include "pages/ZmBehav_Accordion.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/testing/TestPage.h"

namespace {

using hlengine::testing::TestPage;
using htmlayout::dom::element;

class ZmBehav_AccordionTest : public ::testing::Test {
 protected:
  // A failed call is reported as a test failure and gives -1, the preset value.
  static int MinimalWidth(HELEMENT item) {
    INT minimal = -1;
    INT maximal = -1;
    EXPECT_EQ(HTMLayoutGetElementIntrinsicWidths(item, &minimal, &maximal), HLDOM_OK);
    return minimal;
  }

  ZmBehav_Accordion accordion_;
};

TEST_F(ZmBehav_AccordionTest, TakesTheWidestMinimalWidthAndOpensTheFirstItem) {
  TestPage page(
      "<html><body><ul id='list'><li id='first'>a b</li><li id='wide'>abcdefghijklmnopqrstuvwxyz b</li>"
      "<li id='last'>c</li></ul></body></html>");
  element first(page.Find(u"#first"));
  // Hover is cleared first, so finding it set afterwards proves that attached() did it.
  first.set_state(STATE_HOVER, 0, false);
  const int widest =
      std::max({MinimalWidth(first), MinimalWidth(page.Find(u"#wide")), MinimalWidth(page.Find(u"#last"))});
  // If the first item were the widest, the width check could not tell the maximum from the first
  // item's width.
  ASSERT_GT(widest, MinimalWidth(first));

  accordion_.attached(page.Find(u"#list"));

  EXPECT_EQ(std::u16string(element(page.Find(u"#list")).get_style_attribute("width")),
            crt::Utf8ToUtf16(std::to_string(widest) + " px"));
  EXPECT_EQ(first.get_state() & (STATE_CHECKED | STATE_HOVER), static_cast<UINT>(STATE_CHECKED | STATE_HOVER));
  EXPECT_FALSE(element(page.Find(u"#wide")).get_state(STATE_CHECKED));
}

TEST_F(ZmBehav_AccordionTest, AListWithoutItemsIsZeroPixelsWideAndNothingOpens) {
  // The second list holds an item outside the tested one, to show that attached() does not reach
  // beyond its own list.
  TestPage page("<html><body><ul id='list'></ul><ul><li id='other'>x</li></ul></body></html>");
  accordion_.attached(page.Find(u"#list"));
  EXPECT_EQ(std::u16string(element(page.Find(u"#list")).get_style_attribute("width")), u"0 px");
  EXPECT_FALSE(element(page.Find(u"#other")).get_state(STATE_CHECKED));
}

}  // namespace
