/*
 * Draws whole pages to image surfaces and checks them by probing single pixels, at places computed
 * from the boxes the view reports. The fixture builds one demo page with a caption, a table, a
 * button, form controls and a picture served from memory; its tests cover drawing, a state change
 * between two drawings, and hit testing. A separate test checks which element is found where
 * floats and positioned boxes overlap other blocks.
 */
#include <string>

#include <gtest/gtest.h>

#include "MapLoader.h"
#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlengine/ElementState.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::MapLoader;
using testing::PixelAt;
using testing::RenderTestPage;

constexpr uint32_t kWhite = 0xFFFFFF;

// Cairo may hand over the PNG in several pieces, so each is appended to the string passed as the
// closure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG of one colour, made here so that no picture lives in the tree.
std::string SolidPng(int width, int height, double red, double green, double blue) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cairo = cairo_create(surface.get());
  cairo_set_source_rgb(cairo, red, green, blue);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  std::string bytes;
  cairo_surface_write_to_png_stream(surface.get(), &AppendBytes, &bytes);
  return bytes;
}

// The rows get the ids r0 to r19, by which the tests find them.
std::string DemoPage() {
  std::string page =
      "<html><head><style>"
      "body { margin: 0; padding: 8px; font-size: 13px }"
      "#caption { font-size: 18px; font-weight: bold; background-color: #203060; color: white; padding: 4px }"
      "table { width: 100%; border-spacing: 0 } td { padding: 2px 4px; height: 16px }"
      "tr:current { background-color: #ff8000 }"
      "#go { background-color: #30a030; color: white; border: 2px solid #106010; width: 80px; height: 24px }"
      "</style></head><body>"
      "<div id='caption'>Scan results</div><table id='grid'>";
  for (int row = 0; row < 20; ++row) {
    page += "<tr id='r" + std::to_string(row) + "'><td>file_" + std::to_string(row) + ".exe</td><td>ok</td></tr>";
  }
  page +=
      "</table><button id='go'>Scan</button> <input type='checkbox' id='check' checked/>"
      "<select id='choice' type='select-dropdown'><option>First</option><option selected>Second</option></select>"
      "<img id='logo' src='logo.png'/></body></html>";
  return page;
}

class RenderingTest : public ::testing::Test {
 protected:
  RenderingTest() : page_(DemoPage(), SIZE{480, 600}) {
    // The colour is 0xcc3333 written as fractions: 204 is 0xcc and 51 is 0x33. The file is in the
    // map before the view gets the loader.
    loader_.files[u"logo.png"] = SolidPng(32, 24, 204 / 255.0, 51 / 255.0, 51 / 255.0);
    page_.View().SetResourceLoader(&loader_);
    // What the check box control does with its "checked" attribute when it attaches.
    page_.Find(u"#check").ChangeState(hlengine::kStateChecked, 0, false);
  }

  // Dereferences the boxes unchecked, so the selector must name an element that has a box.
  RECT Border(std::u16string_view selector) { return page_.View().Boxes(page_.Find(selector))->border; }
  static POINT Centre(const RECT& box) { return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

  // Declared before the page, so it is destroyed after it: the view holds a pointer to this
  // loader.
  MapLoader loader_;
  RenderTestPage page_;
};

TEST_F(RenderingTest, DemoPageDrawsEveryPartLegibly) {
  // The height of 0 leaves the surface's height to the page; below it is checked against the
  // view's minimal height.
  Surface surface = RenderDocument(page_.document, 480, 0);
  ASSERT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 480);
  const int height = cairo_image_surface_get_height(surface.get());
  // Each of the 20 rows is at least 20 pixels high, 16 of cell height and 2 of padding above and
  // below; the 30 is a lower bound for the rest.
  EXPECT_GT(height, 20 * 20 + 30);
  EXPECT_EQ(height, page_.View().MinHeight(480));

  const RECT caption = Border(u"#caption");
  // The body's padding of 8 pixels sets the caption in on both sides, so it ends at 480 - 8 = 472.
  EXPECT_EQ(caption.left, 8);
  EXPECT_EQ(caption.top, 8);
  EXPECT_EQ(caption.right, 472);
  // One pixel in is still within the caption's padding of 4, clear of its text.
  EXPECT_EQ(PixelAt(surface.get(), caption.left + 1, caption.top + 1), 0x203060u);

  const RECT first = Border(u"#r0");
  const RECT last = Border(u"#r19");
  // Without border spacing, equal rows follow each other directly, so the last starts 19 row
  // heights below the first.
  EXPECT_EQ(last.top - first.top, 19 * (first.bottom - first.top));
  EXPECT_GE(first.top, caption.bottom);

