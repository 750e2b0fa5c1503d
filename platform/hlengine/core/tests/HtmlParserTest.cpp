/*
 * Feeds HTML text to the parser and checks the resulting tree, mainly by writing it back as markup
 * and comparing strings. The table cases share one parameterised test that loads the markup,
 * writes out the root and compares. The separate tests cover what one pair of strings does not
 * show: extreme nesting, a second round trip, look-up by selector, fragments and the capacity of
 * the lists. Since the comparison runs through the writer, a failing case can come from the parser
 * or from the writer.
 */
#include "hlengine/HtmlParser.h"

#include <string>

#include <gtest/gtest.h>

#include "TestPage.h"

namespace hlengine {
namespace {

using testing::LoadPage;
using testing::MatchIds;
using testing::Outer;

// The expected text is that of the root element itself. Where it starts with an html tag that the
// markup lacks, the parser had no single top element to use as root and made one around
// everything.
struct ParseCase {
  // Becomes part of the gtest name through the lambda at the end of the table, so it must be
  // unique there and hold only ASCII letters, digits and underscores.
  const char* name;
  const char* markup;
  const char* written;
};

class HtmlParserTableTest : public ::testing::TestWithParam<ParseCase> {};

// The root is dereferenced unchecked, so each case relies on the parser giving one, even for empty
// input.
TEST_P(HtmlParserTableTest, WritesBackTheExpectedTree) {
  auto document = LoadPage(GetParam().markup);
  EXPECT_EQ(Outer(*document->Root()), GetParam().written);
}

// An open item is closed by the next one only within its own list: in the nested case the inner ul
// shields the outer li, so b lands inside it, and the first end tag closes b and the inner list
// before c. In the same way a p inside b does not close the p outside. An end tag closes what is
// still open inside its element, so y after the div becomes a second top node and forces an html
// root. Literals are split after escapes such as \xFF because a following b would be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlParserTableTest,
    ::testing::Values(
        ParseCase{"ListItemsCloseTheirSiblings", "<ul><li>a<li>b</ul>", "<ul><li>a</li><li>b</li></ul>"},
        ParseCase{"NestedListKeepsItsItems", "<ul><li>a<ul><li>b</ul><li>c</ul>",
                  "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>"},
        ParseCase{"CellsAndRowsCloseWithoutBody", "<table><tr><td>1<td>2<tr><th>3</table>",
                  "<table><tr><td>1</td><td>2</td></tr><tr><th>3</th></tr></table>"},
        ParseCase{"OptionsCloseTheirSiblings", "<select><option>a<option>b</select>",
                  "<select><option>a</option><option>b</option></select>"},
        ParseCase{"DefinitionsCloseTheirSiblings", "<dl><dt>a<dd>b<dt>c</dl>",
                  "<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>"},
        ParseCase{"ParagraphClosesParagraph", "<div><p>a<p>b</div>", "<div><p>a</p><p>b</p></div>"},
        ParseCase{"ParagraphInsideInlineStaysNested", "<div><p>a<b><p>b</b></div>",
                  "<div><p>a<b><p>b</p></b></p></div>"},
        ParseCase{"SlashClosesAnyTag", "<div><widget type=\"x\"/>t</div>", "<div><widget type=\"x\"></widget>t</div>"},
        ParseCase{"VoidElementsTakeNoContent", "<p>a<br>b<img src=\"i.png\">c</p>",
                  "<p>a<br>b<img src=\"i.png\">c</p>"},
        ParseCase{"AnyTagAnywhere", "<div><caption>c</caption><include src=\"x\"/><popup><menu>m</menu></popup></div>",
                  "<div><caption>c</caption><include src=\"x\"></include><popup><menu>m</menu></popup></div>"},
        ParseCase{"ScriptIsRawText", "<div><script>if (a<b && c>d) x = '</div>';</script></div>",
                  "<div><script>if (a<b && c>d) x = '</div>';</script></div>"},
        ParseCase{"StyleIsRawText", "<div><style>a > b { color: red }</style></div>",
                  "<div><style>a > b { color: red }</style></div>"},
        ParseCase{"CharacterReferences", "<p>&amp;&lt;&#65;&#x42;&quot;&unknown;&#0;</p>",
                  "<p>&amp;&lt;AB\"&amp;unknown;\xEF\xBF\xBD</p>"},
        ParseCase{"NonBreakingSpaceReference", "<p>a&nbsp;b</p>",
                  "<p>a\xC2\xA0"
                  "b</p>"},
        ParseCase{"ByteOrderMarkIsSkipped", "\xEF\xBB\xBF<div>x</div>", "<div>x</div>"},
        ParseCase{"InvalidUtf8BecomesReplacement",
                  "<p>a\xFF"
                  "b</p>",
                  "<p>a\xEF\xBF\xBD"
                  "b</p>"},
        ParseCase{"CommentsAndDeclarationsAreDropped", "<!DOCTYPE html><div><!-- c -->x<?pi?></div>", "<div>x</div>"},
        ParseCase{"StrayEndTagIsIgnored", "<div>a</span>b</div>", "<div>ab</div>"},
        ParseCase{"UnclosedElementsCloseAtTheEnd", "<div><p>a", "<div><p>a</p></div>"},
        ParseCase{"EndTagClosesInnerElements", "<div><b><i>x</div>y", "<html><div><b><i>x</i></b></div>y</html>"},
        ParseCase{"SeveralTopElementsGetOneRoot", "<div></div><div></div>", "<html><div></div><div></div></html>"},
        ParseCase{"EmptyInputGivesAnEmptyRoot", "", "<html></html>"},
        ParseCase{"UnterminatedTagStaysText", "<div>x</div><div a=\"y>z",
                  "<html><div>x</div>&lt;div a=\"y&gt;z</html>"},
        ParseCase{"LoneLessThanIsText", "<p>1 < 2</p>", "<p>1 &lt; 2</p>"},
        ParseCase{"UnquotedAndBareAttributes", "<td a=1 b c='x y'>", "<td a=\"1\" b c=\"x y\"></td>"},
        ParseCase{"FirstOfDuplicateAttributesWins", "<td a=1 A=2>", "<td a=\"1\"></td>"},
        ParseCase{"AttributeValueReferences", "<td title=\"a &amp; &quot;b&quot;\">",
                  "<td title=\"a &amp; &quot;b&quot;\"></td>"},
        ParseCase{"TagNamesFoldAttributeNamesKeepTheirCase", "<DIV RW=\"x\" IDS=\"5\"></div>",
                  "<div RW=\"x\" IDS=\"5\"></div>"},
        ParseCase{"ShorthandIdAndClass", "<widget type=\"select-dropdown\" #Scans_Combo >x</widget>",
                  "<widget type=\"select-dropdown\" id=\"Scans_Combo\">x</widget>"},
        ParseCase{"ShorthandClassesJoinTheClassList", "<div .a class=\"b\" .c/>", "<div class=\"a b c\"></div>"},
        ParseCase{"OnlyTheFirstWrittenClassListJoins", "<div class=\"b\" class=\"x\" .c/>",
                  "<div class=\"b c\"></div>"},
        ParseCase{"ShorthandIdAfterAnIdIsIgnored", "<div id=\"x\" #y .z/>", "<div id=\"x\" class=\"z\"></div>"},
        ParseCase{"LoneHashOrDotIsAPlainName", "<div # ./>", "<div # .></div>"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// None of the 5000 divs is closed, so the text arrives at the deepest point. It must come out of
// InnerText exactly once, wherever in the tree the parser has put it.
TEST(HtmlParserTest, DeepNestingIsCappedWithoutLosingContent) {
  std::string markup;
  for (int i = 0; i < 5000; ++i) {
    markup += "<div>";
  }
  markup += "deep";
  auto document = LoadPage(markup);
  EXPECT_EQ(document->Root()->InnerText(), u"deep");
}

// The page is already in the form the writer produces, with quoted attributes and explicit end
// tags except for br, so the first comparison is with the input itself. The second shows that
// parsing the written text again changes nothing. The row stands directly under the table, so a
// parser that added a tbody would fail here.
TEST(HtmlParserTest, WrittenMarkupReadsBackToTheSameTree) {
  const char* page =
      "<html><head><style>.a { behavior: x }</style></head><body><table class=\"list\"><caption>c</caption>"
      "<tr p=\"1\"><td>1 &amp; 2</td><td><b>bold</b> tail</td></tr></table><p>a<br>b</p>"
      "<widget type=\"select-dropdown\"><option>x</option></widget></body></html>";
  auto first = LoadPage(page);
  const std::string written = Outer(*first->Root());
  EXPECT_EQ(written, page);
  auto second = LoadPage(written);
  EXPECT_EQ(Outer(*second->Root()), written);
}

TEST(HtmlParserTest, ShorthandElementsAreFoundByIdAndClassSelectors) {
  auto document = LoadPage(
      "<div><widget #connections type=\"list\" .skined_listview OWNERDATA/><div .product_box template/>"
      "<div .hyper .wide #link/></div>");
  Element& root = *document->Root();
  EXPECT_EQ(MatchIds(root, u"#connections.skined_listview[OWNERDATA]"), "connections");
  // The product_box element has no id, and IdOf gives a question mark for that, so this text means
  // exactly one match without an id.
  EXPECT_EQ(MatchIds(root, u".product_box[template]"), "?");
  EXPECT_EQ(MatchIds(root, u"div.hyper.wide"), "link");
}

// The cells have no table around them and the caption sits in a row, yet nothing may be moved or
// dropped: a fragment is taken as it is written under the given element.
TEST(HtmlParserTest, AppendToKeepsFragmentElementsWhereWritten) {
  Element* row = Element::Create(Name::Intern("tr"));
  HtmlParser::AppendTo(*row, "<td>1</td><td>2</td><caption>c</caption>");
  EXPECT_EQ(Outer(*row), "<tr><td>1</td><td>2</td><caption>c</caption></tr>");
  // The row was never put into a document or under a parent, so the test has to let go of it
  // itself, after the last use of the pointer.
  row->DisposeIfUnused();
}

// Whether every list of the element and of everything under it holds exactly its entries.
bool KeepsNoSparePlaces(const Element& element) {
  // A vector that grew by appending usually has more capacity than entries, so equality holds only
  // if the parser trims each list or sizes it exactly.
  if (element.Nodes().capacity() != element.Nodes().size() ||
      element.Children().capacity() != element.Children().size() ||
      element.Attributes().capacity() != element.Attributes().size()) {
    return false;
  }
  // The recursion goes as deep as the elements are nested, which the pages below keep small.
  for (const Element* child : element.Children()) {
    if (!KeepsNoSparePlaces(*child)) {
      return false;
    }
  }
  return true;
}

// A page of a hundred thousand rows keeps what the parser leaves, so the lists it built hold no spare places.
TEST(HtmlParserTest, ParsedListsKeepNoSparePlaces) {
  // The lengths are chosen so that growth by doubling would show: nine items would leave 16
  // places, and five or six attributes would leave 8. The rows with omitted end tags and the
  // unclosed spans cover elements that are closed by a sibling, by an outer end tag or by the end
  // of the input, since lists must be trimmed on those paths too.
  const char* pages[] = {
      "<table><tr id=r1><td>a</td><td>b</td><td class=s>c</td></tr><tr id=r2><td>d<td>e<td>f</table>",
      "<ul><li>1<li>2<li>3<li>4<li>5<li>6<li>7<li>8<li>9</ul>",
      "<div a=1 b=2 c=3 d=4 e=5 f=6>x<b>y</b>z<i>w</i>v<br a=1 b=2 c=3 d=4 e=5>u</div>",
      "<div><p>unclosed<span>a<span>b<span>c<span>d<span>e",
  };
  for (const char* page : pages) {
    auto document = LoadPage(page);
    EXPECT_TRUE(KeepsNoSparePlaces(*document->Root())) << page;
  }
}

}  // namespace
}  // namespace hlengine
