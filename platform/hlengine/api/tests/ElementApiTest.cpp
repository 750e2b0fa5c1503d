/*
 * Exercises the C interface to page elements: tree navigation, attributes, state, selectors,
 * sorting, text and HTML, element lifetime, styles and URLs. Tests load a page, act through
 * handles and check the result code together with the outcome, mostly as the list of ids that
 * Select collects in the order found. Handles found in a page are borrowed; a test that needs one
 * to outlive its removal takes a reference first and releases it afterwards.
 */
#include "hlengine/ElementApi.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/testing/TestPage.h"

namespace hlengine {
namespace {

using testing::TestPage;

// The rows hold b, c, a, so sorting has work to do, and RW is in capitals for the test of
// attribute names.
constexpr const char* kPage =
    "<html><body><div id=\"box\" RW=\"a\"><p id=\"p1\">one</p><p id=\"p2\">two</p></div>"
    "<table id=\"grid\"><tr id=\"r0\"><td>b</td></tr><tr id=\"r1\"><td>c</td></tr><tr id=\"r2\"><td>a</td></tr>"
    "</table></body></html>";

// FALSE tells the walk to go on. The parameter must be a vector of strings; an element without an
// id adds "?".
BOOL Collect(HELEMENT he, LPVOID param) {
  LPCWSTR id = nullptr;
  HTMLayoutGetAttributeByName(he, "id", &id);
  static_cast<std::vector<std::string>*>(param)->push_back(id ? crt::Utf16ToUtf8(id) : "?");
  return FALSE;
}

// Collect returns FALSE every time, so this records one element and then answers TRUE, which ends
// the walk.
BOOL StopAtFirst(HELEMENT he, LPVOID param) { return Collect(he, param) == FALSE; }

// Drops the result code: a malformed selector and one without matches both give an empty list.
std::vector<std::string> Select(HELEMENT scope, const char16_t* selector,
                                HTMLayoutElementCallback* callback = Collect) {
  std::vector<std::string> ids;
  HTMLayoutSelectElementsW(scope, selector, callback, &ids);
  return ids;
}

TEST(ElementApiTest, NavigatesTheTree) {
  TestPage page(kPage);
  HELEMENT box = page.Find(u"#box");
  UINT count = 0;
  ASSERT_EQ(HTMLayoutGetChildrenCount(box, &count), HLDOM_OK);
  EXPECT_EQ(count, 2u);
  HELEMENT second = nullptr;
  ASSERT_EQ(HTMLayoutGetNthChild(box, 1, &second), HLDOM_OK);
  // Starts at a wrong index, so an untouched output would fail.
  UINT index = 9;
  HTMLayoutGetElementIndex(second, &index);
  EXPECT_EQ(index, 1u);
  HELEMENT parent = nullptr;
  HTMLayoutGetParentElement(second, &parent);
  EXPECT_EQ(parent, box);
  LPCSTR type = nullptr;
  HTMLayoutGetElementType(second, &type);
  EXPECT_STREQ(type, "p");
  // Indexes count from zero, so 2 is the first one past the two children.
  HELEMENT none = nullptr;
  EXPECT_EQ(HTMLayoutGetNthChild(box, 2, &none), HLDOM_INVALID_PARAMETER);
  // A null element and a null window are refused with different codes.
  EXPECT_EQ(HTMLayoutGetChildrenCount(nullptr, &count), HLDOM_INVALID_HANDLE);
  HELEMENT root = nullptr;
  EXPECT_EQ(HTMLayoutGetRootElement(nullptr, &root), HLDOM_INVALID_HWND);
}

TEST(ElementApiTest, UidFindsTheElementInItsOwnWindowOnly) {
  TestPage page(kPage);
  TestPage other("<div></div>");
  HELEMENT box = page.Find(u"#box");
  UINT uid = 0;
  ASSERT_EQ(HTMLayoutGetElementUID(box, &uid), HLDOM_OK);
  HELEMENT found = nullptr;
  EXPECT_EQ(HTMLayoutGetElementByUID(page.Window(), uid, &found), HLDOM_OK);
  EXPECT_EQ(found, box);
  // The uid is valid, but not in this window. The failed lookup also resets the output, which
  // still held the box from the call before.
  EXPECT_EQ(HTMLayoutGetElementByUID(other.Window(), uid, &found), HLDOM_INVALID_PARAMETER);
  EXPECT_EQ(found, nullptr);
  HWND hwnd = nullptr;
  HTMLayoutGetElementHwnd(box, &hwnd, TRUE);
  EXPECT_EQ(hwnd, page.Window());
}

TEST(ElementApiTest, AttributesByNameIgnoreCaseAndNullRemoves) {
  TestPage page(kPage);
  HELEMENT box = page.Find(u"#box");
  LPCWSTR value = nullptr;
  HTMLayoutGetAttributeByName(box, "rw", &value);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::u16string(value), u"a");
  // A third spelling must change the existing attribute, not add one: the count stays at 2, for id
  // and RW, and the name keeps the capitals of the markup.
  HTMLayoutSetAttributeByName(box, "Rw", u"b");
  UINT count = 0;
  HTMLayoutGetAttributeCount(box, &count);
  EXPECT_EQ(count, 2u);
  LPCSTR name = nullptr;
  HTMLayoutGetNthAttribute(box, 1, &name, &value);
  EXPECT_STREQ(name, "RW");
  EXPECT_EQ(std::u16string(value), u"b");
  HTMLayoutSetAttributeByName(box, "RW", nullptr);
  // The output held "b" until here, so null shows that a missing attribute overwrites it.
  HTMLayoutGetAttributeByName(box, "rw", &value);
  EXPECT_EQ(value, nullptr);
  // Removes the id as well, so from here on only the handle leads to the box.
  HTMLayoutClearAttributes(box);
  HTMLayoutGetAttributeCount(box, &count);
  EXPECT_EQ(count, 0u);
}

TEST(ElementApiTest, StateSetAndClearWithAndWithoutUpdate) {
  TestPage page(kPage);
  HELEMENT row = page.Find(u"#r1");
  ASSERT_EQ(HTMLayoutSetElementState(row, STATE_CHECKED | STATE_CURRENT, 0, TRUE), HLDOM_OK);
  UINT state = 0;
  HTMLayoutGetElementState(row, &state);
  EXPECT_EQ(state, static_cast<UINT>(STATE_CHECKED | STATE_CURRENT));
  EXPECT_EQ(Select(page.Root(), u"tr:checked"), (std::vector<std::string>{"r1"}));
  // Bits to set come first, then bits to clear; bits named in neither stay. Checked and current,
  // plus expanded, minus checked, leaves current and expanded.
  HTMLayoutSetElementState(row, STATE_EXPANDED, STATE_CHECKED, FALSE);
  HTMLayoutGetElementState(row, &state);
  EXPECT_EQ(state, static_cast<UINT>(STATE_CURRENT | STATE_EXPANDED));
  // Selectors see the new state even though the call asked for no update.
  EXPECT_TRUE(Select(page.Root(), u"tr:checked").empty());
}

TEST(ElementApiTest, SelectStopsWhenTheCallbackSaysSoAndMalformedFindsNothing) {
  TestPage page(kPage);
  EXPECT_EQ(Select(page.Root(), u"tr"), (std::vector<std::string>{"r0", "r1", "r2"}));
  EXPECT_EQ(Select(page.Root(), u"tr", StopAtFirst), (std::vector<std::string>{"r0"}));
  EXPECT_TRUE(Select(page.Root(), u"tr[").empty());
  std::vector<std::string> narrow;
  HTMLayoutSelectElements(page.Root(), "p, #grid", Collect, &narrow);
  EXPECT_EQ(narrow, (std::vector<std::string>{"p1", "p2", "grid"}));
}

TEST(ElementApiTest, SelectParentIncludesTheElementWithinTheDepth) {
  TestPage page(kPage);
  HELEMENT cell = page.Find(u"#r2 td");
  HELEMENT found = nullptr;
  // Depth 0 sets no limit. A depth of 2 covers the cell and its row, one short of the table, and a
  // depth of 1 the cell alone.
  HTMLayoutSelectParentW(cell, u"table", 0, &found);
  EXPECT_EQ(found, page.Find(u"#grid"));
  HTMLayoutSelectParentW(cell, u"table", 2, &found);
  // Not finding a match clears the earlier result.
  EXPECT_EQ(found, nullptr);
  HTMLayoutSelectParent(cell, "td", 1, &found);
  EXPECT_EQ(found, cell);
}

TEST(ElementApiTest, VisitFiltersByTagAttributeAndDepth) {
  TestPage page(kPage);
  std::vector<std::string> ids;
  HTMLayoutVisitElements(page.Root(), "tr", "id", u"r1", Collect, &ids, 0);
  EXPECT_EQ(ids, (std::vector<std::string>{"r1"}));
  ids.clear();
  // A null tag accepts any element and a null value any element that has the attribute. Depth 1
  // stops at the body's children, so the paragraphs and rows, which have ids too, stay out.
  HTMLayoutVisitElements(page.Find(u"body"), nullptr, "id", nullptr, Collect, &ids, 1);
  EXPECT_EQ(ids, (std::vector<std::string>{"box", "grid"}));
}

INT CompareText(HELEMENT first, HELEMENT second, LPVOID param) {
  // The caller's counter comes through the parameter, which shows that the sort passes it on.
  ++*static_cast<int*>(param);
  LPBYTE a = nullptr;
  HTMLayoutGetElementInnerText(first, &a);
  // Copied before the second text is asked for, so the comparison doesn't rely on the first buffer
  // lasting through another call.
  const std::string left(reinterpret_cast<const char*>(a));
  LPBYTE b = nullptr;
  HTMLayoutGetElementInnerText(second, &b);
  return left.compare(reinterpret_cast<const char*>(b));
}

TEST(ElementApiTest, SortOrdersChildrenUpToTheExclusiveEnd) {
  TestPage page(kPage);
  HELEMENT grid = page.Find(u"#grid");
  int calls = 0;
  // Sorts children 1 and 2 only. Their texts c and a change places while r0 stays first, although
  // its b belongs between them.
  ASSERT_EQ(HTMLayoutSortElements(grid, 1, 3, CompareText, &calls), HLDOM_OK);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(Select(grid, u"tr"), (std::vector<std::string>{"r0", "r2", "r1"}));
  // Now the whole range: b, a, c becomes a, b, c, which is r2, r0, r1.
  HTMLayoutSortElements(grid, 0, 3, CompareText, &calls);
  EXPECT_EQ(Select(grid, u"tr"), (std::vector<std::string>{"r2", "r0", "r1"}));
  // A start behind the end is an error, not an empty range.
  EXPECT_EQ(HTMLayoutSortElements(grid, 2, 1, CompareText, &calls), HLDOM_INVALID_PARAMETER);
}

TEST(ElementApiTest, TextIsUtf16AndReplacesContent) {
  TestPage page(kPage);
  HELEMENT first = page.Find(u"#p1");
  // With a length of 0 the whole string is still stored, so its terminator marks the end. The
  // "<b>" is taken as characters, not as a tag.
  ASSERT_EQ(HTMLayoutSetElementText(first, u"\u00e9t\u00e9 <b>", 0), HLDOM_OK);
  LPWSTR words = nullptr;
  UINT length = 0;
  HTMLayoutGetElementInnerText16(first, &words, &length);
  EXPECT_EQ(std::u16string(words, length), u"\u00e9t\u00e9 <b>");
  // Serialised HTML is UTF-8, where each accented letter takes two bytes, and the angle brackets
  // come out escaped.
  EXPECT_EQ(TestPage::Html(first), "<p id=\"p1\">\xC3\xA9t\xC3\xA9 &lt;b&gt;</p>");
  std::u16string received;
  // The lambda captures nothing, as a plain function pointer is needed; the string to fill travels
  // as the parameter.
  HTMLayoutGetElementText(
      first, [](LPCWSTR text, UINT size, LPVOID param) { static_cast<std::u16string*>(param)->assign(text, size); },
      &received);
  EXPECT_EQ(received, u"\u00e9t\u00e9 <b>");
}

// The name becomes part of the test's name, and the last field is the whole box as it should read
// afterwards.
struct HtmlCase {
  const char* name;
  UINT where;
  const char* fragment;
  const char* box;
};

class SetHtmlTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(SetHtmlTest, PutsTheFragmentWhereAsked) {
  TestPage page("<html><body><div id=\"box\"><p id=\"p1\">one</p><p id=\"p2\">two</p></div></body></html>");
  const std::string fragment = GetParam().fragment;
  // The SOH modes work on the element itself and so aim at the first paragraph; the SIH modes work
  // on the box's content. The comparison relies on the SOH codes being numbered from SOH_REPLACE
  // upwards.
  HELEMENT target = GetParam().where >= SOH_REPLACE ? page.Find(u"#p1") : page.Find(u"#box");
  ASSERT_EQ(HTMLayoutSetElementHtml(target, reinterpret_cast<const BYTE*>(fragment.data()),
                                    static_cast<DWORD>(fragment.size()), GetParam().where),
            HLDOM_OK);
  // Serialising the box, not the target, also shows that the neighbours are untouched.
  EXPECT_EQ(TestPage::Html(page.Find(u"#box")), GetParam().box);
}

// The last two rows pin down the parsing: table parts stay in a div without a table around them,
// with the missing end tags added, and a tag whose quote never closes is kept as escaped text.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetHtmlTest,
    ::testing::Values(
        HtmlCase{"ReplaceContent", SIH_REPLACE_CONTENT, "<i>x</i>y", "<div id=\"box\"><i>x</i>y</div>"},
        HtmlCase{"InsertAtStart", SIH_INSERT_AT_START, "<i>x</i>",
                 "<div id=\"box\"><i>x</i><p id=\"p1\">one</p><p id=\"p2\">two</p></div>"},
        HtmlCase{"AppendAfterLast", SIH_APPEND_AFTER_LAST, "z",
                 "<div id=\"box\"><p id=\"p1\">one</p><p id=\"p2\">two</p>z</div>"},
        HtmlCase{"ReplaceOuter", SOH_REPLACE, "<b>B</b>", "<div id=\"box\"><b>B</b><p id=\"p2\">two</p></div>"},
        HtmlCase{"InsertBefore", SOH_INSERT_BEFORE, "<b>B</b>",
                 "<div id=\"box\"><b>B</b><p id=\"p1\">one</p><p id=\"p2\">two</p></div>"},
        HtmlCase{"InsertAfter", SOH_INSERT_AFTER, "<b>B</b>",
                 "<div id=\"box\"><p id=\"p1\">one</p><b>B</b><p id=\"p2\">two</p></div>"},
        HtmlCase{"TableFragmentStaysAsWritten", SIH_REPLACE_CONTENT, "<caption>c</caption><tr><td>1<td>2</tr>",
                 "<div id=\"box\"><caption>c</caption><tr><td>1</td><td>2</td></tr></div>"},
        HtmlCase{"BrokenFragmentKeepsItsText", SIH_REPLACE_CONTENT, "a<b c=\"d>e",
                 "<div id=\"box\">a&lt;b c=\"d&gt;e</div>"}),
    [](const ::testing::TestParamInfo<HtmlCase>& info) { return std::string(info.param.name); });

