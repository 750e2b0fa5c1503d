/*
 * Runs selectors against a fixture page and compares the ids of the matches, joined by blanks in
 * document order. The table suites read a shared page that the fixture loads and puts into states
 * such as current or checked, so a table test must not change it; the test that removes rows loads
 * its own copy. The remaining tests cover reuse of compiled lists, specificity, the search for the
 * closest match and the quoting of outside text.
 */
#include "hlengine/Selector.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "TestPage.h"
#include "hlengine/ElementState.h"

namespace hlengine {
namespace {

using testing::ById;
using testing::LoadPage;
using testing::MatchIds;

// The expected strings are built from these ids, so a new or renamed element can change the result
// of broad selectors such as #taskbar *. The id ok occurs twice, on a widget and on a button, and
// one span has x as its name while the next has it as its id. Line breaks between the rows must
// not count for :first-child or :nth-child.
constexpr const char* kFixturePage = R"(<html><body>
<div id="taskbar" class="task_bar"><li id="t1" zm_command="x">A</li><li id="t2" zm_command="y" accesskey="S">B</li></div>
<div id="menu1" class="parent item" expanded><div id="sub" class="sub_menu"></div></div>
<div id="cur1" class="item" cur></div>
<input id="rw1" RW="a"/>
<span id="reg1" REG="r"></span><span id="cond1" enable_when="x"></span><span id="cond2" show_when="y"></span>
<iframe id="frame1" class="ipm_frame"></iframe>
<span id="named" name="x"></span><span id="x"></span>
<div id="combo" class="zm_combobox"><span id="btn1" class="btn"></span><div id="inner"><span id="btn2" class="btn"></span></div></div>
<caption id="cap1" class="sbox"></caption>
<div id="list" class="list"><table id="tbl">
<tr id="r0"><th id="h1">a</th><th id="h2">b</th></tr>
<tr id="r1" p="1"><td id="c1">1</td><td id="c2">2</td></tr>
<tr id="r2"><td id="c3"><b id="b3">3</b></td></tr>
</table></div>
<widget id="dd" type="select-dropdown"><option id="o1">a</option><option id="o2">b</option></widget>
<widget id="ok"></widget><button id="ok"></button><button id="b1"></button><button id="b2" hidden></button>
<menu id="m1"></menu><popup id="p1"></popup>
</body></html>)";

// An empty ids text means that nothing may match, which holds both for valid selectors without a
// hit and for malformed ones.
struct SelectorCase {
  const char16_t* selector;
  const char* ids;
};

void PrintTo(const SelectorCase& row, std::ostream* out) { *out << crt::Utf16ToUtf8(row.selector); }

// gtest treats each instantiation below as a suite of its own, so the page is loaded and deleted
// once for each of them, not once for the whole program.
class SelectorTableTest : public ::testing::TestWithParam<SelectorCase> {
 protected:
  static void SetUpTestSuite() {
    // The static raw pointer owns the page from here until TearDownTestSuite deletes it.
    page_ = LoadPage(kFixturePage).release();
    // These bits are what the :popup, :current, :checked, :anchor, :focusable and :focus rows look
    // for. Two elements are current, o2 and r2, so option:current and tr:current each have to
    // filter by tag as well. The row r1 gets two bits in one call and must be found through
    // either.
    ById(*page_, "sub")->ChangeState(kStatePopup, 0, false);
    ById(*page_, "o2")->ChangeState(kStateCurrent, 0, false);
    ById(*page_, "r1")->ChangeState(kStateChecked | kStateAnchor, 0, false);
    ById(*page_, "r2")->ChangeState(kStateCurrent, 0, false);
    ById(*page_, "btn1")->ChangeState(kStateFocusable, 0, false);
    ById(*page_, "dd")->ChangeState(kStateFocus, 0, false);
  }
  static void TearDownTestSuite() {
    delete page_;
    page_ = nullptr;
  }
  static Document* page_;
};

Document* SelectorTableTest::page_ = nullptr;

TEST_P(SelectorTableTest, FindsTheExpectedElementsInDocumentOrder) {
  EXPECT_EQ(MatchIds(*page_->Root(), GetParam().selector), GetParam().ids);
}

// Results follow the document and not the order of the alternatives: td:nth-child(2),
// th:nth-child(2) gives h2 before c2 because the header row comes first. The child combinator
// leaves out btn2, which has the div inner between it and the combobox. The argument of :not may
// join a tag and an attribute, so only the hidden button b2 drops out and ok and b1 remain.
INSTANTIATE_TEST_SUITE_P(
    FormsThePagesUse, SelectorTableTest,
    ::testing::Values(SelectorCase{u"*[RW]", "rw1"}, SelectorCase{u"[REG]", "reg1"},
                      SelectorCase{u"*[enable_when],*[show_when]", "cond1 cond2"},
                      SelectorCase{u"[accesskey='S']", "t2"}, SelectorCase{u"li[zm_command]", "t1 t2"},
                      SelectorCase{u".task_bar *[zm_command=\"x\"]", "t1"}, SelectorCase{u"div.item[cur]", "cur1"},
                      SelectorCase{u".parent.item[expanded]", "menu1"}, SelectorCase{u".sub_menu:popup", "sub"},
                      SelectorCase{u"#taskbar *", "t1 t2"}, SelectorCase{u".ipm_frame", "frame1"},
                      SelectorCase{u"[id='x'],[name='x']", "named x"}, SelectorCase{u".zm_combobox > .btn", "btn1"},
                      SelectorCase{u"caption.sbox", "cap1"}, SelectorCase{u".list > table > tr > th", "h1 h2"},
                      SelectorCase{u"td > *", "b3"}, SelectorCase{u"widget[type=\"select-dropdown\"] option", "o1 o2"},
                      SelectorCase{u"option:current", "o2"}, SelectorCase{u"widget#ok,button#ok", "ok ok"},
                      SelectorCase{u"button:not(button[hidden])", "ok b1"}, SelectorCase{u"menu,popup", "m1 p1"},
                      SelectorCase{u"tr:checked", "r1"}, SelectorCase{u"tr:current", "r2"},
                      SelectorCase{u"tr:anchor", "r1"}, SelectorCase{u"tr[p]", "r1"},
                      SelectorCase{u"td:nth-child(2), th:nth-child(2)", "h2 c2"}, SelectorCase{u"*:focusable", "btn1"},
                      SelectorCase{u"widget:focus", "dd"}));

// For -n+2 the values n = 0 and 1 give positions 2 and 1, hence r0 and r1. Tag and attribute names
// match in any case, so DIV and [rw] find their elements, while ids and values are case-sensitive
// unless the i flag is given. The escape \31 is the hex code of the digit 1, so o\31 means o1; a
// blank after it ends the escape and is swallowed, which is why the quoted form with a blank also
// finds o1.
INSTANTIATE_TEST_SUITE_P(
    OtherCss3Forms, SelectorTableTest,
    ::testing::Values(SelectorCase{u"tr:first-child", "r0"}, SelectorCase{u"tr:last-child", "r2"},
                      SelectorCase{u"td:nth-last-child(1)", "c2 c3"}, SelectorCase{u"tr:nth-child(odd)", "r0 r2"},
                      SelectorCase{u"tr:nth-child(2n)", "r1"}, SelectorCase{u"tr:nth-child(-n+2)", "r0 r1"},
                      SelectorCase{u"[class^=sub]", "sub"}, SelectorCase{u"[class$=box]", "combo cap1"},
                      SelectorCase{u"[class*=_bar]", "taskbar"}, SelectorCase{u"[class~=item]", "menu1 cur1"},
                      SelectorCase{u"[accesskey=S]", "t2"}, SelectorCase{u"[accesskey=s i]", "t2"},
                      SelectorCase{u"[accesskey=s]", ""}, SelectorCase{u"#t1 + li", "t2"},
                      SelectorCase{u"#r0 ~ tr", "r1 r2"}, SelectorCase{u"DIV#Inner", ""},
                      SelectorCase{u"DIV#inner", "inner"}, SelectorCase{u"[rw]", "rw1"},
                      SelectorCase{u"[id='o\\31']", "o1"}, SelectorCase{u"[id=\"o\\31 \"]", "o1"},
                      SelectorCase{u"#combo .btn:only-child", "btn2"},
                      SelectorCase{u"li:not(:first-child):not([accesskey=T])", "t2"}));

// A malformed selector matches nothing rather than something unexpected.
INSTANTIATE_TEST_SUITE_P(MalformedMatchNothing, SelectorTableTest,
                         ::testing::Values(SelectorCase{u"[a=", ""}, SelectorCase{u"div >", ""},
                                           SelectorCase{u"li:unknown", ""}, SelectorCase{u",li", ""},
                                           SelectorCase{u"li,", ""}, SelectorCase{u"li:not(", ""},
                                           SelectorCase{u"[zm_command=\"x]", ""}, SelectorCase{u"li::before", ""},
                                           SelectorCase{u"tr:nth-child(x)", ""}, SelectorCase{u"#", ""},
                                           SelectorCase{u".", ""}, SelectorCase{u"li > > li", ""},
                                           SelectorCase{u"", ""}, SelectorCase{u"li[zm_command]}", ""}));

// Compile returns a handle that is compared by identity, so equality means that the same list
// object is shared, also between narrow and UTF-16 text.
TEST(SelectorCompileTest, SameTextGivesTheSameCompiledList) {
  EXPECT_EQ(SelectorList::Compile(u"tr:checked"), SelectorList::Compile(u"tr:checked"));
  EXPECT_EQ(SelectorList::Compile(std::string_view("tr:checked")), SelectorList::Compile(u"tr:checked"));
}

// An id counts 0x10000, a class, attribute or pseudo-class 0x100 and a tag 1. So .b[c]:hover gives
// 3 * 0x100 = 0x300 and div p gives 2, while :not adds nothing itself but counts its argument,
// here an id.
TEST(SelectorCompileTest, SpecificityOrdersIdsClassesAndTags) {
  const auto list = SelectorList::Parse(u"#a, .b[c]:hover, div p, :not(#x)");
  ASSERT_TRUE(list->IsValid());
  // A fatal check, because the lines below index the four alternatives.
  ASSERT_EQ(list->Alternatives().size(), 4u);
  EXPECT_EQ(list->Alternatives()[0].specificity, 0x10000u);
  EXPECT_EQ(list->Alternatives()[1].specificity, 0x300u);
  EXPECT_EQ(list->Alternatives()[2].specificity, 0x2u);
  EXPECT_EQ(list->Alternatives()[3].specificity, 0x10000u);
}

// The depth counts the elements tried, starting with the element itself, and 0 means no limit.
// From b3 the order is b3, c3, r2, tbl, so a depth of 3 ends at r2 without a match and 4 just
// reaches the table.
TEST(SelectorQueryTest, ClosestMatchIncludesTheElementAndHonoursTheDepth) {
  auto page = LoadPage(kFixturePage);
  Element& bold = *ById(*page, "b3");
  const auto table = SelectorList::Compile(u"table");
  EXPECT_EQ(ClosestMatch(bold, *table, 0), ById(*page, "tbl"));
  EXPECT_EQ(ClosestMatch(bold, *table, 3), nullptr);
  EXPECT_EQ(ClosestMatch(bold, *table, 4), ById(*page, "tbl"));
  EXPECT_EQ(ClosestMatch(bold, *SelectorList::Compile(u"b"), 1), &bold);
}

TEST(SelectorQueryTest, WalkMayRemoveTheElementsItVisits) {
  auto page = LoadPage(kFixturePage);
  int visited = 0;
  // Returning false lets the walk go on. Each row is detached while the walk stands on it, so a
  // walk that read the next sibling from the removed row would stop short of three visits.
  ForEachMatch(*page->Root(), *SelectorList::Compile(u"tr"), [&](Element& row) {
    ++visited;
    row.RemoveFromParent();
    return false;
  });
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(ById(*page, "tbl")->ChildCount(), 0u);
}

}  // namespace
}  // namespace hlengine

