// Pages from resource modules and remote content may give any length: a huge one is held to the lengths'
// range, and a huge font size to the largest font size, whichever way the style reaches the page.

#include <cstdlib>
#include <string>

#include <cairo.h>
#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include "CairoContainer.h"
#include "LitehtmlPage.h"
#include "MapLoader.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlrender/CairoSurface.h"
#include "hlrender/Views.h"

namespace hlrender {
namespace {

// How a declaration reaches the paragraph "#p".
enum class Route { kLinkedSheet, kStyleRule, kInlineStyle };

// A declaration is pasted as it stands both between the braces of a rule and into a style
// attribute quoted with single quotes. It therefore carries no braces and no single quote, and
// several properties in one are parted by semicolons.
struct HugeCase {
  const char* what;
  std::string declaration;
};

// Each number lies far past any sensible length in its unit, so the conversion to pixels is tried
// as well as the plain value. "A number past float" is a 1 with 45 zeros, 1e45, where a float ends
// near 3.4e38.
const HugeCase kHugeCases[] = {
    {"font size in pixels", "font-size:99999999999px"},
    {"font size in points", "font-size:99999999999pt"},
    {"font size in em", "font-size:99999999999em"},
    {"font size in percent", "font-size:99999999999%"},
    {"negative font size", "font-size:-99999999999px"},
    {"a number past float", "font-size:1" + std::string(45, '0') + "px"},
    {"width", "width:99999999999px"},
    {"width in inches", "width:99999999999in"},
    {"width in viewport widths", "width:99999999999vw"},
    {"width in em of a huge font", "font-size:99999999999px;width:99999999999em"},
    {"width in rem", "width:99999999999rem"},
    {"width in percent", "width:99999999999%"},
    {"margin", "margin:99999999999px"},
    {"negative margin", "margin-left:-99999999999px"},
    {"padding", "padding:99999999999pt"},
    {"line height", "line-height:99999999999px"},
    {"line height as a number", "line-height:99999999999"},
    {"line height in em", "line-height:99999999999em"},
    {"border width in centimetres", "border:99999999999cm solid black"},
    {"text indent in millimetres", "text-indent:99999999999mm"},
};

// The paragraph "#p" whose declaration reaches it by the route, laid out and drawn.
class HugePage {
 public:
  // The rule, the markup and the loader's file are all prepared before LoadHtml, since the linked
  // sheet is asked for through the loader.
  HugePage(Route route, const std::string& declaration) {
    // Without the body's own margin the paragraph's edges are measured from the page's start.
    std::string head = "<style>body { margin: 0 }</style>";
    std::string paragraph = "<p id='p'>text</p>";
    const std::string rule = "#p { " + declaration + " }";
    switch (route) {
      case Route::kLinkedSheet:
        // The page is loaded as "res:page.html", so its relative href "huge.css" is looked up
        // under this address.
        loader_.files[u"res:huge.css"] = rule;
        head += "<link rel='stylesheet' href='huge.css'>";
        break;
      case Route::kStyleRule:
        head += "<style>" + rule + "</style>";
        break;
      case Route::kInlineStyle:
        paragraph = "<p id='p' style='" + declaration + "'>text</p>";
        break;
    }
    document_.SetLoader(&loader_);
    document_.LoadHtml("<html><head>" + head + "</head><body>" + paragraph + "<div>after</div></body></html>",
                       u"res:page.html");
    ViewOf(document_).SetViewport(SIZE{300, 200});
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200));
    cairo_t* cairo = cairo_create(surface.get());
    // Nothing looks at the picture: painting takes the huge boxes through the drawing code too,
    // which must get through them.
    ViewOf(document_).Paint(cairo);
    cairo_destroy(cairo);
  }
  // The body of the destructor runs before the members go, so the view is dropped while its
  // document still exists.
  ~HugePage() { ForgetView(document_); }
  HugePage(const HugePage&) = delete;
  HugePage& operator=(const HugePage&) = delete;

