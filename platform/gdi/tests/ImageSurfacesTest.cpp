#include "gdi/ImageSurfaces.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct SurfaceSize {
  int width;
  int height;
};

class ImageSurfacesTest : public ::testing::TestWithParam<SurfaceSize> {};

// Small ones as cairo makes them, those of a megabyte and more in a mapping of their own, on huge pages where they
// fill them: either way cleared, of the size asked for, and writable to their last pixel.
TEST_P(ImageSurfacesTest, ASurfaceComesClearedAndWholeAtEverySize) {
  const auto [width, height] = GetParam();
  cairo_surface_t* surface = gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, width, height);
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(surface), width);
  EXPECT_EQ(cairo_image_surface_get_height(surface), height);
  const int stride = cairo_image_surface_get_stride(surface);
  EXPECT_EQ(stride, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width));
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  EXPECT_TRUE(std::all_of(pixels, pixels + bytes, [](unsigned char byte) { return byte == 0; }));

  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgb(cairo, 1, 0, 0);
  cairo_rectangle(cairo, width - 1, height - 1, 1, 1);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  const auto* last = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(stride) * (height - 1)) + width - 1;
  EXPECT_EQ(*last, 0xFFFF0000u);
  cairo_surface_destroy(surface);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageSurfacesTest,
                         ::testing::Values(SurfaceSize{1, 1}, SurfaceSize{511, 512}, SurfaceSize{512, 512},
                                           SurfaceSize{800, 600}, SurfaceSize{1921, 1081}));

// The huge pages of the mappings that hold [start, end), read from the process's own smaps.
size_t HugePageBytesOver(uintptr_t start, uintptr_t end) {
  std::ifstream smaps("/proc/self/smaps");
  size_t huge = 0;
  bool overlaps = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t from = 0;
    uintptr_t to = 0;
    char dash = 0;
    std::istringstream fields(line);
    if (fields >> std::hex >> from >> dash >> to && dash == '-') {
      overlaps = from < end && to > start;
    } else if (overlaps && line.rfind("AnonHugePages:", 0) == 0) {
      huge += std::stoul(line.substr(14)) * 1024;
    }
  }
  return huge;
}

class ImageSurfaceMemoryTest : public ::testing::TestWithParam<SurfaceSize> {};

// A picture painted whole lies on no huge page its pixels do not fill: one would hold up to 2 MiB for less, as a
// window's picture of 800 by 600 is.
TEST_P(ImageSurfaceMemoryTest, APicturePaintedWholeLiesOnlyOnHugePagesItFills) {
  const auto [width, height] = GetParam();
  cairo_surface_t* surface = gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, width, height);
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  const auto start = reinterpret_cast<uintptr_t>(cairo_image_surface_get_data(surface));
  const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * static_cast<size_t>(height);
  constexpr size_t kHugePage = size_t{2} << 20;
  EXPECT_LE(HugePageBytesOver(start, start + bytes), bytes / kHugePage * kHugePage);
  cairo_surface_destroy(surface);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ImageSurfaceMemoryTest,
                         ::testing::Values(SurfaceSize{800, 500}, SurfaceSize{800, 600}, SurfaceSize{1024, 768},
                                           SurfaceSize{1921, 1081}));

// The pages of [start, start + bytes) the process holds in memory now.
size_t ResidentPages(const unsigned char* start, size_t bytes) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(const_cast<unsigned char*>(start), bytes, resident.data()) != 0) {
    return 0;
  }
  return static_cast<size_t>(std::count_if(resident.begin(), resident.end(), [](unsigned char in) { return in & 1; }));
}

// Whether this system makes a mapping's pages in one call; an older one leaves them to come as touched.
bool SystemMakesPagesAtOnce() {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const bool made = probe != MAP_FAILED && madvise(probe, page, MADV_POPULATE_WRITE) == 0;
  if (probe != MAP_FAILED) {
    munmap(probe, page);
  }
  return made;
}

// A window-sized picture that is painted whole has its pages before the painting starts, one that may stay
// untouched has none until it is touched; both come cleared.
TEST(ImageSurfacePagesTest, APictureAskedWholeHasItsPagesBeforeItIsTouched) {
  if (!SystemMakesPagesAtOnce()) {
    GTEST_SKIP() << "the system makes pages only as they are touched";
  }
  for (const gdi::SurfacePages pages : {gdi::SurfacePages::AsTouched, gdi::SurfacePages::AllAtOnce}) {
    cairo_surface_t* surface = gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, 800, 504, pages);
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * 504;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(ResidentPages(pixels, bytes), pages == gdi::SurfacePages::AllAtOnce ? (bytes + page - 1) / page : 0);
    EXPECT_TRUE(std::all_of(pixels, pixels + bytes, [](unsigned char byte) { return byte == 0; }));
    cairo_surface_destroy(surface);
  }
}

}  // namespace