namespace hlengine {
namespace {

class QuotedValueTest : public ::testing::TestWithParam<const char16_t*> {};

// Outside text put into a selector through the quoting helper finds exactly the element that carries it.
TEST_P(QuotedValueTest, FindsOnlyTheElementWithThatValue) {
  // The decoy is there for values that break out of their quotes: x"],[name="x put in raw would
  // end the first value and add a second alternative that matches the decoy.
  auto page = testing::LoadPage("<div><span id=\"decoy\" name=\"x\"></span><span id=\"target\"></span></div>");
  // Set through the element and not written into the markup, so the value reaches the tree without
  // passing through HTML parsing.
  testing::ById(*page, "target")->SetAttribute(Name::Intern("name"), GetParam());
  const std::u16string selector = u"span[name=" + QuoteSelectorValue(GetParam()) + u"]";
  EXPECT_EQ(testing::MatchIds(*page->Root(), selector), "target");
}

// Quotes, backslashes and line breaks would end or alter a quoted CSS string if left as they are.
// Brackets and commas must lose their meaning inside the quotes, and the non-ASCII text must come
// through unchanged.
INSTANTIATE_TEST_SUITE_P(OutsideTexts, QuotedValueTest,
                         ::testing::Values(u"plain", u"x\"],[name=\"x", u"back\\slash\\", u"it's", u"two\nlines\r\f",
                                           u"a]b,c", u"", u"\u00e9\u4e2d"));

}  // namespace
}  // namespace hlengine
