#include <string>

#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlengine/ElementState.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::PixelAt;
using testing::RenderTestPage;
using testing::SamePictures;

constexpr SIZE kViewport{300, 200};

// Rows of 20 pixels, more than the window shows; the row "r<n>" holds the cell "c<n>".
std::string LongTable(const std::string& extraCell) {
  std::string page =
      "<html><head><style>body { margin: 0 } table { border-spacing: 0 } "
      "td { height: 20px; padding: 0 } tr:hover td { background-color: #ff0000 }</style></head>"
      "<body><table>";
  for (int row = 0; row < 60; ++row) {
    const std::string n = std::to_string(row);
    page += "<tr id='r" + n + "'><td id='c" + n + "' style='width: 100px'>row " + n + "</td>" +
            (row == 5 ? extraCell : "<td>x</td>") + "</tr>";
  }
  return page + "</table></body></html>";
}

// The view's retained picture as a paint brings it up to date, where the view repaints only what changed.
void PaintOnto(RenderTestPage& page, cairo_surface_t* surface) {
  cairo_t* cairo = cairo_create(surface);
  page.View().Paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
}

// Only the rows the damaged area meets are walked: a row repainted on its own is painted
// as a fresh picture of the page paints it.
TEST(LongTablePaintingTest, ARowRepaintedOnItsOwnLooksAsInAFreshPicture) {
  RenderTestPage shown(LongTable("<td>x</td>"), kViewport);
  RenderTestPage fresh(LongTable("<td>x</td>"), kViewport);
  Surface updated(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kViewport.cx, kViewport.cy));
  PaintOnto(shown, updated.get());
  for (RenderTestPage* page : {&shown, &fresh}) {
    page->Find(u"#r7").ChangeState(hlengine::kStateHover, 0, true);
  }
  PaintOnto(shown, updated.get());
  Surface expected = RenderDocument(fresh.document, kViewport.cx, kViewport.cy);
  EXPECT_TRUE(SamePictures(updated.get(), expected.get()));
  const RECT cell = shown.View().Boxes(shown.Find(u"#c7"))->border;
  EXPECT_EQ(PixelAt(updated.get(), cell.right - 2, cell.top + 2), 0xff0000u);
}

// Positioned content in a cell is drawn in the positioned pass, which skips tables holding none.
TEST(LongTablePaintingTest, PositionedContentOfACellIsDrawn) {
  RenderTestPage page(LongTable("<td><span id='moved' style='position: relative; left: 20px; background: #00ff00'>"
                                "moved</span></td>"),
                      kViewport);
  Surface picture = RenderDocument(page.document, kViewport.cx, kViewport.cy);
  const RECT moved = page.View().Boxes(page.Find(u"#moved"))->border;
  // Inside the box wherever the shift is counted.
  EXPECT_EQ(PixelAt(picture.get(), moved.left + 25, moved.top + 5), 0x00ff00u);
}

}  // namespace
}  // namespace hlrender
