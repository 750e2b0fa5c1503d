/*
 * Checks the way from style sheet text to the computed style of an element. Many tests load a
 * page, change a class, a state, a sheet or a place in the tree, and read Computed() again, so
 * they also show that earlier results do not linger. MapLoader serves linked sheets from memory,
 * and the frame tests nest whole pages inside one document, where the sheets of an inserted page
 * count only after an explicit refresh. The last tests call the declaration and sheet parsers
 * directly.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestPage.h"
#include "hlengine/ElementState.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/StyleResolver.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

using testing::ById;
using testing::LoadPage;

// Serves files from a map whose keys are complete addresses in UTF-8. An address that is not in
// the map gives nullopt, which plays the part of a failed load.
class MapLoader : public ResourceLoader {
 public:
  std::optional<std::string> Load(std::u16string_view url, ResourceType type) override {
    // Noted before the look-up, so failed loads are recorded too. An entry is the address, a blank
    // and the number of the resource type, which ties the expected strings to the enum values.
    requests.push_back(crt::Utf16ToUtf8(url) + " " + std::to_string(static_cast<unsigned>(type)));
    const auto found = files.find(crt::Utf16ToUtf8(url));
    if (found == files.end()) {
      return std::nullopt;
    }
    return found->second;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> requests;
};

// The loader has to be set before the markup is loaded, because linked sheets are requested during
// LoadHtml. The document is given a plain pointer, so the loader must outlive it.
std::unique_ptr<Document> LoadWith(ResourceLoader& loader, std::string_view markup) {
  auto document = std::make_unique<Document>();
  document->SetLoader(&loader);
  document->LoadHtml(markup, u"res:pages/main.htm");
  return document;
}

TEST(StyleTest, BehaviorAppearsWhenAClassChangeMakesARuleMatch) {
  auto page = LoadPage(
      "<html><head><style>.button { behavior: zm_button accesskey } div.off .button { behavior: none }</style>"
      "</head><body><div id=\"box\" class=\"off\"><span id=\"s\"></span></div></body></html>");
  Element& span = *ById(*page, "s");
  EXPECT_TRUE(span.Computed().behaviors.empty());
  span.SetAttribute(Name::Intern("class"), u"button");
  // Both rules match now, but div.off .button with two classes and a tag outweighs the single
  // class of .button, and its none leaves the list empty.
  EXPECT_TRUE(span.Computed().behaviors.empty());
  // The change is made on an ancestor, yet the style of the span must follow. Only .button still
  // matches, and its value splits at the blank into two behaviours.
  ById(*page, "box")->SetAttribute(Name::Intern("class"), u"on");
  EXPECT_EQ(span.Computed().behaviors, (std::vector<std::string>{"zm_button", "accesskey"}));
  EXPECT_TRUE(span.Computed().HasBehavior("accesskey"));
}

// The rule matches the row while the test reads the cell, so a state change must also renew the
// inherited values of descendants. The first read makes sure that a computed style exists before
// the state changes.
TEST(StyleTest, StatesTakePartInTheCascade) {
  auto page = LoadPage(
      "<html><head><style>tr:checked { visibility: hidden }</style></head>"
      "<body><table><tr id=\"r\"><td id=\"c\">x</td></tr></table></body></html>");
  EXPECT_EQ(ById(*page, "c")->Computed().visibility, Visibility::kVisible);
  ById(*page, "r")->ChangeState(kStateChecked, 0, false);
  EXPECT_EQ(ById(*page, "c")->Computed().visibility, Visibility::kHidden);
}

// Each document keeps its own style epoch: a change in one leaves the other's computed styles alone, and
// an element moved into another document takes that document's sheets.
TEST(StyleTest, StyleEpochsArePerDocument) {
  auto first = LoadPage("<style>p { visibility: hidden }</style><p id=\"p\">a</p><div id=\"d\"></div>");
  auto second = LoadPage("<style>p { display: block }</style><div id=\"target\"></div>");
  const uint64_t secondEpoch = second->StyleEpoch();
  ById(*first, "d")->SetAttribute(Name::Intern("class"), u"changed");
  EXPECT_EQ(second->StyleEpoch(), secondEpoch);
  EXPECT_NE(first->StyleEpoch(), secondEpoch);

  Element& moved = *ById(*first, "p");
  // Read before the move so that a style from the first document has been computed; if it were
  // kept, the check after the move would still see hidden.
  EXPECT_EQ(moved.Computed().visibility, Visibility::kHidden);
  // The element is inserted while it still has a parent in the other document, and the reference
  // to it stays valid across the move.
  ById(*second, "target")->Insert(moved, 0);
  EXPECT_EQ(moved.Computed().visibility, Visibility::kVisible);
  EXPECT_NE(second->StyleEpoch(), secondEpoch);
}

// The sheets epoch tells a change of the rules from a change of the elements: a class change
// leaves it alone, while a new host sheet moves it.
TEST(StyleTest, SheetsEpochMovesOnlyWithTheSheets) {
  auto page = LoadPage("<p id=\"p\">a</p>");
  const uint64_t sheets = page->SheetsEpoch();
  ById(*page, "p")->SetAttribute(Name::Intern("class"), u"x");
  EXPECT_EQ(page->SheetsEpoch(), sheets);
  page->SetHostStyleSheet("p { color: red }", u"");
  EXPECT_NE(page->SheetsEpoch(), sheets);
}

// The markup must contain an element with the id x, since the test reads its style without
// checking that it was found.
struct DisplayCase {
  const char* markup;
  Display display;
};

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, ComputesTheDisplayOfTheElementWithIdX) {
  auto page = LoadPage(GetParam().markup);
  EXPECT_EQ(ById(*page, "x")->Computed().display, GetParam().display);
}

// The first rows show defaults by tag and the hidden attribute. After that, a style attribute
// beats even an #x rule, unless the rule is marked !important. The class .a beats span whichever
// comes first, so weight goes before order; between two equal span rules the later one wins and
// gives table. Rules for print are skipped and those for screen apply. An unknown pseudo-class
// drops only its own rule, so the following span rule still gives table-cell.
INSTANTIATE_TEST_SUITE_P(
    Cascade, DisplayTest,
    ::testing::Values(DisplayCase{"<div><div id=x></div></div>", Display::kBlock},
                      DisplayCase{"<div><span id=x></span></div>", Display::kInline},
                      DisplayCase{"<table><tr id=x></tr></table>", Display::kTableRow},
                      DisplayCase{"<table><tr><td id=x></td></tr></table>", Display::kTableCell},
                      DisplayCase{"<div><widget id=x></widget></div>", Display::kInlineBlock},
                      DisplayCase{"<div><span id=x hidden></span></div>", Display::kNone},
                      DisplayCase{"<div><span id=x style=\"display: block\"></span></div>", Display::kBlock},
                      DisplayCase{"<div><style>#x{display:block}</style><span id=x style=\"display:inline-block\">"
                                  "</span></div>",
                                  Display::kInlineBlock},
                      DisplayCase{"<div><style>#x{display:block !important}</style><span id=x "
                                  "style=\"display:inline-block\"></span></div>",
                                  Display::kBlock},
                      DisplayCase{"<div><style>span{display:block} .a{display:list-item}</style>"
                                  "<span id=x class=a></span></div>",
                                  Display::kListItem},
                      DisplayCase{"<div><style>.a{display:list-item} span{display:block}</style>"
                                  "<span id=x class=a></span></div>",
                                  Display::kListItem},
                      DisplayCase{"<div><style>span{display:block} span{display:table}</style>"
                                  "<span id=x></span></div>",
                                  Display::kTable},
                      DisplayCase{"<div><style>@media print { span{display:block} }</style>"
                                  "<span id=x></span></div>",
                                  Display::kInline},
                      DisplayCase{"<div><style>@media screen { span{display:block} }</style>"
                                  "<span id=x></span></div>",
                                  Display::kBlock},
                      DisplayCase{"<div><style>/* span{display:block} */ span:unknown{display:block} "
                                  "span{display:table-cell}</style><span id=x></span></div>",
                                  Display::kTableCell}));

