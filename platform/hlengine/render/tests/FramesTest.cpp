#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlengine/ElementState.h"
#include "hlengine/HtmlParser.h"
#include "hlrender/RendererGeometry.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::PixelAt;
using testing::RenderTestPage;

constexpr SIZE kViewport{400, 300};
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kTopColor = 0x20a020;
constexpr uint32_t kCanvasColor = 0xc03030;
constexpr uint32_t kInnerColor = 0x3050c0;

// A strip at the top of the page, then a frame of 200 by 120 pixels whose content box starts at 40,20. The
// page's sheet has rules that would reach into the frame's page: for a class that page uses too, through the
// frame, and for the colour and size of the text inside the frame.
constexpr const char* kPage =
    "<html><head><style>"
    "body { margin: 0; background-color: #ffffff }"
    "#top { height: 20px; background-color: #20a020 }"
    "#contents { width: 200px; height: 120px; margin-left: 40px }"
    ".leak { margin-left: 40px; background-color: #ff00ff }"
    "#wrapper[class] #inner { background-color: #ff00ff } #wrapper { color: #ff00ff; font-size: 30px }"
    "</style></head><body><div id='wrapper'><div id='top'></div><frame id='contents'></frame></div></body></html>";

// The status page's padding, on a canvas of its own colour, and a rule that matches only through the page
// around the frame.
constexpr const char* kPaddedPage =
    "<html><head><style>"
    "body { margin: 0; padding: 24px 28px; background-color: #c03030 }"
    "#inner { height: 10px; background-color: #3050c0 } div #inner { margin-left: 40px }"
    "#inner:checked { height: 14px } body.dark { background-color: #203040 }"
    "</style></head><body><div id='inner' class='leak'></div></body></html>";

// A page far larger than the frame: a second window.
constexpr const char* kLargePage =
    "<html><head><style>"
    "body { margin: 0; background-color: #c03030 }"
    "#inner { width: 600px; height: 400px; background-color: #3050c0 }"
    "</style></head><body><div id='inner'></div></body></html>";

constexpr RECT kFrame{40, 20, 240, 140};

// The page with the frame's page put into the frame as the page loader puts it.
class FramesTest : public ::testing::Test {
 protected:
  FramesTest() : page_(kPage, kViewport) {}

  void LoadFrame(std::string_view markup) {
    page_.Find(u"#contents").Insert(*hlengine::HtmlParser::ParseDocument(markup), 0);
    page_.document.RefreshPageStyleSheets();
  }

  RECT Border(std::u16string_view selector) { return page_.View().Boxes(page_.Find(selector))->border; }

  // The picture as the window shows it, kept in the build folder for whoever looks into a failure.
  Surface Picture(const std::string& name) {
    Surface surface = RenderDocument(page_.document, kViewport.cx, kViewport.cy);
    const std::filesystem::path folder(ZM_HLRENDER_TEST_PICTURES);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WritePng(surface.get(), (folder / (name + ".png")).string()));
    return surface;
  }

  RenderTestPage page_;
};

TEST_F(FramesTest, FramePageSheetsStyleTheFramePageOnly) {
  LoadFrame(kPaddedPage);
  Surface picture = Picture("frame_page_styles");

  EXPECT_EQ(Border(u"#top").left, 0);
  EXPECT_EQ(Border(u"#top").top, 0);
  EXPECT_EQ(PixelAt(picture.get(), 0, 0), kTopColor);
  EXPECT_EQ(page_.View().Boxes(page_.Find(u"#contents"))->content.left, kFrame.left);
  EXPECT_EQ(PixelAt(picture.get(), kFrame.left - 1, kFrame.top + 1), kWhite);

  const RECT inner = Border(u"#inner");
  EXPECT_EQ(inner.left, kFrame.left + 28) << "the page's padding, and not the class rule of the page around it";
  EXPECT_EQ(inner.top, kFrame.top + 24);
  EXPECT_EQ(inner.right, kFrame.right - 28);
  EXPECT_EQ(PixelAt(picture.get(), inner.left + 1, inner.top + 1), kInnerColor);
  EXPECT_EQ(PixelAt(picture.get(), kFrame.left + 1, kFrame.top + 1), kCanvasColor);
  EXPECT_EQ(PixelAt(picture.get(), kFrame.right - 1, kFrame.bottom - 1), kCanvasColor)
      << "the page's canvas fills the frame";
}

