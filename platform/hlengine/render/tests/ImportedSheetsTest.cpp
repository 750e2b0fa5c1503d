/*
 * Checks that rules from linked and imported style sheets reach a page, with addresses resolved
 * against the file that names them. Each case fills a loader with sheets, and the fixture loads a
 * page through it whose head links or imports them. The winning rule is read off the layout: each
 * case uses a left margin, and the paragraph's border edge must stand at that distance. Missing
 * sheets and imports that form a circle must leave the remaining rules working.
 */
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MapLoader.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlrender/Views.h"

namespace hlrender {
namespace {

// The host's files a page may link or import, by the addresses it is asked for.
struct SheetCase {
  const char* name;
  // Keys are full addresses, as the loader is asked for them, while the markup and the sheets use
  // relative ones.
  std::vector<std::pair<std::u16string, std::string>> files;
  std::string head;
  long expectedMarginLeft;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in place
// of its raw bytes.
void PrintTo(const SheetCase& sheetCase, std::ostream* out) { *out << sheetCase.name; }

// A page at "res:page.html" whose linked data comes from the case's files, with its view.
class ImportedSheetsTest : public ::testing::TestWithParam<SheetCase> {
 protected:
  ImportedSheetsTest() {
    for (const auto& [url, text] : GetParam().files) {
      loader_.files[url] = text;
    }
    // The loader is filled and set before LoadHtml, so the sheets are there when the page asks for
    // them.
    document_.SetLoader(&loader_);
    document_.LoadHtml("<html><head><style>body { margin: 0 }</style>" + GetParam().head +
                           "</head><body><p id='p'>text</p></body></html>",
                       u"res:page.html");
    ViewOf(document_).SetViewport(SIZE{300, 200});
  }
  ~ImportedSheetsTest() override { ForgetView(document_); }

  hlengine::Element* Paragraph() {
    return hlengine::FirstMatch(*document_.Root(), *hlengine::SelectorList::Compile(u"#p"));
  }

  // Outlives the document, which keeps a pointer to it, by being declared first.
  testing::MapLoader loader_;
  hlengine::Document document_;
};

TEST_P(ImportedSheetsTest, PageGetsTheRulesOfTheSheetsItReaches) {
  hlengine::Element* paragraph = Paragraph();
  ASSERT_NE(paragraph, nullptr);
  const auto boxes = ViewOf(document_).Boxes(*paragraph);
  ASSERT_TRUE(boxes.has_value());
  // The body has no margin, so the border's left edge equals the paragraph's margin-left, or 0
  // when no rule reached it.
  EXPECT_EQ(boxes->border.left, GetParam().expectedMarginLeft);
}

// In the relative case "more.css" is named inside "res:sheets/page.css" and so means
// "res:sheets/more.css", not "res:more.css". In the last case a.css imports b.css, which imports
// a.css again: loading has to end, and the rule of a.css still gives 3.
INSTANTIATE_TEST_SUITE_P(
    Sheets, ImportedSheetsTest,
    ::testing::Values(
        SheetCase{"Linked",
                  {{u"res:sheets/page.css", "#p { margin-left: 7px }"}},
                  "<link rel='stylesheet' href='sheets/page.css'>",
                  7},
        SheetCase{"ImportedByStyleElement",
                  {{u"res:sheets/shared.css", "#p { margin-left: 11px }"}},
                  "<style>@import url(sheets/shared.css);</style>",
                  11},
        SheetCase{
            "ImportedRelativeToTheLinkedSheet",
            {{u"res:sheets/page.css", "@import \"more.css\";"}, {u"res:sheets/more.css", "#p { margin-left: 13px }"}},
            "<link rel='stylesheet' href='sheets/page.css'>",
            13},
        SheetCase{"MissingLinkedSheetLeavesThePage", {}, "<link rel='stylesheet' href='absent.css'>", 0},
        SheetCase{"MissingImportLeavesTheRest", {}, "<style>@import 'absent.css'; #p { margin-left: 5px }</style>", 5},
        SheetCase{"ImportsLeadingBackEndThere",
                  {{u"res:a.css", "@import 'b.css'; #p { margin-left: 3px }"}, {u"res:b.css", "@import 'a.css';"}},
                  "<link rel='stylesheet' href='a.css'>",
                  3}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hlrender