TEST(StyleTest, VisibilityIsInherited) {
  auto page = LoadPage("<div id=\"outer\" style=\"visibility:hidden\"><p><span id=\"x\"></span></p></div>");
  EXPECT_EQ(ById(*page, "x")->Computed().visibility, Visibility::kHidden);
  // A value set on the element itself wins over the inherited one, although the outer div stays
  // hidden.
  ById(*page, "x")->SetRuntimeStyle("visibility", "visible");
  EXPECT_EQ(ById(*page, "x")->Computed().visibility, Visibility::kVisible);
}

TEST(StyleTest, LinkedSheetsComeThroughTheLoaderRelativeToThePage) {
  // Declared before the page so that it is destroyed after it.
  MapLoader loader;
  loader.files["res:pages/css/main.css"] = ".a { behavior: grid }";
  auto page = LoadWith(loader,
                       "<html><head><link rel=\"stylesheet\" href=\"css/main.css\"><link rel=\"icon\" href=\"i.ico\">"
                       "<link rel=\"stylesheet\" href=\"res:missing.css\"></head>"
                       "<body><div id=\"x\" class=\"a\"></div></body></html>");
  // The relative address is resolved against res:pages/main.htm, while res:missing.css is complete
  // and stays as it is. The icon link causes no request.
  EXPECT_EQ(loader.requests, (std::vector<std::string>{"res:pages/css/main.css 2", "res:missing.css 2"}));
  EXPECT_TRUE(ById(*page, "x")->Computed().HasBehavior("grid"));
  const auto sheets = page->StyleSheets(*page->Root());
  // The missing sheet comes later in the page but leaves no entry, so the last one is main.css.
  // Its base is its own address and not that of the page.
  EXPECT_EQ(sheets.back()->baseUrl, u"res:pages/css/main.css");
}