TEST_F(FramesTest, FrameClipsWhatItsPageDraws) {
  LoadFrame(kLargePage);
  Surface picture = Picture("frame_clips_page");

  EXPECT_EQ(PixelAt(picture.get(), kFrame.left, kFrame.top), kInnerColor);
  // The frame's scroll bar stands over the page's last pixels at its right edge.
  EXPECT_EQ(PixelAt(picture.get(), kFrame.right - 10, kFrame.bottom - 1), kInnerColor);
  hlengine::Element* wrapper = &page_.Find(u"#wrapper");
  hlengine::Element* root = page_.document.Root();
  const std::pair<POINT, hlengine::Element*> outside[] = {{{kFrame.right, kFrame.top}, wrapper},
                                                          {{kFrame.right + 100, kFrame.bottom - 1}, wrapper},
                                                          {{kFrame.left, kFrame.bottom}, root},
                                                          {{kFrame.right + 50, kFrame.bottom + 50}, root}};
  for (const auto& [point, hit] : outside) {
    EXPECT_EQ(PixelAt(picture.get(), point.x, point.y), kWhite) << point.x << "," << point.y;
    EXPECT_EQ(page_.View().ElementAt(point), hit) << point.x << "," << point.y;
  }
  EXPECT_EQ(page_.View().ElementAt(POINT{kFrame.left + 5, kFrame.top + 5}), &page_.Find(u"#inner"));
}

// A frame whose page is taller than it scrolls with the wheel's turns over that page, up to the page's end and
// back, and shows a bar while it has more to show.
TEST_F(FramesTest, AFrameScrollsItsTallerPageWithinItsEnds) {
  LoadFrame(kLargePage);
  RendererGeometry geometry;
  hlengine::Element& inner = page_.Find(u"#inner");
  hlengine::Element& frame = page_.Find(u"#contents");
  const auto scrolled = [&] { return page_.View().Scrolling(frame)->position.y; };
  EXPECT_TRUE(geometry.ScrollBy(inner, 48));
  EXPECT_EQ(scrolled(), 48);
  EXPECT_TRUE(geometry.ScrollBy(inner, 1000));
  EXPECT_EQ(scrolled(), 400 - (kFrame.bottom - kFrame.top)) << "no further than the page's end";
  EXPECT_FALSE(geometry.ScrollBy(inner, 48)) << "nothing more to show";
  EXPECT_TRUE(geometry.ScrollBy(inner, -1000));
  EXPECT_EQ(scrolled(), 0);
  Surface picture = Picture("frame_scrolls_page");
  EXPECT_NE(PixelAt(picture.get(), kFrame.right - 4, kFrame.top + 4), kInnerColor) << "the bar at the frame's edge";
  EXPECT_FALSE(geometry.ScrollBy(page_.Find(u"#top"), 48)) << "the page around the frame has nothing more to show";
}

// The body of the frame's page ends well above the frame's bottom; the canvas it gives fills the frame all
// the same, in the picture painted again after the change as in a new one.
TEST_F(FramesTest, CanvasChangeRepaintsTheWholeFrame) {
  LoadFrame(kPaddedPage);
  Picture("frame_canvas_before_change");
  const POINT belowBody{kFrame.left + 1, kFrame.bottom - 2};
  ASSERT_LT(Border(u"body > #inner").bottom + 24, belowBody.y);

  page_.Find(u"body > #inner").Parent()->SetAttribute(hlengine::Name::Intern("class"), u"dark");
  Surface picture = Picture("frame_canvas_after_change");
  EXPECT_EQ(PixelAt(picture.get(), belowBody.x, belowBody.y), 0x203040u);
}

// A page that is not a whole document: its root is the root of its page all the same, and takes nothing
// from the page around the frame.
TEST_F(FramesTest, FramePageInheritsNothingFromAroundTheFrame) {
  LoadFrame("<div id='inner'><span id='word'>IIIIIIII</span></div>");
  Surface picture = Picture("frame_page_inherits_nothing");

  const RECT word = Border(u"#word");
  EXPECT_LT(word.bottom - word.top, 20) << "the page's font, not the size the page around the frame gives";
  bool tinted = false;
  bool inked = false;
  for (int y = word.top; y < word.bottom; ++y) {
    for (int x = word.left; x < word.right; ++x) {
      const uint32_t pixel = PixelAt(picture.get(), x, y);
      const int red = static_cast<int>(pixel >> 16);
      const int green = static_cast<int>((pixel >> 8) & 0xFF);
      inked = inked || pixel != kWhite;
      tinted = tinted || red - green > 40;
    }
  }
  EXPECT_TRUE(inked);
  EXPECT_FALSE(tinted) << "the page's text colour, not the one the page around the frame gives";
}

