#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include "LitehtmlPage.h"

namespace hlrender {
namespace {

class ElementAttributesTest : public testing::LitehtmlPage {};

// Names are kept in lower case and asked for as given; a name set again takes its new value instead of a second
// entry, and selectors on attributes see what was set last.
TEST_F(ElementAttributesTest, AnAttributeSetAgainTakesItsNewValue) {
  Load("<html><body><table><tr><td id='cell' Title='old' data-k='1' colspan='2'>a</td></tr></table></body></html>");
  const litehtml::element::ptr cell = Find("#cell");
  ASSERT_NE(cell, nullptr);
  cell->set_attr("TITLE", "new");
  cell->set_attr("data-k", "2");
  const struct {
    const char* name;
    const char* value;
  } kAttributes[] = {{"title", "new"}, {"data-k", "2"},    {"colspan", "2"},
                     {"id", "cell"},   {"TITLE", nullptr}, {"rowspan", nullptr}};
  for (const auto& [name, value] : kAttributes) {
    const char* read = cell->get_attr(name);
    if (value) {
      EXPECT_STREQ(read, value) << name;
    } else {
      EXPECT_EQ(read, nullptr) << name;
    }
  }
  EXPECT_EQ(Find("td[data-k=2]"), cell);
  EXPECT_EQ(Find("td[data-k=1]"), nullptr);
}

// An element enters and leaves a pseudo-class once each way, and selectors see it in there meanwhile.
TEST_F(ElementAttributesTest, APseudoClassIsEnteredAndLeftOnce) {
  Load("<html><body><p id='a'>a</p><p id='b'>b</p></body></html>");
  const litehtml::element::ptr first = Find("#a");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->set_pseudo_class("hover", false));
  EXPECT_TRUE(first->set_pseudo_class("hover", true));
  EXPECT_FALSE(first->set_pseudo_class("hover", true));
  EXPECT_EQ(Find("p:hover"), first);
  EXPECT_TRUE(first->set_pseudo_class("hover", false));
  EXPECT_FALSE(first->set_pseudo_class("hover", false));
  EXPECT_EQ(Find("p:hover"), nullptr);
}

// Elements in the same font hold the document's one font and its metrics; a line's height is the font's unless
// the style says otherwise.
TEST_F(ElementAttributesTest, ElementsInOneFontShareItsMetrics) {
  Load(
      "<html><head><style>p { font-size: 13px } #c { font-size: 20px } #d { line-height: 30px }</style></head>"
      "<body><p id='a'>a</p><p id='b'>b</p><p id='c'>c</p><p id='d'>d</p></body></html>");
  litehtml::font_metrics a;
  litehtml::font_metrics c;
  const litehtml::uint_ptr font = Find("#a")->get_font(&a);
  EXPECT_NE(font, 0u);
  EXPECT_GT(a.height, 0);
  EXPECT_EQ(Find("#b")->get_font(), font);
  EXPECT_NE(Find("#c")->get_font(&c), font);
  EXPECT_GT(c.height, a.height);
  EXPECT_EQ(Find("#a")->line_height(), a.height);
  EXPECT_EQ(Find("#d")->line_height(), 30);
}

}  // namespace
}  // namespace hlrender