  // Gives nullopt when no element matches as well as when the view has no boxes for it; the test
  // takes either as a failure.
  std::optional<ElementBoxes> Paragraph() {
    hlengine::Element* found = hlengine::FirstMatch(*document_.Root(), *hlengine::SelectorList::Compile(u"#p"));
    return found ? ViewOf(document_).Boxes(*found) : std::nullopt;
  }

 private:
  // Declared before the document, which holds a pointer to it, so that it is destroyed after the
  // document.
  testing::MapLoader loader_;
  hlengine::Document document_;
};

// A box held to the lengths' range: its edges a few of the largest lengths from the page's start at most. (Its
// width may come out negative, as it does for any margins wider than the page.)
void ExpectWithinRange(const RECT& box, const std::string& what) {
  // One edge may add up several lengths, each at the limit by itself, such as a width and the
  // paddings on both sides; hence a multiple of the limit and not the limit itself.
  constexpr long kFar = 8L * litehtml::max_length_px;
  // Absolute values, because a negative margin moves edges to the left of the page's start.
  for (const long edge : {box.left, box.top, box.right, box.bottom}) {
    EXPECT_LE(std::labs(edge), kFar) << what;
  }
}

// Each of the 20 declarations gets a new page for each of the three routes, 60 pages in all. A
// paragraph without boxes ends the whole test, while an edge out of range is reported and the loop
// goes on.
TEST(HugeLengthsTest, HugeLengthsAreHeldToTheLengthsRangeWhicheverWayTheStyleComes) {
  for (const Route route : {Route::kLinkedSheet, Route::kStyleRule, Route::kInlineStyle}) {
    for (const HugeCase& c : kHugeCases) {
      // The route shows as its number in the enum: 0 for the linked sheet, 1 for the style rule, 2
      // for the inline style.
      const std::string what = std::string(c.what) + ", route " + std::to_string(static_cast<int>(route));
      HugePage page(route, c.declaration);
      const std::optional<ElementBoxes> boxes = page.Paragraph();
      ASSERT_TRUE(boxes.has_value()) << what;
      ExpectWithinRange(boxes->margin, what);
      ExpectWithinRange(boxes->border, what);
      ExpectWithinRange(boxes->content, what);
    }
  }
}

class HugeFontSizeTest : public testing::LitehtmlPage {};

TEST_F(HugeFontSizeTest, AFontSizeIsHeldToTheLargestFontSize) {
  struct Case {
    const char* what;
    const char* style;
    int size;
  };
  // Sizes above the limit come out as the limit and a negative one as 0. The 1024 is written out,
  // so this case fails if max_font_size ever drops below it.
  const Case cases[] = {
      {"pixels", "font-size:99999999999px", litehtml::max_font_size},
      {"past what fonts take", "font-size:65536px", litehtml::max_font_size},
      {"em", "font-size:99999999999em", litehtml::max_font_size},
      {"percent", "font-size:99999999999%", litehtml::max_font_size},
      {"negative", "font-size:-99999999999px", 0},
      {"at the bound", "font-size:1024px", 1024},
      {"an ordinary size", "font-size:13px", 13},
  };
  for (const Case& c : cases) {
    Load(std::string("<html><body><p id='p' style='") + c.style + "'>text</p></body></html>");
    EXPECT_EQ(Find("#p")->get_font_size(), c.size) << c.what;
  }
}

// Here the size goes straight to create_font without passing through a style, so the container has
// to hold it to the limit by itself.
TEST(CairoContainerFontTest, AFontIsMadeAtMostAtTheLargestFontSize) {
  CairoContainer container;
  litehtml::font_metrics largest{};
  litehtml::font_metrics huge{};
  container.create_font(nullptr, litehtml::max_font_size, 400, litehtml::fontStyleNormal, 0, &largest);
  container.create_font(nullptr, 2200000, 400, litehtml::fontStyleNormal, 0, &huge);
  // Equal heights alone would also pass if both metrics stayed zero; this makes sure a really
  // large font was measured.
  EXPECT_GT(largest.height, litehtml::max_font_size / 2);
  EXPECT_EQ(huge.height, largest.height);
}

}  // namespace
}  // namespace hlrender