// A box of the frame's page marked active and given other content at once, as a scan's box is when the scan
// starts: the rule for the mark shows, though the box's children are built again in the same update.
TEST_F(FramesTest, MarkSetWithNewContentShowsItsRule) {
  LoadFrame(
      "<html><head><style>body { margin: 0 }"
      "#boxes caption { display: block; height: 20px; border: 4px solid #d5dbe3 }"
      "#boxes caption[active] { border-color: #8fb3e0 }"
      "</style></head><body><div id='boxes'><caption id='box'><div>ready</div></caption></div></body></html>");
  const POINT border{kFrame.left + 1, kFrame.top + 1};
  ASSERT_EQ(PixelAt(Picture("frame_box_before_mark").get(), border.x, border.y), 0xd5dbe3u);
  const unsigned rebuilds = page_.View().Rebuilds();

  hlengine::Element& box = page_.Find(u"#box");
  box.SetAttribute(hlengine::Name::Intern("active"), u"");
  box.RemoveAllNodes();
  box.Insert(*hlengine::HtmlParser::ParseDocument("<div>running</div>"), 0);
  Surface picture = Picture("frame_box_after_mark");

  EXPECT_EQ(page_.View().Rebuilds(), rebuilds);
  EXPECT_EQ(PixelAt(picture.get(), border.x, border.y), 0x8fb3e0u);
}

// Another page loaded into the frame takes the frame's part of the mirror alone, styled by its own sheets: the
// picture is that of the page around the frame built anew with it.
TEST_F(FramesTest, AnotherPageInTheFrameIsBuiltWithoutTheRestOfTheMirror) {
  LoadFrame(kLargePage);
  Picture("frame_before_another_page");
  const unsigned rebuilds = page_.View().Rebuilds();

  hlengine::Element& frame = page_.Find(u"#contents");
  frame.RemoveAllNodes();
  frame.Insert(*hlengine::HtmlParser::ParseDocument(kPaddedPage), 0);
  page_.document.RefreshFramePageStyleSheets(frame);
  Surface picture = Picture("frame_after_another_page");

  EXPECT_EQ(page_.View().Rebuilds(), rebuilds);
  RenderTestPage fresh(kPage, kViewport);
  fresh.Find(u"#contents").Insert(*hlengine::HtmlParser::ParseDocument(kPaddedPage), 0);
  fresh.document.RefreshPageStyleSheets();
  Surface expected = RenderDocument(fresh.document, kViewport.cx, kViewport.cy);
  ASSERT_EQ(cairo_image_surface_get_height(picture.get()), cairo_image_surface_get_height(expected.get()));
  for (int y = 0; y < kViewport.cy; ++y) {
    for (int x = 0; x < kViewport.cx; ++x) {
      ASSERT_EQ(PixelAt(picture.get(), x, y), PixelAt(expected.get(), x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(Border(u"#inner").left, kFrame.left + 28);
}

struct ChangeCase {
  const char* name;
  std::function<void(RenderTestPage&)> change;
  int innerHeight;
};

class FrameChangesTest : public FramesTest, public ::testing::WithParamInterface<ChangeCase> {};

// A change styled in place, around the frame (which styles the frame's page again) or in the frame's page:
// either way each page keeps to its own sheets.
TEST_P(FrameChangesTest, ChangeInPlaceKeepsEachPageToItsSheets) {
  LoadFrame(kPaddedPage);
  Picture(std::string("frame_before_change_") + GetParam().name);
  const unsigned rebuilds = page_.View().Rebuilds();

  GetParam().change(page_);
  Surface picture = Picture(std::string("frame_after_change_") + GetParam().name);

  EXPECT_EQ(page_.View().Rebuilds(), rebuilds);
  const RECT inner = Border(u"#inner");
  EXPECT_EQ(inner.left, kFrame.left + 28);
  EXPECT_EQ(inner.top, kFrame.top + 24);
  EXPECT_EQ(inner.bottom - inner.top, GetParam().innerHeight);
  EXPECT_EQ(PixelAt(picture.get(), inner.left + 1, inner.top + 1), kInnerColor);
  EXPECT_EQ(PixelAt(picture.get(), kFrame.left + 1, kFrame.top + 1), kCanvasColor);
  EXPECT_EQ(Border(u"#top").left, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameChangesTest,
    ::testing::Values(ChangeCase{"around_the_frame",
                                 [](RenderTestPage& page) {
                                   page.Find(u"#wrapper").SetAttribute(hlengine::Name::Intern("class"), u"changed");
                                 },
                                 10},
                      ChangeCase{"in_the_frame_page",
                                 [](RenderTestPage& page) {
                                   page.Find(u"#inner").ChangeState(hlengine::kStateChecked, 0, true);
                                 },
                                 14}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hlrender
