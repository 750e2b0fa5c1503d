#include "gdi/ImageSurfaces.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include <sys/mman.h>

namespace gdi {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// From this size on a picture has a mapping of its own, which goes back to the system whole with the picture and
// whose pages the picture does not paint are never touched, rather than a block of the heap.
constexpr size_t kLeastMappedBytes = size_t{1} << 20;

size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

size_t RoundDown(size_t value, size_t unit) { return value / unit * unit; }

struct Mapping {
  void* start;
  size_t length;
};

void Unmap(void* data) {
  const std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(data));
  munmap(mapping->start, mapping->length);
}

const cairo_user_data_key_t kMappingKey{};

// The pixels start on a huge page's boundary, which the extra huge page mapped leaves room for; only the huge
// pages the pixels fill whole are asked for, so the pixels that end the picture lie on small pages and no picture
// holds memory beyond its pixels. The pages of the mapping that hold no pixels are never touched. A system older
// than the call that makes all pages at once leaves them to come as they are touched.
cairo_surface_t* HugePageSurface(cairo_format_t format, int width, int height, int stride, size_t bytes,
                                 SurfacePages pages) {
  const size_t length = RoundUp(bytes, kHugePage) + kHugePage;
  void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) {
    return nullptr;
  }
  auto mapping = std::make_unique<Mapping>(Mapping{start, length});
  auto* pixels = reinterpret_cast<unsigned char*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
  madvise(pixels, RoundDown(bytes, kHugePage), MADV_HUGEPAGE);
  if (pages == SurfacePages::AllAtOnce) {
    madvise(pixels, bytes, MADV_POPULATE_WRITE);
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, format, width, height, stride);
  // The surface owns the mapping from here on; a surface that cannot hold it is dropped with it.
  Mapping* owned = mapping.release();
  if (cairo_surface_set_user_data(surface, &kMappingKey, owned, &Unmap) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    Unmap(owned);
    return nullptr;
  }
  return surface;
}

}  // namespace

cairo_surface_t* NewImageSurface(cairo_format_t format, int width, int height, SurfacePages pages) {
  const int stride = cairo_format_stride_for_width(format, width);
  if (stride > 0 && height > 0) {
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (bytes >= kLeastMappedBytes) {
      if (cairo_surface_t* surface = HugePageSurface(format, width, height, stride, bytes, pages)) {
        return surface;
      }
    }
  }
  return cairo_image_surface_create(format, width, height);
}

}  // namespace gdi
