// The winner of each property whatever list an element finds its candidates in: candidates filed under an
// id, a class or a tag compete with each other and with those that name none of them by importance,
// specificity and order alone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "TestPage.h"
#include "hlengine/ElementState.h"
#include "hlengine/StyleResolver.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

using testing::ById;
using testing::LoadPage;

// One page and its expected outcome: the sheet goes into a style element in the head, the markup
// into the body, and the value of display that wins for x is compared with the third field.
struct WinnerCase {
  const char* sheet;
  const char* body;     // holds the element with id "x"
  const char* display;  // the winning value, or "" for none
};

class CascadeWinnerTest : public ::testing::TestWithParam<WinnerCase> {};

// Cascade gives an empty optional when no rule matches, and value_or turns that into "", so a row
// that expects "" asks for no winner at all. The message repeats sheet and body because the
// generated test names carry only the row's index.
TEST_P(CascadeWinnerTest, WinnerOfDisplayForElementX) {
  auto page = LoadPage(std::string("<html><head><style>") + GetParam().sheet + "</style></head><body>" +
                       GetParam().body + "</body></html>");
  Element& x = *ById(*page, "x");
  EXPECT_EQ(page->Resolver(x).Cascade(x, "display").value_or(""), GetParam().display)
      << GetParam().sheet << " | " << GetParam().body;
}

// Rows pair block with table so that the value tells which rule won. Written as (ids, classes,
// tags), :not(#y):not(#z) counts (2,0,0) and beats #x at (1,0,0), though it names no id the
// element must have. A single :not(#y) ties with #x, and the later rule wins. In the same way
// "body span" at (0,0,2) loses to .a at (0,1,0), however many tags it names. Importance is weighed
// before all this, so an important * at (0,0,0) beats a plain #x.
INSTANTIATE_TEST_SUITE_P(
    Keys, CascadeWinnerTest,
    ::testing::Values(
        // A keyed candidate loses to a universal or tag one of higher rank, and wins over a lower one.
        WinnerCase{".a { display: table } [title] { display: block }", "<span id=x class=a title=t></span>", "block"},
        WinnerCase{"[title] { display: block } .a { display: table }", "<span id=x class=a title=t></span>", "table"},
        WinnerCase{"#x { display: table } :not(#y):not(#z) { display: block }", "<span id=x></span>", "block"},
        WinnerCase{":not(#y) { display: block } #x { display: table }", "<span id=x></span>", "table"},
        WinnerCase{"#x { display: table } [title] { display: block }", "<span id=x title=t></span>", "table"},
        WinnerCase{"span { display: block } .a { display: table }", "<span id=x class=a></span>", "table"},
        WinnerCase{"body span { display: block } .a { display: table }", "<span id=x class=a></span>", "table"},
        WinnerCase{".a { display: table } body span.b { display: block }", "<span id=x class='a b'></span>", "block"},
        WinnerCase{"* { display: block } span { display: table }", "<span id=x></span>", "table"},
        WinnerCase{"span { display: table } * { display: block }", "<span id=x></span>", "table"},
        WinnerCase{"span { display: table } :first-child { display: block }", "<span id=x></span>", "block"},
        WinnerCase{"#x { display: table } * { display: block !important }", "<span id=x></span>", "block"},
        WinnerCase{"#x { display: table !important } * { display: block !important }", "<span id=x></span>", "table"},
        WinnerCase{".a { display: table !important } span { display: block !important }", "<span id=x class=a></span>",
                   "table"},
        // Every class of the element is a way in; the later of equal rank wins whichever class found it.
        WinnerCase{".b { display: table } .a { display: block }", "<span id=x class='a b'></span>", "block"},
        WinnerCase{".a { display: block } .b { display: table }", "<span id=x class=' a\tb\n'></span>", "table"},
        WinnerCase{".a { display: block }", "<span id=x class='a a'></span>", "block"},
        WinnerCase{".c { display: block }", "<span id=x class='a b'></span>", ""},
        // Case: tags fold, ids and classes do not unless the selector says so.
        WinnerCase{"SPAN { display: block }", "<span id=x></span>", "block"},
        WinnerCase{"span { display: block }", "<SPAN id=x></SPAN>", "block"},
        WinnerCase{".A { display: block }", "<span id=x class=a></span>", ""},
        WinnerCase{"#X { display: block }", "<span id=x></span>", ""},
        WinnerCase{"[class~='A' i] { display: block }", "<span id=x class=a></span>", "block"},
        WinnerCase{"[id='X' i] { display: block }", "<span id=x></span>", "block"},
        WinnerCase{"[ID='x'] { display: block }", "<span id=x></span>", "block"},
        WinnerCase{"[class~='a'] { display: block }", "<span id=x class='b a'></span>", "block"},
        WinnerCase{"[class='a b'] { display: block }", "<span id=x class='a b'></span>", "block"},
        WinnerCase{"[class='a'] { display: block }", "<span id=x class='a b'></span>", ""},
        // The rightmost compound decides; the rest of the selector is still matched.
        WinnerCase{".a#x { display: block }", "<span id=x class=b></span>", ""},
        WinnerCase{".b#x { display: block }", "<span id=x class=b></span>", "block"},
        WinnerCase{"div > .a { display: block }", "<div><span id=x class=a></span></div>", "block"},
        WinnerCase{"p > .a { display: block }", "<div><span id=x class=a></span></div>", ""},
        WinnerCase{"p + .a { display: block }", "<p></p><span id=x class=a></span>", "block"},
        WinnerCase{"p ~ #x { display: block }", "<p></p><i></i><span id=x></span>", "block"},
        WinnerCase{"#x span { display: block }", "<span id=x></span>", ""},
        WinnerCase{".a:not(span) { display: block }", "<span id=x class=a></span>", ""},
        WinnerCase{"[title^=ab] { display: block }", "<span id=x title=abc></span>", "block"},
        WinnerCase{"widget[type=text] { display: table }", "<widget id=x type=text></widget>", "table"}));

