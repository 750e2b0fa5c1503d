#include "hlrender/Snapshot.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include <zlib.h>

#include "hlengine/Document.h"
#include "hlrender/Views.h"

namespace hlrender {
namespace {

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

void AppendChunk(std::string& out, const char (&type)[5], const std::string& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  AppendBigEndian(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// Cairo keeps pixels as native-endian words with premultiplied alpha; PNG wants straight RGBA bytes, each
// row after its filter byte (none).
std::string RgbaRows(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  std::string rows;
  rows.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * 4));
  for (int y = 0; y < height; ++y) {
    rows += '\0';
    const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[x];
      const uint32_t alpha = opaque ? 255 : pixel >> 24;
      auto straight = [alpha](uint32_t channel) {
        return static_cast<char>(alpha == 0 ? 0 : alpha == 255 ? channel : (channel * 255 + alpha / 2) / alpha);
      };
      rows += straight((pixel >> 16) & 0xFF);
      rows += straight((pixel >> 8) & 0xFF);
      rows += straight(pixel & 0xFF);
      rows += static_cast<char>(alpha);
    }
  }
  return rows;
}

}  // namespace

Surface RenderDocument(hlengine::Document& document, int width, int height) {
  PageView& view = ViewOf(document);
  const SIZE previous = view.Viewport();
  width = std::max(width, 1);
  if (height <= 0) {
    height = std::max(view.MinHeight(width), 1);
  }
  view.SetViewport(SIZE{width, height});
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cairo = cairo_create(surface.get());
  view.Paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface.get());
  view.SetViewport(previous);
  return surface;
}

std::string EncodePng(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return {};
  }
  const std::string rows = RgbaRows(surface);
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(cairo_image_surface_get_width(surface)));
  AppendBigEndian(header, static_cast<uint32_t>(cairo_image_surface_get_height(surface)));
  header += std::string{8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filters, not interlaced
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  const std::string png = EncodePng(surface);
  if (png.empty()) {
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace hlrender
