/*
 * Draws a document into a picture of a chosen size and turns pictures into PNG bytes or files.
 * RenderDocument borrows the document's view for one picture and then restores its viewport.
 * EncodePng decides whether alpha is needed, lets DeflateRows pull converted rows out of
 * SurfaceRows, and wraps the result in PNG chunks. WritePng stores those bytes in a file. Failure
 * to encode shows as an empty string, which WritePng turns into false.
 */
#include "hlrender/Snapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <libdeflate.h>

#include "RowDeflater.h"
#include "hlengine/Document.h"
#include "hlrender/Views.h"

namespace hlrender {
namespace {

// Highest byte first, as PNG wants its numbers: 800 is 0x320 and becomes the bytes 00 00 03 20.
void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

// The length counts the data alone, while the checksum covers the type and the data; hence start
// is taken after the length is written. The array of five holds a four-letter type and its
// terminating zero, which is not written.
void AppendChunk(std::string& out, const char (&type)[5], const std::string& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  AppendBigEndian(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

// Undoes the premultiplication, rounding to the nearest: channel 64 at alpha 128 gives (16320 +
// 64) / 128 = 128. Alpha 0 is answered first to avoid dividing by zero, and 255 leaves the channel
// as it is.
uint8_t Straight(uint32_t channel, uint32_t alpha) {
  return static_cast<uint8_t>(alpha == 0 ? 0 : alpha == 255 ? channel : (channel * 255 + alpha / 2) / alpha);
}

bool EveryPixelOpaque(cairo_surface_t* surface) {
  // This format's top byte is unused and may hold anything, so it must not be read as alpha.
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
    return true;
  }
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    uint32_t alphas = 0xFF000000;
    for (int x = 0; x < width; ++x) {
      // The top byte stays 0xFF only if it is 0xFF in every pixel of the row, so one test after
      // the row replaces a branch for each pixel.
      alphas &= pixels[x];
    }
    if (alphas != 0xFF000000) {
      return false;
    }
  }
  return true;
}

// Cairo keeps pixels as native-endian words with premultiplied alpha; PNG wants straight RGB or RGBA bytes,
// each row after its filter byte (none). An opaque picture leaves its alpha out: a quarter fewer bytes to
// deflate.
class SurfaceRows final : public PngRowSource {
 public:
  // Borrows the surface's memory, so the surface must outlive this object and stay undrawn
  // meanwhile.
  SurfaceRows(cairo_surface_t* surface, bool opaque)
      : data_(cairo_image_surface_get_data(surface)),
        width_(cairo_image_surface_get_width(surface)),
        height_(cairo_image_surface_get_height(surface)),
        stride_(cairo_image_surface_get_stride(surface)),
        opaque_(opaque) {}

  size_t RowCount() const override { return static_cast<size_t>(height_); }
  size_t RowBytes() const override { return 1 + static_cast<size_t>(width_) * PixelBytes(); }
  size_t PixelBytes() const override { return opaque_ ? 3 : 4; }

  bool RepeatsAbove(size_t row) const override {
    // Compares the picture's own words, without the row padding that the stride may add. Equal
    // words convert to equal bytes, and the filter byte is the same for all rows.
    return row > 0 && std::memcmp(Pixels(row), Pixels(row - 1), static_cast<size_t>(width_) * sizeof(uint32_t)) == 0;
  }

  void MakeRow(size_t row, uint8_t* out) const override {
    *out++ = 0;  // the row's filter: none
    const uint32_t* pixels = Pixels(row);
    const size_t channels = PixelBytes();
    for (int x = 0; x < width_; ++x, out += channels) {
      const uint32_t pixel = pixels[x];
      // With 255 here, Straight passes the channels through unchanged and the unused top byte is
      // ignored.
      const uint32_t alpha = opaque_ ? 255 : pixel >> 24;
      out[0] = Straight((pixel >> 16) & 0xFF, alpha);
      out[1] = Straight((pixel >> 8) & 0xFF, alpha);
      out[2] = Straight(pixel & 0xFF, alpha);
      if (!opaque_) {
        out[3] = static_cast<uint8_t>(alpha);
      }
    }
  }

 private:
  const uint32_t* Pixels(size_t row) const {
    return reinterpret_cast<const uint32_t*>(data_ + static_cast<ptrdiff_t>(row) * stride_);
  }

  const unsigned char* data_;
  int width_;
  int height_;
  int stride_;
  bool opaque_;
};

}  // namespace

// A height of zero or less means as tall as the page needs at this width, which is why the width
// is raised to at least 1 before the view is asked.
Surface RenderDocument(hlengine::Document& document, int width, int height) {
  PageView& view = ViewOf(document);
  const SIZE previous = view.Viewport();
  width = std::max(width, 1);
  if (height <= 0) {
    height = std::max(view.MinHeight(width), 1);
  }
  view.SetViewport(SIZE{width, height});
  Surface surface = view.TakePicture();
  view.SetViewport(previous);
  // Without a picture the caller gets a blank, transparent one of the same size instead of null.
  return surface ? std::move(surface) : Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

std::string EncodePng(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return {};
  }
  // Cairo may still hold drawing back; flushing brings it into the memory that is read directly
  // below.
  cairo_surface_flush(surface);
  const bool opaque = EveryPixelOpaque(surface);
  const std::string packed = DeflateRows(SurfaceRows(surface, opaque));
  if (packed.empty()) {
    return {};
  }
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(cairo_image_surface_get_width(surface)));
  AppendBigEndian(header, static_cast<uint32_t>(cairo_image_surface_get_height(surface)));
  // Must agree with the bytes per pixel SurfaceRows wrote, so both follow from the same flag.
  const char colourType = opaque ? 2 : 6;         // RGB or RGBA
  header += std::string{8, colourType, 0, 0, 0};  // 8 bits, deflate, adaptive filters, not interlaced
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  // Encoding comes before opening, so a picture that can't be encoded leaves an existing file
  // untouched.
  const std::string png = EncodePng(surface);
  if (png.empty()) {
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers opening,
  // writing and flushing.
  return static_cast<bool>(file.flush());
}

}  // namespace hlrender