// All the rules here weigh the same, so the order of the sheets decides: the host sheet comes
// after the master sheet and replaces its behaviour on the div.
TEST(StyleTest, HostAndMasterSheetsComeBeforeThePage) {
  MasterStyles::Append("div { behavior: master }");
  auto page = LoadPage("<html><body><div id=\"x\"></div><p id=\"p\"></p></body></html>");
  EXPECT_TRUE(ById(*page, "x")->Computed().HasBehavior("master"));
  page->SetHostStyleSheet("div { behavior: host } p { behavior: host }", u"res:host.css");
  EXPECT_TRUE(ById(*page, "x")->Computed().HasBehavior("host"));
  // The master styles are shared by the whole process, so a rule left here would reach the divs of
  // later tests. The checks above are non-fatal, which means that this line runs even when one of
  // them fails.
  MasterStyles::Reset();
  EXPECT_TRUE(ById(*page, "p")->Computed().HasBehavior("host"));
  EXPECT_TRUE(ById(*page, "x")->Computed().HasBehavior("host"));
}

// A page with a frame whose own page is put into it as the page loader does, and a frame inside that page
// with a page of its own again. Each page's sheet gives its paragraphs a behaviour named after the page.
class FramePageStyleTest : public ::testing::Test {
 protected:
  // The order matters: the frame inner exists only once the page for outer has been inserted, and
  // the refresh comes last so that it finds the sheets of both.
  FramePageStyleTest()
      : page_(LoadPage("<html><head><style>p { behavior: top }</style></head>"
                       "<body id=\"top-body\"><p id=\"top\"></p><frame id=\"outer\"></frame></body></html>")) {
    PutIntoFrame("outer",
                 "<html><head><style>p { behavior: outer } body { behavior: outer-body }</style></head>"
                 "<body id=\"outer-body\"><p id=\"outer-p\"></p><frame id=\"inner\"></frame></body></html>");
    PutIntoFrame("inner", "<div><style>p { behavior: inner }</style><p id=\"inner-p\"></p></div>");
    page_->RefreshPageStyleSheets();
  }

  // The parsed root becomes the first node of the frame. ById searches from the outermost root
  // straight through the frames, so ids must be unique across all the nested pages.
  void PutIntoFrame(std::string_view frame, std::string_view markup) {
    ById(*page_, frame)->Insert(*HtmlParser::ParseDocument(markup), 0);
  }
  std::vector<std::string> BehaviorsOf(std::string_view id) { return ById(*page_, id)->Computed().behaviors; }

  std::unique_ptr<Document> page_;
};

TEST_F(FramePageStyleTest, EachPageIsStyledByItsOwnSheetsOnly) {
  // The body of the top page stays without behaviours although the page inside the frame has a
  // rule for body, so rules do not leak outwards. The paragraphs show that they do not leak
  // inwards either.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"top", {"top"}},       {"outer-p", {"outer"}}, {"top-body", {}}, {"outer-body", {"outer-body"}},
      {"inner-p", {"inner"}},
  };
  for (const auto& [id, behaviors] : cases) {
    EXPECT_EQ(BehaviorsOf(id), behaviors) << id;
  }
  EXPECT_EQ(ById(*page_, "outer")->Computed().behaviors, (std::vector<std::string>{"frame"}))
      << "the frame itself belongs to the page around it";
}

