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
};

// The rows as a source; one that tells of rows repeating the row above, or one that never does.
class ListedRows final : public PngRowSource {
 public:
  ListedRows(const Rows& rows, bool tellsRepeats) : rows_(rows), tellsRepeats_(tellsRepeats) {}

  size_t RowCount() const override { return rows_.bytes.size() / rows_.rowBytes; }
  size_t RowBytes() const override { return rows_.rowBytes; }
  size_t PixelBytes() const override { return rows_.pixelBytes; }
  bool RepeatsAbove(size_t row) const override {
    return tellsRepeats_ && row > 0 && std::equal(Row(row), Row(row) + rows_.rowBytes, Row(row - 1));
  }
  void MakeRow(size_t row, uint8_t* out) const override { std::copy_n(Row(row), rows_.rowBytes, out); }

 private:
  const uint8_t* Row(size_t row) const { return rows_.bytes.data() + row * rows_.rowBytes; }

  const Rows& rows_;
  bool tellsRepeats_;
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

// Rows of 1,000 bytes of noise, each met again 33 rows on and 264 bytes further along: the latest earlier place
// of its bytes is 32,736 bytes back, as far as deflate's window reaches.
Rows RowsMetAgainAtTheWindowsEnd() {
  return MakeRows(333, 100, 3, [](size_t x, size_t y) {
    // A byte of a hash of where it stands, which repeats nothing nearer.
    uint32_t place = static_cast<uint32_t>(y % 33 * 100000 + x + 264 * (y / 33));
    place = (place ^ (place >> 16)) * 0x45D9F3BU;
    place = (place ^ (place >> 16)) * 0x45D9F3BU;
    return static_cast<uint8_t>(place ^ (place >> 16));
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
      {"noise met again at the far end of the window", RowsMetAgainAtTheWindowsEnd()},
      {"rows longer than the window",
       MakeRows(12000, 4, 3, [](size_t x, size_t y) { return static_cast<uint8_t>(y < 2 ? x % 251 : 9); })},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const Rows& rows = each.rows;
    for (const bool tellsRepeats : {false, true}) {
      SCOPED_TRACE(tellsRepeats ? "the source tells of repeated rows" : "every row made anew");
      EXPECT_EQ(Inflated(DeflateRows(ListedRows(rows, tellsRepeats)), rows.bytes.size()), rows.bytes);
      // Two and three bands, as many as a machine's cores, and more than there are rows.
      for (const size_t bands : {2, 3, 8, 1000}) {
        SCOPED_TRACE(testing::Message() << bands << " bands");
        EXPECT_EQ(Inflated(DeflateRows(ListedRows(rows, tellsRepeats), bands), rows.bytes.size()), rows.bytes);
      }
    }
  }
}

// Each band starts its matches afresh but still finds its repeated rows and the rows above: a band costs a
// block's codes and an empty block, not its rows again.
TEST(RowDeflaterTest, BandsCostLittleMore) {
  const struct {
    const char* name;
    Rows rows;
  } cases[] = {
      {"one colour", MakeRows(800, 600, 3, [](size_t, size_t) { return uint8_t{0xFF}; })},
      {"stripes repeated in bands",
       MakeRows(797, 600, 3, [](size_t x, size_t y) { return static_cast<uint8_t>((x / 5 + y / 9) % 7 * 30); })},
  };
  constexpr size_t kBands = 8;
  constexpr size_t kMostPerBand = 400;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const ListedRows source(each.rows, true);
    EXPECT_LE(DeflateRows(source, kBands).size(), DeflateRows(source, 1).size() + kBands * kMostPerBand);
  }
}

TEST(RowDeflaterTest, BandCountFollowsThePicturesSizeAndTheCores) {
  const struct {
    const char* name;
    size_t rows;
    size_t rowBytes;
    unsigned cores;
    size_t bands;
  } cases[] = {
      {"no rows", 0, 301, 8, 1},
      {"a small control", 50, 301, 8, 1},
      {"a main window on one core", 504, 2401, 1, 1},
      {"cores unknown", 504, 2401, 0, 1},
      {"a main window", 504, 2401, 8, 3},
      {"a page's picture", 600, 2401, 8, 4},
      {"a large picture, a band per core", 4000, 3201, 8, 8},
      {"wide rows, fewer than the cores", 3, 400001, 8, 3},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(DeflateBandCount(each.rows, each.rowBytes, each.cores), each.bands);
  }
}

// Past the first 33 rows, each row is a match reaching back almost the whole window and the 264 bytes after it,
// which are new there: about half the bytes in all, where missing the far matches leaves every byte new.
TEST(RowDeflaterTest, MatchesReachBackTheWholeWindow) {
  const Rows rows = RowsMetAgainAtTheWindowsEnd();
  const std::string stream = DeflateRows(ListedRows(rows, true));
  EXPECT_LT(stream.size(), rows.bytes.size() * 2 / 3);
}

}  // namespace
}  // namespace hlrender