TEST(ElementApiTest, InnerAndOuterHtmlRoundTrip) {
  TestPage page(kPage);
  HELEMENT grid = page.Find(u"#grid");
  const std::string outer = TestPage::Html(grid, true);
  const std::string inner = TestPage::Html(grid, false);
  EXPECT_EQ(outer, "<table id=\"grid\">" + inner + "</table>");
  // Parsing the serialised content again must give the same markup, or repeated reading and
  // writing would slowly change a page.
  HTMLayoutSetElementHtml(grid, reinterpret_cast<const BYTE*>(inner.data()), static_cast<DWORD>(inner.size()),
                          SIH_REPLACE_CONTENT);
  EXPECT_EQ(TestPage::Html(page.Find(u"#grid")), outer);
  HELEMENT box = page.Find(u"#box");
  HTMLayoutSetElementHtml(box, reinterpret_cast<const BYTE*>(outer.data()), static_cast<DWORD>(outer.size()),
                          SOH_REPLACE);
  // The box has become a copy of the table, so there are two with the same id.
  EXPECT_EQ(Select(page.Root(), u"table").size(), 2u);
  EXPECT_EQ(page.Find(u"#box"), nullptr);
}

TEST(ElementApiTest, CreatedElementIsHeldUntilReleased) {
  TestPage page(kPage);
  HELEMENT item = nullptr;
  ASSERT_EQ(HTMLayoutCreateElement("li", u"new", &item), HLDOM_OK);
  HTMLayoutSetAttributeByName(item, "id", u"n");
  ASSERT_EQ(HTMLayoutInsertElement(item, page.Find(u"#box"), 1), HLDOM_OK);
  // Gives up the reference that came with creation. The tree now keeps the element alive, which is
  // why the handle can still be used below.
  HTMLayout_UnuseElement(item);
  EXPECT_EQ(Select(page.Find(u"#box"), u"*"), (std::vector<std::string>{"p1", "n", "p2"}));
  // The box would become a child of its own child; such a loop is refused.
  EXPECT_EQ(HTMLayoutInsertElement(page.Find(u"#box"), item, 0), HLDOM_INVALID_PARAMETER);
}

