#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include "LitehtmlPage.h"

namespace hlrender {
namespace {

class SharedStylesTest : public testing::LitehtmlPage {};

// Elements whose rules and inline style are the same hold one style between them, not a copy each.
TEST_F(SharedStylesTest, ElementsStyledAlikeHoldOneStyle) {
  Load(
      "<html><head><style>td { padding: 1px 4px; border-bottom: 1px solid #e0e0e0 }</style></head><body><table>"
      "<tr><td id='a'>a</td><td id='b'>b</td></tr><tr><td id='c' style='color: red'>c</td></tr></table></body>"
      "</html>");
  const char* first = Find("#a")->get_style_property("padding-left", false, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "4px");
  EXPECT_EQ(Find("#b")->get_style_property("padding-left", false, nullptr), first);
  EXPECT_NE(Find("#c")->get_style_property("padding-left", false, nullptr), first);
  EXPECT_STREQ(Find("#c")->get_style_property("padding-left", false, nullptr), "4px");
}

// Cells styled alike hold one background between them, each with the colour its rules give it.
TEST_F(SharedStylesTest, CellsStyledAlikeHoldOneBackground) {
  Load(
      "<html><head><style>td { background-color: #f7f9fb } td.hot { background-color: #b71c1c }</style></head>"
      "<body><table><tr><td id='a'>a</td><td id='b'>b</td></tr><tr><td id='c' class='hot'>c</td></tr></table>"
      "</body></html>");
  const litehtml::background* first = Find("#a")->get_background(true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_color.blue, 0xfb);
  EXPECT_EQ(Find("#b")->get_background(true), first);
  const litehtml::background* hot = Find("#c")->get_background(true);
  ASSERT_NE(hot, nullptr);
  EXPECT_EQ(hot->m_color.red, 0xb7);
}

// A style added to one of the elements that share one is theirs alone.
TEST_F(SharedStylesTest, AStyleAddedToOneElementLeavesTheOthersAsTheyWere) {
  Load("<html><head><style>p { margin-left: 3px }</style></head><body><p id='a'>a</p><p id='b'>b</p></body></html>");
  Find("#a")->add_style("margin-left: 9px; color: red", "");
  EXPECT_STREQ(Find("#a")->get_style_property("margin-left", false, nullptr), "9px");
  EXPECT_STREQ(Find("#a")->get_style_property("color", false, nullptr), "red");
  EXPECT_STREQ(Find("#b")->get_style_property("margin-left", false, nullptr), "3px");
  EXPECT_EQ(Find("#b")->get_style_property("color", false, nullptr), nullptr);
}

// The same declaration reading a variable gives each element the value its own ancestors hold.
TEST_F(SharedStylesTest, AVariableResolvesForEachElement) {
  Load(
      "<html><head><style>.near { --gap: 10px } .far { --gap: 20px } span { padding-left: var(--gap) }</style>"
      "</head><body><div class='near'><span id='a'>a</span></div><div class='far'><span id='b'>b</span></div>"
      "</body></html>");
  EXPECT_STREQ(Find("#a")->get_style_property("padding-left", false, nullptr), "10px");
  EXPECT_STREQ(Find("#b")->get_style_property("padding-left", false, nullptr), "20px");
}

// Cells styled alike share one box; the width a column gives its cells reaches those cells and no others.
TEST_F(SharedStylesTest, AColumnWidthReachesItsCellsAlone) {
  Load(
      "<html><head><style>td { padding: 1px 4px }</style></head><body><table>"
      "<tr><td id='a' style='width: 50px'>a</td><td id='b'>b</td></tr><tr><td id='c'>c</td><td id='d'>d</td></tr>"
      "</table></body></html>");
  const struct {
    const char* cell;
    bool sized;
  } kCells[] = {{"#a", true}, {"#b", false}, {"#c", true}, {"#d", false}};
  for (const auto& [cell, sized] : kCells) {
    const litehtml::css_length width = Find(cell)->get_css_width();
    EXPECT_EQ(width.is_predefined(), !sized) << cell;
    if (sized) {
      EXPECT_EQ(width.val(), 50) << cell;
    }
  }
}

// Elements matching the same selectors alike share the list of them; one element's state changing what
// applies to it changes its own list alone, so the others still see nothing to restyle.
TEST_F(SharedStylesTest, AStateChangeRestylesItsElementAlone) {
  Load("<html><head><style>p:hover { color: red }</style></head><body><p id='a'>a</p><p id='b'>b</p></body></html>");
  const litehtml::element::ptr hovered = Find("#a");
  const litehtml::element::ptr other = Find("#b");
  const std::string plain = other->get_style_property("color", true, "");
  ASSERT_NE(plain, "red");
  litehtml::position::vector redraw;
  hovered->set_pseudo_class("hover", true);
  EXPECT_TRUE(hovered->find_styles_changes(redraw, 0, 0));
  EXPECT_STREQ(hovered->get_style_property("color", true, ""), "red");
  EXPECT_FALSE(other->find_styles_changes(redraw, 0, 0));
  EXPECT_EQ(other->get_style_property("color", true, ""), plain);
  hovered->set_pseudo_class("hover", false);
  EXPECT_TRUE(hovered->find_styles_changes(redraw, 0, 0));
  EXPECT_EQ(hovered->get_style_property("color", true, ""), plain);
}

// An element tries only the rules whose rightmost part its id, classes or tag can meet; the rules it meets
// apply in the sheet's order whichever of these they name, and ids and classes match ignoring case, as ever.
TEST_F(SharedStylesTest, RulesMetApplyInTheSheetsOrderWhicheverPartTheyName) {
  Load(
      "<html><head><style>"
      ".d { padding-left: 5px } .c { padding-left: 2px }"
      ".c { padding-top: 1px } [data-x] { padding-top: 4px }"
      "#Main { padding-right: 7px } p { padding-right: 3px } .Wide { margin-left: 9px }"
      "div p.c { margin-top: 6px } * { margin-bottom: 8px } p { margin-bottom: 1px }"
      "</style></head><body><div><p id='main' class='c d wide' data-x='1'>a</p></div></body></html>");
  const struct {
    const char* property;
    const char* value;
  } kProperties[] = {{"padding-left", "2px"}, {"padding-top", "4px"}, {"padding-right", "7px"},
                     {"margin-left", "9px"},  {"margin-top", "6px"},  {"margin-bottom", "1px"}};
  const litehtml::element::ptr element = Find("p");
  for (const auto& [property, value] : kProperties) {
    EXPECT_STREQ(element->get_style_property(property, false, ""), value) << property;
  }
}

}  // namespace
}  // namespace hlrender
