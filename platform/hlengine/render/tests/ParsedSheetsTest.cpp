// Sheets parsed once and appended where they are named must cascade as if their texts were parsed there.

#include "ParsedSheets.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/StyleSheet.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::PixelAt;
using testing::RenderTestPage;

// Parses for the screen medium, with an empty base URL unless a test needs the sheet to come from
// elsewhere.
std::shared_ptr<const hlengine::StyleSheet> Sheet(std::string_view text, std::u16string_view baseUrl = u"") {
  return hlengine::StyleSheet::Parse(text, baseUrl, "screen");
}

// What decides where a rule stands and what it gives.
std::vector<std::string> Described(const litehtml::css& css) {
  std::vector<std::string> rules;
  for (const litehtml::css_selector::ptr& rule : css.selectors()) {
    const litehtml::selector_specificity& s = rule->m_specificity;
    // The right part is the element the rule styles and the left part what it is combined with:
    // "div > span" gives the tag span and "left:div", while a selector without a combinator gives
    // "left:-". The order number is included, so two sheets whose rules match but are numbered
    // differently compare unequal.
    rules.push_back(std::to_string(rule->m_order) + " " + std::to_string(s.a) + std::to_string(s.b) +
                    std::to_string(s.c) + std::to_string(s.d) + " " + rule->m_right.m_tag + " left:" +
                    (rule->m_left ? rule->m_left->m_right.m_tag : "-") + " {" + rule->m_style + "} " + rule->m_baseurl);
  }
  return rules;
}

TEST(ParsedSheetsTest, AppendedRulesStandAndGiveAsTheTextsParsedTogether) {
  // The cases cover a comma list and a child combinator, an empty sheet between two others, and
  // the same selector repeated in a later sheet, where order alone decides. The empty text must
  // still give a sheet, as the null check below applies to it too.
  const std::vector<std::vector<std::string>> cases = {
      {"div { color: red } #a { color: blue }", "div { color: green } p, div > span { margin: 1px }"},
      {".x .y { width: 1px }", "", ".y { width: 2px } .x .y { width: 3px }"},
      {"a:hover { color: red } a[href] { color: blue }", "a:hover { color: green }"},
  };
  for (const std::vector<std::string>& texts : cases) {
    litehtml::css together;
    litehtml::css appended;
    ParsedSheets sheets;
    for (const std::string& text : texts) {
      const std::string prepared = LitehtmlSheetText(text);
      // Feeding the texts one after another into the same css gives the reference order; the
      // appended rules have to end up numbered the same way.
      together.parse_stylesheet(prepared.c_str(), "", nullptr, nullptr);
      // The parsed source is a temporary that is released at the end of this statement, so the
      // rules used below must not depend on this reference to it.
      const ParsedSheets::Sheet* parsed = sheets.Find(*Sheet(text));
      ASSERT_NE(parsed, nullptr);
      appended.append_rules(parsed->rules);
    }
    // Described lists rules in stored order, so both sides are sorted before they are compared.
    together.sort_selectors();
    appended.sort_selectors();
    EXPECT_EQ(Described(appended), Described(together)) << texts.front();
  }
}

TEST(ParsedSheetsTest, EachSheetIsParsedOnceAndOneWithAnAtRuleIsLeftToItsDocument) {
  ParsedSheets sheets;
  // Each selector raises one need: "li + li" siblings, ":first-child" positions, and "[ Wide ]" an
  // attribute, recorded without its spaces and in lower case.
  const ParsedSheets::Sheet* first = sheets.Find(*Sheet("li + li { margin: 0 } td:first-child[ Wide ] {}"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->needs.siblings);
  EXPECT_TRUE(first->needs.positions);
  EXPECT_TRUE(first->needs.attributes.contains("wide"));
  EXPECT_EQ(sheets.Find(*Sheet("li + li { margin: 0 } td:first-child[ Wide ] {}")), first)
      << "the same text is found, not parsed again";
  EXPECT_NE(sheets.Find(*Sheet("li + li { margin: 0 } td:first-child[ Wide ] {}", u"res:other/")), first)
      << "the same text from elsewhere resolves its urls there";
  // The answer is null for the whole sheet, so the plain p rule beside the at-rule is not handed
  // out either.
  EXPECT_EQ(sheets.Find(*Sheet("@media print { p { color: red } } p { color: blue }")), nullptr);
  EXPECT_EQ(sheets.Find(*Sheet("@import url(more.css); p { color: blue }")), nullptr);
}

// The same sheet, parsed for the page first, stands before the frame page's own sheet there and after the
// page's other sheet here: each page's later rule wins on its own ground, also once the frame is loaded again.
TEST(ParsedSheetsTest, ASheetTwoPagesShareTakesItsPlaceInEach) {
  const std::string shared = "<style>.box { height: 20px; background-color: #00ff00 }</style>";
  // Here the shared sheet comes second, so at equal specificity its green beats the red before it.
  RenderTestPage page(
      "<html><head><style>.box { background-color: #ff0000 } body { margin: 0 }"
      "#contents { display: block; width: 100px; height: 40px }</style>" +
          shared +
          "</head><body><div class='box' id='outer'></div><frame id='contents'></frame>"
          "</body></html>",
      SIZE{200, 100});
  // In the frame the shared sheet comes first, so the later blue wins. The inner box takes its
  // height only from the shared sheet, so its pixel also depends on that sheet applying here.
  const std::string framePage = "<html><head>" + shared +
                                "<style>.box { background-color: #0000ff } body { margin: 0 }</style></head>"
                                "<body><div class='box' id='inner'></div></body></html>";
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "first load" : "loaded again");
    hlengine::Element& frame = page.Find(u"#contents");
    // On the second pass this drops the tree inserted by the first, so the frame holds one
    // document at a time.
    frame.RemoveAllNodes();
    frame.Insert(*hlengine::HtmlParser::ParseDocument(framePage), 0);
    // Called once the new frame document is in the tree and before the picture is drawn, so that
    // the frame's own style elements are there to be taken up.
    page.document.RefreshPageStyleSheets();
    Surface picture = RenderDocument(page.document, 200, 100);
    const RECT outer = page.View().Boxes(page.Find(u"#outer"))->border;
    const RECT inner = page.View().Boxes(page.Find(u"#inner"))->border;
    EXPECT_EQ(PixelAt(picture.get(), outer.left + 1, outer.top + 1), 0x00ff00u);
    EXPECT_EQ(PixelAt(picture.get(), inner.left + 1, inner.top + 1), 0x0000ffu);
  }
}

}  // namespace
}  // namespace hlrender