TEST(ElementApiTest, DeletedElementIsPassiveWhileHeld) {
  TestPage page(kPage);
  HELEMENT first = page.Find(u"#p1");
  // Without this reference, deleting could free the element and leave the handle below dangling.
  HTMLayout_UseElement(first);
  ASSERT_EQ(HTMLayoutDeleteElement(first), HLDOM_OK);
  UINT count = 0;
  EXPECT_EQ(HTMLayoutGetChildrenCount(first, &count), HLDOM_PASSIVE_HANDLE);
  EXPECT_EQ(Select(page.Root(), u"p"), (std::vector<std::string>{"p2"}));
  HTMLayout_UnuseElement(first);
  // The root can't be deleted, unlike the elements below it.
  EXPECT_EQ(HTMLayoutDeleteElement(page.Root()), HLDOM_OPERATION_FAILED);
}

TEST(ElementApiTest, HeldChildOfADeletedElementIsPassiveAndLosesItsUid) {
  TestPage page(kPage);
  HELEMENT first = page.Find(u"#p1");
  HTMLayout_UseElement(first);
  UINT uid = 0;
  HTMLayoutGetElementUID(first, &uid);
  // Deletes the parent while only the child is held: the child survives as an object but is as
  // passive as if it had been deleted itself.
  ASSERT_EQ(HTMLayoutDeleteElement(page.Find(u"#box")), HLDOM_OK);
  LPCSTR type = nullptr;
  EXPECT_EQ(HTMLayoutGetElementType(first, &type), HLDOM_PASSIVE_HANDLE);
  // Passive is final: it can't be put back into a page, unlike a detached element.
  EXPECT_EQ(HTMLayoutInsertElement(page.Find(u"#grid"), first, 0), HLDOM_PASSIVE_HANDLE);
  HTMLayout_UnuseElement(first);
  HELEMENT found = nullptr;
  EXPECT_EQ(HTMLayoutGetElementByUID(page.Window(), uid, &found), HLDOM_INVALID_PARAMETER);
}