// Host rules reach into framed pages but come before the page's own sheets. The inner paragraph
// therefore keeps inner, while the div around it, for which its page has no rule, takes host.
TEST_F(FramePageStyleTest, PageSheetsFollowMasterAndHostSheets) {
  page_->SetHostStyleSheet("p { behavior: host } div { behavior: host }", u"");
  EXPECT_EQ(BehaviorsOf("inner-p"), (std::vector<std::string>{"inner"}));
  EXPECT_EQ(ById(*page_, "inner-p")->Parent()->Computed().behaviors, (std::vector<std::string>{"host"}));
  const auto sheets = page_->StyleSheets(*ById(*page_, "outer-p"));
  // Fatal, because the second sheet from the end is read below.
  ASSERT_GE(sheets.size(), 2u);
  EXPECT_NE(sheets.back()->text.find("outer"), std::string::npos);
  EXPECT_NE(sheets[sheets.size() - 2]->text.find("host"), std::string::npos);
}

TEST_F(FramePageStyleTest, PageNewInAFrameTakesItsSheetsWhenTheyAreCollected) {
  ById(*page_, "inner")->RemoveAllNodes();
  PutIntoFrame("inner",
               "<html><head><style>p { behavior: again }</style></head><body><p id=\"again\"></p></body></html>");
  // Before the refresh the new paragraph has no behaviour at all: neither the old page of this
  // frame nor the pages around it lend it their p rules.
  EXPECT_TRUE(BehaviorsOf("again").empty());
  page_->RefreshPageStyleSheets();
  EXPECT_EQ(BehaviorsOf("again"), (std::vector<std::string>{"again"}));
}

// Another page loaded into a frame, with a frame and a page of its own inside: the pages that came take their
// sheets, the page around the frame keeps its own, and the document's own sheets stay what they were.
TEST_F(FramePageStyleTest, PageLoadedIntoAFrameTakesItsSheetsAndLeavesTheOthersAsTheyWere) {
  const uint64_t sheets = page_->SheetsEpoch();
  Element& outer = *ById(*page_, "outer");
  // Takes away the old page along with the frame inner and the page in it, so nested is the only
  // inner frame afterwards.
  outer.RemoveAllNodes();
  PutIntoFrame("outer",
               "<html><head><style>p { behavior: next }</style></head>"
               "<body><p id=\"next\"></p><frame id=\"nested\"></frame></body></html>");
  PutIntoFrame("nested", "<div><style>p { behavior: nested }</style><p id=\"nested-p\"></p></div>");
  // One call for the outer frame also collects the sheets of the page in nested, which is why both
  // pages must be in place first.
  page_->RefreshFramePageStyleSheets(outer);

  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"top", {"top"}}, {"next", {"next"}}, {"nested-p", {"nested"}}};
  for (const auto& [id, behaviors] : cases) {
    EXPECT_EQ(BehaviorsOf(id), behaviors) << id;
  }
  // The document's own sheets did not change, so replacing a framed page must not move their
  // epoch.
  EXPECT_EQ(page_->SheetsEpoch(), sheets);
}

// Split at the semicolons, the blank part, the one without a colon and the one without a name drop
// out, which leaves three. The semicolon inside the quotes does not split, the quotes stay in the
// value, and !important moves from the value into the flag.
TEST(StyleTest, DeclarationsToleratesBrokenParts) {
  const auto declarations = ParseDeclarations("color: red; ; nonsense; width:10px !important; x:\"a;b\"; :1");
  ASSERT_EQ(declarations.size(), 3u);
  EXPECT_EQ(declarations[0].property, "color");
  EXPECT_EQ(declarations[1].value, "10px");
  EXPECT_TRUE(declarations[1].important);
  EXPECT_EQ(declarations[2].value, "\"a;b\"");
}

// The broken selector b[ loses its block, and the @import after it is skipped up to its semicolon.
// The last rule has no closing brace and is ended by the end of the text, so the rules for a and i
// remain, and index 1 is the one for i.
TEST(StyleTest, BrokenSheetKeepsItsGoodRules) {
  const auto sheet =
      StyleSheet::Parse("a { color: red } b[ { color: blue } @import url(x.css); i { x: y", u"", "screen");
  ASSERT_EQ(sheet->rules.size(), 2u);
  EXPECT_EQ(sheet->rules[1].declarations[0].property, "x");
}

}  // namespace
}  // namespace hlengine