// Runtime and inline styles sit between the important and the other rules, whichever list those come from.
TEST(CascadeTest, RuntimeAndInlineStylesBetweenImportantAndOtherRules) {
  // Three sources meet on x. The inline style beats the sheet's #x and span rules, and inside the
  // inline style the later display: block beats list-item.
  auto page = LoadPage(
      "<html><head><style>#x { display: table } .a { visibility: hidden !important } span { behavior: b1 }"
      "</style></head><body><span id=x class=a style='display: list-item; display: block; behavior: b2'>"
      "</span></body></html>");
  Element& x = *ById(*page, "x");
  EXPECT_EQ(x.Computed().display, Display::kBlock);
  EXPECT_EQ(x.Computed().behaviors, (std::vector<std::string>{"b2"}));
  // The runtime style goes over the inline block, so display becomes table-cell. Its visible still
  // loses, because the sheet's hidden is important.
  x.SetRuntimeStyle("display", "table-cell");
  x.SetRuntimeStyle("visibility", "visible");
  EXPECT_EQ(x.Computed().display, Display::kTableCell);
  EXPECT_EQ(x.Computed().visibility, Visibility::kHidden);
  // Both upper layers are taken away to show what lies under them. An empty value removes the
  // runtime property, and without the style attribute display falls back to table from #x and
  // behavior to b1 from span.
  x.RemoveAttribute(Name::Intern("style"));
  x.SetRuntimeStyle("display", "");
  EXPECT_EQ(x.Computed().display, Display::kTable);
  EXPECT_EQ(x.Computed().behaviors, (std::vector<std::string>{"b1"}));
}

// Properties asked together win as each does asked alone: important rules, runtime style, inline style, rules.
TEST(CascadeTest, PropertiesAskedTogetherWinAsEachAlone) {
  // The cascade treats overflow, overflow-x and overflow-y as three separate names. The important
  // overflow: hidden therefore wins for overflow alone, while overflow-x keeps auto from #x and
  // overflow-y keeps scroll from the inline style.
  auto page = LoadPage(
      "<html><head><style>#x { overflow-x: auto; visibility: hidden } .a { overflow: hidden !important }"
      "</style></head><body><span id=x class=a style='overflow-y: scroll; overflow: visible'></span></body></html>");
  Element& x = *ById(*page, "x");
  x.SetRuntimeStyle("visibility", "collapse");
  // Answers come back by position: together[i] belongs to kAsked[i]. No rule or style here names
  // display, so its place must hold nullopt rather than a default value.
  constexpr std::string_view kAsked[] = {"overflow-x", "overflow-y", "overflow", "visibility", "display"};
  std::optional<std::string> together[std::size(kAsked)];
  const StyleResolver& resolver = page->Resolver(x);
  resolver.Cascade(x, kAsked, together);
  const std::optional<std::string> expected[] = {"auto", "scroll", "hidden", "collapse", std::nullopt};
  for (size_t index = 0; index < std::size(kAsked); ++index) {
    EXPECT_EQ(together[index], expected[index]) << kAsked[index];
    // The single query has to agree with the joint one, or the result would depend on which
    // properties happen to be asked for together.
    EXPECT_EQ(together[index], resolver.Cascade(x, kAsked[index])) << kAsked[index];
  }
}