TEST(ElementApiTest, DetachedElementCanBeInsertedAgain) {
  TestPage page(kPage);
  HELEMENT first = page.Find(u"#p1");
  HTMLayout_UseElement(first);
  ASSERT_EQ(HTMLayoutDetachElement(first), HLDOM_OK);
  // The box has one child left, so index 5 is past the end and means appending.
  ASSERT_EQ(HTMLayoutInsertElement(first, page.Find(u"#box"), 5), HLDOM_OK);
  HTMLayout_UnuseElement(first);
  EXPECT_EQ(Select(page.Root(), u"p"), (std::vector<std::string>{"p2", "p1"}));
}

TEST(ElementApiTest, CloneAndSwap) {
  TestPage page(kPage);
  HELEMENT copy = nullptr;
  ASSERT_EQ(HTMLayoutCloneElement(page.Find(u"#p1"), &copy), HLDOM_OK);
  // The copy brings the id along; with a new one the two can be told apart by selector.
  HTMLayoutSetAttributeByName(copy, "id", u"p3");
  HTMLayoutInsertElement(copy, page.Find(u"#box"), 2);
  HTMLayout_UnuseElement(copy);
  // Trades the places of first and last, while p2 between them stays where it is.
  ASSERT_EQ(HTMLayoutSwapElements(page.Find(u"#p1"), page.Find(u"#p3")), HLDOM_OK);
  EXPECT_EQ(Select(page.Root(), u"p"), (std::vector<std::string>{"p3", "p2", "p1"}));
}