  const RECT button = Border(u"#go");
  // The page's width of 80 is the content's; its border adds 2 on each side, and 10 more on each
  // side is padding the page's own style does not set.
  EXPECT_EQ(button.right - button.left, 80 + 2 * 2 + 2 * 10);
  // Three pixels in is just past the border of 2, so this is the background; the corner itself is
  // border.
  EXPECT_EQ(PixelAt(surface.get(), button.left + 3, button.top + 3), 0x30a030u);
  EXPECT_EQ(PixelAt(surface.get(), button.left, button.top), 0x106010u);

  const RECT check = Border(u"#check");
  // Inside its upper left corner: the middle holds the tick.
  EXPECT_EQ(PixelAt(surface.get(), check.left + 2, check.top + 2), 0x2a5db0u);

  const RECT choice = Border(u"#choice");
  EXPECT_GT(choice.right - choice.left, 60);
  bool choiceHasInk = false;
  // Scans the middle line for any pixel that is not white, leaving out 2 pixels at each end so
  // that the edges do not count as text.
  for (int x = choice.left + 2; x < choice.right - 2; ++x) {
    choiceHasInk = choiceHasInk || PixelAt(surface.get(), x, Centre(choice).y) != kWhite;
  }
  EXPECT_TRUE(choiceHasInk);

  const RECT logo = Border(u"#logo");
  // The page gives the picture no size, so it takes the 32 by 24 of the file.
  EXPECT_EQ(logo.right - logo.left, 32);
  EXPECT_EQ(logo.bottom - logo.top, 24);
  EXPECT_EQ(PixelAt(surface.get(), logo.left + 16, logo.top + 12), 0xcc3333u);
}

TEST_F(RenderingTest, RowMadeCurrentIsDrawnWithThePageCurrentRowStyle) {
  Surface before = RenderDocument(page_.document, 480, 0);
  const RECT row = Border(u"#r3");
  // Three pixels from the right edge lies within the cell's padding of 4, so no text can cover the
  // probe.
  const POINT probe{row.right - 3, Centre(row).y};
  EXPECT_EQ(PixelAt(before.get(), probe.x, probe.y), kWhite);
  // Read after the first drawing, so that only work caused by the state change could raise it.
  const unsigned rebuilds = page_.View().Rebuilds();

  page_.Find(u"#r3").ChangeState(hlengine::kStateCurrent, 0, true);
  Surface after = RenderDocument(page_.document, 480, 0);
  EXPECT_EQ(PixelAt(after.get(), probe.x, probe.y), 0xff8000u);
  EXPECT_EQ(page_.View().Rebuilds(), rebuilds) << "a state change is applied to the mirror in place";
}

TEST_F(RenderingTest, ClickAtTheCentreOfTheButtonFindsTheButton) {
  const RECT button = Border(u"#go");
  EXPECT_EQ(page_.View().ElementAt(Centre(button)), &page_.Find(u"#go"));
  // The innermost element is found: the cell and not the row around it.
  const RECT cell = Border(u"#r5 > td");
  EXPECT_EQ(page_.View().ElementAt(Centre(cell)), &page_.Find(u"#r5 > td"));
  const RECT row = Border(u"#r5");
  // Cell and row share their upper left corner because the table has no border spacing.
  EXPECT_EQ(row.top, cell.top);
  EXPECT_EQ(row.left, cell.left);
  // This point is in the body's padding of 8 pixels, outside all of its children.
  EXPECT_EQ(page_.View().ElementAt(POINT{2, 2}), &page_.Find(u"body"));
}

// A box's blocks that come after a float reach under it, though their lines go round it; the float is painted
// over them and is what a click there finds, positioned boxes likewise.
TEST(HitTestTest, FloatsAndPositionedBoxesAreFoundOverTheBlocksAfterThem) {
  RenderTestPage page(
      "<html><body style='margin: 0'><div id='box' style='width: 300px; position: relative'>"
      "<button id='float' style='float: right; width: 80px; height: 24px'>Go</button>"
      "<div id='label' style='height: 40px'>A label beside the button</div>"
      "<div id='over' style='position: absolute; left: 0; top: 0; width: 20px; height: 20px'></div>"
      "<div id='under' style='height: 30px'>Below</div></div></body></html>");
  const RECT button = page.View().Boxes(page.Find(u"#float"))->border;
  // Guards the middle computed next: an empty box would make the hit test meaningless.
  ASSERT_GT(button.right, button.left);
  const POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  EXPECT_EQ(page.View().ElementAt(middle), &page.Find(u"#float"));
  // The positioned box covers the first 20 pixels each way, so it is found over the label it
  // overlaps.
  EXPECT_EQ(page.View().ElementAt(POINT{10, 10}), &page.Find(u"#over"));
  // At the same height but right of the positioned box and left of the float, the label itself is
  // found.
  EXPECT_EQ(page.View().ElementAt(POINT{100, 10}), &page.Find(u"#label"));
}

}  // namespace
}  // namespace hlrender
