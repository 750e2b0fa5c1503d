/*
 * Writes PNG, BMP and icon files into byte vectors. The PNG builders make filtered rows and pass
 * them to PngFile, which compresses them and wraps them in chunks. Nothing compares the declared
 * size with the rows supplied, which is how PngFileOfOneRow can promise more than it holds. PNG
 * numbers are written big-endian, BMP and icon numbers little-endian.
 */
#include "CraftedImages.h"

#include <algorithm>
#include <string_view>

#include <zlib.h>

namespace gditest {
namespace {

constexpr uint8_t kPngGrey = 0;
constexpr uint8_t kPngRgba = 6;
constexpr uint32_t kBiRle8 = 1;

// Writes the low `size` bytes, lowest first: 0x0128 in 2 bytes becomes 28 01.
void AppendLittle(Bytes& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

void AppendBig32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<uint8_t>(value >> shift));
  }
}

// The length counts the data alone, while the checksum covers the kind's letters and the data, so
// those two are joined before crc32 runs.
void AppendChunk(Bytes& out, std::string_view kind, const Bytes& data) {
  AppendBig32(out, static_cast<uint32_t>(data.size()));
  Bytes typed(kind.begin(), kind.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  AppendBig32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes Compressed(const Bytes& raw) {
  uLongf size = compressBound(raw.size());
  // compressBound gives the worst case; compress then sets size to the bytes it used, and the rest
  // is cut off.
  Bytes out(size);
  compress(out.data(), &size, raw.data(), raw.size());
  out.resize(size);
  return out;
}

// `rows` are the filtered rows: a filter byte (0, none) before each.
Bytes PngFile(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, const Bytes& rows) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  AppendBig32(header, width);
  AppendBig32(header, height);
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
  AppendChunk(out, "IHDR", header);
  AppendChunk(out, "IDAT", Compressed(rows));
  AppendChunk(out, "IEND", {});
  return out;
}

Bytes WhiteGreyRows(uint32_t width, uint32_t rows) {
  // One filter byte plus the pixels rounded up to whole bytes: a width of 10 gives 1 + 2 = 3. The
  // fill makes every pixel white, and the loop then sets the filter bytes back to 0.
  const size_t stride = 1 + (width + 7) / 8;
  Bytes out(stride * rows, 0xFF);
  for (size_t row = 0; row < rows; ++row) {
    out[row * stride] = 0;
  }
  return out;
}

}  // namespace

Bytes WhitePngFile(uint32_t width, uint32_t height) {
  return PngFile(width, height, 1, kPngGrey, WhiteGreyRows(width, height));
}

Bytes PngFileOfOneRow(uint32_t width, uint32_t height) {
  return PngFile(width, height, 1, kPngGrey, WhiteGreyRows(width, 1));
}

Bytes RgbaPngFile(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
  Bytes rows;
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[y * width + x];
      // Alpha is the top byte of the input but the last in the file: 0x80112233 becomes 11 22 33
      // 80.
      rows.insert(rows.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                               static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)});
    }
  }
  return PngFile(width, height, 8, kPngRgba, rows);
}

Bytes RleBmpFile(int32_t width, int32_t height, uint32_t colour) {
  constexpr uint32_t kHeadersSize = 14 + 40;
  constexpr uint32_t kPaletteSize = 4;
  Bytes runs;
  // A run's count is one byte, so a wide row is split: 600 becomes runs of 255, 255 and 90, all of
  // palette index 0.
  for (int32_t left = width; left > 0; left -= 255) {
    runs.insert(runs.end(), {static_cast<uint8_t>(std::min(left, 255)), 0});
  }
  runs.insert(runs.end(), {0, 1});
  Bytes out = {'B', 'M'};
  AppendLittle(out, kHeadersSize + kPaletteSize + static_cast<uint32_t>(runs.size()), 4);
  AppendLittle(out, 0, 4);
  AppendLittle(out, kHeadersSize + kPaletteSize, 4);
  AppendLittle(out, 40, 4);
  AppendLittle(out, static_cast<uint32_t>(width), 4);
  AppendLittle(out, static_cast<uint32_t>(height), 4);
  AppendLittle(out, 1, 2);
  AppendLittle(out, 8, 2);
  AppendLittle(out, kBiRle8, 4);
  AppendLittle(out, static_cast<uint32_t>(runs.size()), 4);
  AppendLittle(out, 2835, 4);
  AppendLittle(out, 2835, 4);
  AppendLittle(out, 1, 4);
  AppendLittle(out, 0, 4);
  AppendLittle(out, colour & 0xFFFFFFu, 4);
  out.insert(out.end(), runs.begin(), runs.end());
  return out;
}

Bytes IconFileOf(const Bytes& picture) {
  constexpr uint32_t kDirectorySize = 6 + 16;
  Bytes out;
  AppendLittle(out, 0, 2);
  AppendLittle(out, 1, 2);
  AppendLittle(out, 1, 2);
  out.insert(out.end(), {0, 0, 0, 0});
  AppendLittle(out, 1, 2);
  AppendLittle(out, 32, 2);
  AppendLittle(out, static_cast<uint32_t>(picture.size()), 4);
  // The picture starts right after the 6-byte header and the single 16-byte entry, at offset 22.
  AppendLittle(out, kDirectorySize, 4);
  out.insert(out.end(), picture.begin(), picture.end());
  return out;
}

}  // namespace gditest