TEST(ElementApiTest, StyleAttributesCascadeAndOverride) {
  TestPage page(
      "<html><head><style>#box { width: 10px; overflow-y: auto }</style></head>"
      "<body><div id=\"box\" style=\"height: 5px\"></div></body></html>");
  HELEMENT box = page.Find(u"#box");
  LPCWSTR value = nullptr;
  // The width comes from the style sheet and the height from the element's style attribute; both
  // are read the same way.
  HTMLayoutGetStyleAttribute(box, "width", &value);
  EXPECT_EQ(std::u16string(value), u"10px");
  HTMLayoutGetStyleAttribute(box, "height", &value);
  EXPECT_EQ(std::u16string(value), u"5px");
  HTMLayoutSetStyleAttribute(box, "width", u"20px");
  HTMLayoutSetStyleAttribute(box, "visibility", u"hidden");
  HTMLayoutGetStyleAttribute(box, "width", &value);
  EXPECT_EQ(std::u16string(value), u"20px");
  // A property that nothing sets gives null, not a default value.
  HTMLayoutGetStyleAttribute(box, "min-width", &value);
  EXPECT_EQ(value, nullptr);
  // The style set above has already reached the computed values, without a separate update call.
  EXPECT_EQ(reinterpret_cast<Element*>(box)->Computed().visibility, Visibility::kHidden);
  // Null takes away only the element's own value, so the sheet's 10px shows again.
  HTMLayoutSetStyleAttribute(box, "width", nullptr);
  HTMLayoutGetStyleAttribute(box, "width", &value);
  EXPECT_EQ(std::u16string(value), u"10px");
}

TEST(ElementApiTest, CombineUrlResolvesAgainstThePageAndChecksTheBuffer) {
  TestPage page(kPage);
  char16_t buffer[32] = u"img/logo.png";
  ASSERT_EQ(HTMLayoutCombineURL(page.Find(u"#box"), buffer, 32), HLDOM_OK);
  EXPECT_EQ(std::u16string(buffer), u"res:img/logo.png");
  // The result, "res:img/logo.png", has 16 characters and needs 17 with its terminator. The call
  // is told 16, one too few, and must leave the text as it was.
  char16_t small[17] = u"img/logo.png";
  EXPECT_EQ(HTMLayoutCombineURL(page.Find(u"#box"), small, 16), HLDOM_INVALID_PARAMETER);
  EXPECT_EQ(std::u16string(small), u"img/logo.png");
}

}  // namespace
}  // namespace hlengine
