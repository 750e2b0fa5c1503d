// Only what changed between two pictures of a window is sent to the X server, and nothing when nothing did.

#include "PictureDamage.h"

#include <optional>

#include <gtest/gtest.h>

#include "hlrender/CairoSurface.h"

namespace x11 {
namespace {

// Paints every pixel opaque white, so two pictures of the same size are equal until a Dot changes
// one of them. The returned surface owns the cairo image; the drawing context is destroyed here.
hlrender::Surface Picture(int width, int height) {
  hlrender::Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cairo = cairo_create(picture.get());
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  return picture;
}

// A 1x1 rectangle on whole coordinates covers exactly one pixel, so no antialiased edge spills
// into the neighbours and widens the area.
void Dot(cairo_surface_t* picture, int x, int y) {
  cairo_t* cairo = cairo_create(picture);
  cairo_set_source_rgb(cairo, 1, 0, 0);
  cairo_rectangle(cairo, x, y, 1, 1);
  cairo_fill(cairo);
  cairo_destroy(cairo);
}

struct DamageCase {
  const char* name;
  std::vector<POINT> dots;
  // Empty when nothing changed. Right and bottom are exclusive, so a dot at (5, 7) gives {5, 7, 6,
  // 8}.
  std::optional<RECT> expected;
};

class ChangedAreaTest : public testing::TestWithParam<DamageCase> {};

TEST_P(ChangedAreaTest, IsTheSmallestRectangleAroundTheChangedPixels) {
  hlrender::Surface before = Picture(40, 30);
  hlrender::Surface after = Picture(40, 30);
  for (const POINT& dot : GetParam().dots) {
    Dot(after.get(), dot.x, dot.y);
  }
  const std::optional<RECT> changed = ChangedArea(before.get(), after.get());
  // Stops the test on a mismatch, so the expected rectangle read below is known to be there.
  ASSERT_EQ(changed.has_value(), GetParam().expected.has_value());
  if (changed) {
    EXPECT_EQ(changed->left, GetParam().expected->left);
    EXPECT_EQ(changed->top, GetParam().expected->top);
    EXPECT_EQ(changed->right, GetParam().expected->right);
    EXPECT_EQ(changed->bottom, GetParam().expected->bottom);
  }
}

// With dots at (3, 20) and (30, 2), left comes from the first and top from the second, while right
// is 30 + 1 and bottom 20 + 1. The last column is x = 39 of a width of 40, which a comparison
// ending one pixel early would miss.
INSTANTIATE_TEST_SUITE_P(Cases, ChangedAreaTest,
                         testing::Values(DamageCase{"nothing", {}, std::nullopt},
                                         DamageCase{"one_pixel", {{5, 7}}, RECT{5, 7, 6, 8}},
                                         DamageCase{"two_apart", {{3, 20}, {30, 2}}, RECT{3, 2, 31, 21}},
                                         DamageCase{"corners", {{0, 0}, {39, 29}}, RECT{0, 0, 40, 30}},
                                         DamageCase{"last_column", {{39, 10}}, RECT{39, 10, 40, 11}}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(ChangedAreaTest, IsTheWholePictureWithoutAnEarlierOneOrAfterAResize) {
  hlrender::Surface small = Picture(10, 10);
  hlrender::Surface large = Picture(12, 10);
  const std::optional<RECT> first = ChangedArea(nullptr, small.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->right, 10);
  EXPECT_EQ(first->bottom, 10);
  // The widths differ, 10 against 12, so the whole new picture counts as changed, although both
  // are plain white.
  const std::optional<RECT> resized = ChangedArea(small.get(), large.get());
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->left, 0);
  EXPECT_EQ(resized->right, 12);
}

}  // namespace
}  // namespace x11
