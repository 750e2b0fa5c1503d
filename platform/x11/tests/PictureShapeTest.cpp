// A window's X shape is the opaque part of its picture, in bands of rows with the same runs; a wholly opaque
// picture needs none.

#include "PictureShape.h"

#include <vector>

#include <gtest/gtest.h>

#include "hlrender/CairoSurface.h"

namespace x11 {
namespace {

// A 10x6 picture, opaque only inside the given rectangles.
hlrender::Surface PictureWithOpaque(const std::vector<xcb_rectangle_t>& opaque) {
  hlrender::Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 6));
  cairo_t* cairo = cairo_create(picture.get());
  cairo_set_source_rgb(cairo, 0.2, 0.4, 0.6);
  for (const xcb_rectangle_t& rect : opaque) {
    cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
  }
  cairo_fill(cairo);
  cairo_destroy(cairo);
  return picture;
}

std::vector<std::vector<int>> AsLists(const std::vector<xcb_rectangle_t>& shape) {
  std::vector<std::vector<int>> lists;
  for (const xcb_rectangle_t& rect : shape) {
    lists.push_back({rect.x, rect.y, rect.width, rect.height});
  }
  return lists;
}

TEST(OpaqueShapeTest, AWhollyOpaquePictureNeedsNoShape) {
  EXPECT_TRUE(OpaqueShape(PictureWithOpaque({{0, 0, 10, 6}}).get()).empty());
}

TEST(OpaqueShapeTest, RowsWithTheSameRunsMakeOneBand) {
  const auto shape = OpaqueShape(PictureWithOpaque({{1, 0, 8, 1}, {0, 1, 10, 4}, {1, 5, 8, 1}}).get());
  EXPECT_EQ(AsLists(shape), (std::vector<std::vector<int>>{{1, 0, 8, 1}, {0, 1, 10, 4}, {1, 5, 8, 1}}));
}

TEST(OpaqueShapeTest, HolesSplitARowAndTransparentRowsAddNothing) {
  const auto shape = OpaqueShape(PictureWithOpaque({{0, 2, 3, 2}, {6, 2, 4, 2}}).get());
  EXPECT_EQ(AsLists(shape), (std::vector<std::vector<int>>{{0, 2, 3, 2}, {6, 2, 4, 2}}));
}

}  // namespace
}  // namespace x11
