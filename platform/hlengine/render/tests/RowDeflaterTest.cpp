#include "RowDeflater.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libdeflate.h>

namespace hlrender {
namespace {

struct Rows {
  std::vector<uint8_t> bytes;
  size_t rowBytes;
  size_t pixelBytes;
  bool shareRepeats = false;  // a row equal to the one above points at the same bytes

  std::vector<const uint8_t*> List() const {
    std::vector<const uint8_t*> list;
    for (size_t at = 0; at < bytes.size(); at += rowBytes) {
      const bool repeats =
          shareRepeats && !list.empty() &&
          std::equal(bytes.begin() + static_cast<ptrdiff_t>(at - rowBytes), bytes.begin() + static_cast<ptrdiff_t>(at),
                     bytes.begin() + static_cast<ptrdiff_t>(at));
      list.push_back(repeats ? list.back() : bytes.data() + at);
    }
    return list;
  }
};

// Bytes that repeat nothing, from a fixed seed.
uint8_t Noise(uint32_t& seed) {
  seed = seed * 1664525U + 1013904223U;
  return static_cast<uint8_t>(seed >> 24);
}

// Rows as a picture gives them: a filter byte, then the pixels that `pixel` makes of each column and row.
template <typename PixelByte>
Rows MakeRows(size_t width, size_t height, size_t pixelBytes, PixelByte pixel) {
  Rows rows{{}, 1 + width * pixelBytes, pixelBytes};
  for (size_t y = 0; y < height; ++y) {
    rows.bytes.push_back(0);
    for (size_t x = 0; x < width * pixelBytes; ++x) {
      rows.bytes.push_back(pixel(x, y));
    }
  }
  return rows;
}

// Byte values each half as frequent as the one before, down to one in a million: the Huffman code that fits
// them best has codes longer than deflate's longest.
Rows SkewedRows() {
  uint32_t seed = 3;
  return MakeRows(512, 200, 3, [&seed](size_t, size_t) {
    uint32_t bits = 0;
    for (int part = 0; part < 4; ++part) {
      bits = (bits << 8) | Noise(seed);
    }
    return static_cast<uint8_t>(std::countr_zero(bits | (1U << 20)));
  });
}

std::vector<uint8_t> Inflated(const std::string& stream, size_t size) {
  std::vector<uint8_t> out(size + 1);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  size_t actual = 0;
  const libdeflate_result result =
      libdeflate_zlib_decompress(decompressor, stream.data(), stream.size(), out.data(), out.size(), &actual);
  libdeflate_free_decompressor(decompressor);
  EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
  out.resize(actual);
  return out;
}

TEST(RowDeflaterTest, StreamInflatesToTheRows) {
  uint32_t seed = 7;
  const struct {
    const char* name;
    Rows rows;
  } cases[] = {
      {"no rows", {{}, 7, 3}},
      {"one row", MakeRows(5, 1, 3, [](size_t x, size_t) { return static_cast<uint8_t>(x); })},
      {"one colour", MakeRows(800, 600, 3, [](size_t, size_t) { return uint8_t{0xFF}; })},
      {"a line on a plain ground",
       MakeRows(300, 40, 4, [](size_t x, size_t y) { return static_cast<uint8_t>(y == 20 || x == 17 ? 0x20 : 0xF0); })},
      {"stripes repeated in bands",
       MakeRows(97, 120, 3, [](size_t x, size_t y) { return static_cast<uint8_t>((x / 5 + y / 9) % 7 * 30); })},
      {"noise over several blocks", MakeRows(256, 200, 4, [&seed](size_t, size_t) { return Noise(seed); })},
      {"noise rows repeated", MakeRows(64, 50, 3,
                                       [](size_t x, size_t y) {
                                         uint32_t rowSeed = static_cast<uint32_t>(y / 10 * 1000 + x);
                                         return Noise(rowSeed);
                                       })},
      {"bytes as skewed as Huffman codes longer than deflate allows", SkewedRows()},
      {"rows longer than the window",
       MakeRows(12000, 4, 3, [](size_t x, size_t y) { return static_cast<uint8_t>(y < 2 ? x % 251 : 9); })},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const Rows& rows = each.rows;
    for (const bool share : {false, true}) {
      SCOPED_TRACE(share ? "repeated rows share their bytes" : "every row its own bytes");
      Rows listed = rows;
      listed.shareRepeats = share;
      const std::string stream = DeflateRows(listed.List(), rows.rowBytes, rows.pixelBytes);
      EXPECT_EQ(Inflated(stream, rows.bytes.size()), rows.bytes);
    }
  }
}

}  // namespace
}  // namespace hlrender