// A change of the element's state, id or classes restyles it as the new keys and states say.
TEST(CascadeTest, ChangesOfStateAndKeysRestyle) {
  // Each rule wants something x lacks at first, namely the hover state, the id y or the class b,
  // so display starts as inline. The steps below add these one at a time and read the computed
  // style after each, which fails if an earlier result is kept too long.
  auto page = LoadPage(
      "<html><head><style>.a:hover { display: block } #y { display: table } .b { behavior: bee }</style></head>"
      "<body><span id=x class=a></span></body></html>");
  Element& x = *ById(*page, "x");
  EXPECT_EQ(x.Computed().display, Display::kInline);
  x.ChangeState(kStateHover, 0, false);
  EXPECT_EQ(x.Computed().display, Display::kBlock);
  // The element is still hovered, so both display rules match now: #y at (1,0,0) beats .a:hover at
  // (0,2,0), and block turns into table.
  x.SetAttribute(Name::Intern("id"), u"y");
  EXPECT_EQ(x.Computed().display, Display::kTable);
  EXPECT_TRUE(x.Computed().behaviors.empty());
  // The new value drops a and brings in b as the second of two classes, so .b starts to match and
  // .a:hover stops, even while the hover state is still set.
  x.SetAttribute(Name::Intern("class"), u"c b");
  EXPECT_TRUE(x.Computed().HasBehavior("bee"));
  // Without hover and with the old id back, only .b still matches. It sets no display, so the
  // value returns to inline.
  x.ChangeState(0, kStateHover, false);
  x.SetAttribute(Name::Intern("id"), u"x");
  EXPECT_EQ(x.Computed().display, Display::kInline);
}

// Against the cascade written out plainly: every rule of every sheet tried on every element.
struct Winner {
  // Points at the value inside a rule's declaration, not at a copy, so it is good only as long as
  // the sheet is kept. Null means that no declaration has matched yet.
  const std::string* value = nullptr;
  bool important = false;
  uint32_t specificity = 0;
};

// Goes through sheets, rules, selectors and declarations in order and keeps the best so far, using
// no lists by id, class or tag. It looks at sheets only, so it can be compared with Cascade just
// for elements that have neither inline nor runtime styles. Returns null when nothing matches.
const std::string* PlainWinner(const Document& document, const Element& element, std::string_view property) {
  Winner best;
  for (const auto& sheet : document.StyleSheets(element)) {
    for (const StyleRule& rule : sheet->rules) {
      // The alternatives of a comma list are weighed one by one, each with its own specificity, so
      // one rule can compete more than once for the same element.
      for (const ComplexSelector& selector : rule.selectors->Alternatives()) {
        if (!SelectorList::Matches(selector, element)) {
          continue;
        }
        for (const Declaration& declaration : rule.declarations) {
          if (declaration.property != property) {
            continue;
          }
          // Importance comes first, then specificity. The >= lets a later declaration of equal
          // rank replace an earlier one: for the second li of the menu, "ul li" and "li + li" both
          // count (0,0,2), and the later one gives next. With > the first would stay and order
          // would be reversed.
          const bool better = !best.value || declaration.important > best.important ||
                              (declaration.important == best.important && selector.specificity >= best.specificity);
          if (better) {
            best = {&declaration.value, declaration.important, selector.specificity};
          }
        }
      }
    }
  }
  return best.value;
}

// Lists the element and then its descendants in document order, each parent before its children.
void CollectSubtree(Element& element, std::vector<Element*>& elements) {
  elements.push_back(&element);
  for (Element* child : element.Children()) {
    CollectSubtree(*child, elements);
  }
}

TEST(CascadeTest, AgreesWithEveryRuleTriedOnEveryElement) {
  // Many rules compete for the one property behavior, and several match the same element. The
  // third li matches "ul li", li.sel, "#menu .sel" and "li + li", and "#menu .sel" wins at (1,1,0)
  // with deep. No element carries a style attribute, which PlainWinner would not see.
  auto page = LoadPage(
      "<html><head><style>"
      "ul li { behavior: item } li.sel { behavior: chosen } #menu > li:first-child { behavior: first }"
      ".row:nth-child(2n) { behavior: even } tr.row td.cell { behavior: cell } [data-k] { behavior: keyed }"
      "td:last-child { behavior: last } .cell.wide { behavior: wide } #t TR { behavior: upper }"
      "*:not(.cell) > span { behavior: inner } .a ~ .b { behavior: sibling } input[type=checkbox i] { behavior: cb }"
      "#menu .sel { behavior: deep } li + li { behavior: next } .x.y#z { behavior: xyz }"
      "</style></head><body>"
      "<ul id=menu><li class=sel>1</li><li>2</li><li class='sel a'>3</li><li class=b data-k>4</li></ul>"
      "<table id=t><tr class=row><td class=cell>a</td><td class='cell wide'><span>s</span></td></tr>"
      "<tr class=row><td class=cell>b</td><td>c</td></tr></table>"
      "<div class='x y' id=z><span>t</span><input type=CheckBox><span class=a></span><i class=b></i></div>"
      "</body></html>");
  std::vector<Element*> elements;
  CollectSubtree(*page->Root(), elements);
  for (const Element* element : elements) {
    for (const char* property : {"display", "behavior"}) {
      const std::string* plain = PlainWinner(*page, *element, property);
      const auto cascaded = page->Resolver(*element).Cascade(*element, property);
      EXPECT_EQ(cascaded.value_or("<none>"), plain ? *plain : "<none>")
          << property << " of " << element->Tag().Spelling() << " " << testing::IdOf(*element);
    }
  }
}

}  // namespace
}  // namespace hlengine
