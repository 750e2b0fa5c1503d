/*
 * Turns raw image bytes into pixels of 32 bits each, alpha in the top byte. Each public decoder
 * first looks at the leading bytes or the icon directory, then hands PNG data to DecodePng, whole
 * BMP, JPEG and GIF files to DecodePixbuf, and header-less bitmaps to DecodeDib. Icon decoding
 * picks a directory entry and runs its bytes through DecodePng or DecodeDib. DecodeDib relies on
 * ReadDibLayout to validate the header and compute every offset, then checks the total size once,
 * so the per-pixel helpers read without bounds checks of their own. Failure travels as an empty
 * optional, a null Pixbuf or a monostate.
 */
#include "ImageDecoding.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gdi/PngFiles.h"

namespace gdi {
namespace {

// Bounds the size arithmetic below: at 4096 by 4096 and 32 bits a row is 16384 bytes and the
// picture 64 MiB, so the products cannot overflow and a forged header cannot ask for a huge
// reserve.
constexpr int kLargestSide = 4096;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr size_t kIconDirectorySize = 6;
constexpr size_t kIconEntrySize = 16;

uint32_t Read32(std::span<const uint8_t> data, size_t offset) {
  return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
         (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
}

uint16_t Read16(std::span<const uint8_t> data, size_t offset) {
  return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

bool StartsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> signature) {
  return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
}

std::optional<DecodedImage> StraightPixels(const Pixbuf& pixbuf) {
  if (!pixbuf) {
    return std::nullopt;
  }
  const PixbufPixels source(*pixbuf);
  DecodedImage image;
  image.width = source.Width();
  image.height = source.Height();
  image.pixels.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.pixels.push_back(source.At(x, y));
    }
  }
  return image;
}

// Where the parts of a header-less bitmap lie, with offsets counted from the start of its header.
// ReadDibLayout fills it only after validation: height is positive, and the sign it had in the
// header survives as bottomUp.
struct DibLayout {
  int width = 0;
  int height = 0;
  bool bottomUp = true;
  int bitCount = 0;
  size_t colorsOffset = 0;
  size_t colorCount = 0;
  size_t colorSize = 4;
  size_t pixelsOffset = 0;
  size_t stride = 0;
};

// The header of a header-less bitmap; in an icon the height counts the picture and its mask.
std::optional<DibLayout> ReadDibLayout(std::span<const uint8_t> data, bool iconPicture) {
  if (data.size() < kCoreHeaderSize) {
    return std::nullopt;
  }
  const uint32_t headerSize = Read32(data, 0);
  DibLayout layout;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  // The 12-byte header has 16-bit sizes and 3-byte palette entries; the longer ones have 32-bit
  // sizes and 4-byte entries. Neither compression nor a colour count is read from the short form,
  // so the defaults above stand.
  if (headerSize == kCoreHeaderSize) {
    layout.width = Read16(data, 4);
    layout.height = static_cast<int16_t>(Read16(data, 6));
    layout.bitCount = Read16(data, 10);
    layout.colorSize = 3;
  } else if (headerSize >= kInfoHeaderSize && headerSize <= data.size()) {
    layout.width = static_cast<int32_t>(Read32(data, 4));
    layout.height = static_cast<int32_t>(Read32(data, 8));
    layout.bitCount = Read16(data, 14);
    compression = Read32(data, 16);
    colorsUsed = Read32(data, 32);
  } else {
    return std::nullopt;
  }
  // An icon picture 32 pixels high is stored with height 64, so it is halved before the sign and
  // the limits are looked at.
  if (iconPicture) {
    layout.height /= 2;
  }
  // A positive height means the last row is stored first. The sign has to be read before abs drops
  // it.
  layout.bottomUp = layout.height > 0;
  layout.height = std::abs(layout.height);
  const bool knownDepth = layout.bitCount == 1 || layout.bitCount == 4 || layout.bitCount == 8 ||
                          layout.bitCount == 24 || layout.bitCount == 32;
  const bool knownCompression = compression == kBiRgb || (compression == kBiBitfields && layout.bitCount == 32);
  if (layout.width <= 0 || layout.height <= 0 || layout.width > kLargestSide || layout.height > kLargestSide ||
      !knownDepth || !knownCompression || colorsUsed > 256) {
    return std::nullopt;
  }
  // With a 40-byte header the three 4-byte channel masks follow it and push the palette or pixels
  // 12 bytes on; longer headers hold the masks inside. The masks themselves are not read: DibPixel
  // takes 32-bit pixels as blue, green, red, alpha.
  layout.colorsOffset = headerSize + (compression == kBiBitfields && headerSize == kInfoHeaderSize ? 12 : 0);
  // A colour count of 0 stands for the full palette: 2, 16 or 256 entries for 1, 4 or 8 bits.
  // Deeper pictures get no palette here.
  layout.colorCount = layout.bitCount <= 8 ? (colorsUsed != 0 ? colorsUsed : (1u << layout.bitCount)) : 0;
  layout.pixelsOffset = layout.colorsOffset + layout.colorCount * layout.colorSize;
  // Rows are padded to whole 4-byte units. A 24-bit row of 3 pixels has 72 bits: (72 + 31) / 32 =
  // 3 units, so 12 bytes.
  layout.stride = ((static_cast<size_t>(layout.width) * static_cast<size_t>(layout.bitCount) + 31) / 32) * 4;
  return layout;
}

uint32_t PaletteColor(std::span<const uint8_t> data, const DibLayout& layout, size_t index) {
  // A palette may be shorter than the pixel depth allows, so a pixel can name an entry that does
  // not exist; it becomes opaque black rather than a read into the pixel data.
  if (index >= layout.colorCount) {
    return 0xFF000000u;
  }
  const size_t offset = layout.colorsOffset + index * layout.colorSize;
  return 0xFF000000u | (static_cast<uint32_t>(data[offset + 2]) << 16) |
         (static_cast<uint32_t>(data[offset + 1]) << 8) | data[offset];
}

// Reads pixel x of a stored row. Packed pixels start at the high bits: at 1 bit, x = 10 is bit 5
// of byte 1, and at 4 bits an even x is the upper half of its byte. Only the 32-bit case can
// return an alpha other than 0xFF.
uint32_t DibPixel(std::span<const uint8_t> data, const DibLayout& layout, const uint8_t* row, int x) {
  switch (layout.bitCount) {
    case 1:
      return PaletteColor(data, layout, (row[x / 8] >> (7 - x % 8)) & 1u);
    case 4:
      return PaletteColor(data, layout, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu);
    case 8:
      return PaletteColor(data, layout, row[x]);
    case 24:
      return 0xFF000000u | (static_cast<uint32_t>(row[3 * x + 2]) << 16) |
             (static_cast<uint32_t>(row[3 * x + 1]) << 8) | row[3 * x];
    default:
      return (static_cast<uint32_t>(row[4 * x + 3]) << 24) | (static_cast<uint32_t>(row[4 * x + 2]) << 16) |
             (static_cast<uint32_t>(row[4 * x + 1]) << 8) | row[4 * x];
  }
}

// Maps row y, counted from the top, to its place in storage: in a bottom-up picture of height 32,
// y = 0 is stored row 31. The colour rows and the icon mask both go through here, as they share
// one direction.
const uint8_t* RowOf(std::span<const uint8_t> data, size_t start, size_t stride, const DibLayout& layout, int y) {
  const int stored = layout.bottomUp ? layout.height - 1 - y : y;
  return data.data() + start + static_cast<size_t>(stored) * stride;
}

// A 32-bit picture whose alpha is all 0 carries no alpha: it is opaque, as at home.
void MakeOpaqueWithoutAlpha(DecodedImage& image) {
  const bool anyAlpha =
      std::any_of(image.pixels.begin(), image.pixels.end(), [](uint32_t pixel) { return (pixel >> 24) != 0; });
  if (!anyAlpha) {
    for (uint32_t& pixel : image.pixels) {
      pixel |= 0xFF000000u;
    }
  }
}

std::optional<DecodedImage> DecodeDib(std::span<const uint8_t> data, bool iconPicture) {
  const std::optional<DibLayout> layout = ReadDibLayout(data, iconPicture);
  if (!layout) {
    return std::nullopt;
  }
  // The mask has 1 bit per pixel with the same 4-byte row padding: a width of 48 gives (48 + 31) /
  // 32 = 2 units, 8 bytes.
  const size_t maskStride = ((static_cast<size_t>(layout->width) + 31) / 32) * 4;
  const size_t pixelBytes = layout->stride * static_cast<size_t>(layout->height);
  const size_t maskBytes = iconPicture ? maskStride * static_cast<size_t>(layout->height) : 0;
  // The offset is tested first so that the subtraction cannot wrap. An icon picture must bring its
  // whole mask, even if its alpha later makes the mask unneeded.
  if (layout->pixelsOffset > data.size() || data.size() - layout->pixelsOffset < pixelBytes + maskBytes) {
    return std::nullopt;
  }
  DecodedImage image;
  image.width = layout->width;
  image.height = layout->height;
  image.pixels.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = RowOf(data, layout->pixelsOffset, layout->stride, *layout, y);
    for (int x = 0; x < image.width; ++x) {
      image.pixels.push_back(DibPixel(data, *layout, row, x));
    }
  }
  if (layout->bitCount == 32) {
    MakeOpaqueWithoutAlpha(image);
  }
  // This must follow MakeOpaqueWithoutAlpha: a picture whose alpha was all 0 is now all 0xFF,
  // counts as having no alpha, and so still gets its mask applied.
  const bool hasAlpha = layout->bitCount == 32 && std::any_of(image.pixels.begin(), image.pixels.end(),
                                                              [](uint32_t pixel) { return (pixel >> 24) != 0xFF; });
  if (iconPicture && !hasAlpha) {
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* mask = RowOf(data, layout->pixelsOffset + pixelBytes, maskStride, *layout, y);
      for (int x = 0; x < image.width; ++x) {
        // A set mask bit makes the pixel fully transparent and clears its colour as well.
        if ((mask[x / 8] >> (7 - x % 8)) & 1u) {
          image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = 0;
        }
      }
    }
  }
  return image;
}

struct IconEntry {
  int width;
  int height;
  int bitCount;
  POINT hotspot;
  size_t offset;
  size_t size;
};

// Lists the pictures of an icon (type 1) or cursor (type 2) file. A directory that is cut off
// yields no entries at all, while a single entry pointing outside the file is merely left out, so
// the first element need not be the file's first entry.
std::vector<IconEntry> ReadIconDirectory(std::span<const uint8_t> data) {
  std::vector<IconEntry> entries;
  if (data.size() < kIconDirectorySize || Read16(data, 0) != 0 || (Read16(data, 2) != 1 && Read16(data, 2) != 2)) {
    return entries;
  }
  const bool cursor = Read16(data, 2) == 2;
  const size_t count = Read16(data, 4);
  if (data.size() < kIconDirectorySize + count * kIconEntrySize) {
    return entries;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kIconDirectorySize + i * kIconEntrySize;
    IconEntry entry;
    // The size is one byte, in which 256 does not fit; 0 stands for it.
    entry.width = data[at] == 0 ? 256 : data[at];
    entry.height = data[at + 1] == 0 ? 256 : data[at + 1];
    // Bytes 4 to 7 of an entry hold the hotspot in a cursor but planes and bit count in an icon.
    // Cursors get depth 0, so depth never settles a tie between them.
    entry.bitCount = cursor ? 0 : Read16(data, at + 6);
    entry.hotspot = cursor ? POINT{Read16(data, at + 4), Read16(data, at + 6)} : POINT{};
    entry.size = Read32(data, at + 8);
    entry.offset = Read32(data, at + 12);
    if (entry.offset <= data.size() && entry.size <= data.size() - entry.offset) {
      entries.push_back(entry);
    }
  }
  return entries;
}

// Nearest in size; on equal distance the larger picture, then the deeper one.
const IconEntry* PickEntry(const std::vector<IconEntry>& entries, int wantedWidth, int wantedHeight) {
  if (entries.empty()) {
    return nullptr;
  }
  if (wantedWidth == 0 && wantedHeight == 0) {
    return &entries.front();
  }
  const auto distance = [&](const IconEntry& entry) {
    return std::abs(entry.width - wantedWidth) + std::abs(entry.height - wantedHeight);
  };
  return &*std::min_element(entries.begin(), entries.end(), [&](const IconEntry& a, const IconEntry& b) {
    if (distance(a) != distance(b)) {
      return distance(a) < distance(b);
    }
    if (a.width != b.width) {
      return a.width > b.width;
    }
    return a.bitCount > b.bitCount;
  });
}

// gdk-pixbuf shows what there is of a cut-off file; a BMP file whose pixels do not all fit is refused here.
bool HasAllItsPixels(std::span<const uint8_t> file) {
  constexpr size_t kFileHeaderSize = 14;
  if (file.size() < kFileHeaderSize) {
    return false;
  }
  const std::optional<DibLayout> layout = ReadDibLayout(file.subspan(kFileHeaderSize), false);
  if (!layout) {
    // A header this code cannot read is no proof of missing pixels, so gdk-pixbuf gets to decide.
    return true;
  }
  // A BMP file states where its pixels begin, counted from the start of the file; that is used
  // here instead of the computed layout->pixelsOffset.
  const size_t pixelsOffset = Read32(file, 10);
  return pixelsOffset <= file.size() &&
         file.size() - pixelsOffset >= layout->stride * static_cast<size_t>(layout->height);
}

bool IsPngFile(std::span<const uint8_t> data) { return StartsWith(data, {0x89, 'P', 'N', 'G'}); }

bool IsBmpFile(std::span<const uint8_t> data) { return StartsWith(data, {'B', 'M'}); }

bool IsJpegOrGifFile(std::span<const uint8_t> data) {
  return StartsWith(data, {0xFF, 0xD8, 0xFF}) || StartsWith(data, {'G', 'I', 'F', '8'});
}

bool IsIconFile(std::span<const uint8_t> data) { return StartsWith(data, {0, 0, 1, 0}); }

Pixbuf DecodeBmpFile(std::span<const uint8_t> data) { return HasAllItsPixels(data) ? DecodePixbuf(data) : nullptr; }

AnyImage FromPixbuf(Pixbuf pixbuf) {
  if (!pixbuf) {
    return {};
  }
  return pixbuf;
}

AnyImage FromDecoded(std::optional<DecodedImage> image) {
  if (!image) {
    return {};
  }
  return std::move(*image);
}

std::span<const uint8_t> PictureOf(std::span<const uint8_t> data, const IconEntry& entry) {
  return data.subspan(entry.offset, entry.size);
}

// Takes the first usable entry without going through PickEntry; a picture that then fails to
// decode gives nothing, and later entries are not tried.
AnyImage DecodeFirstIconPicture(std::span<const uint8_t> data) {
  const std::vector<IconEntry> entries = ReadIconDirectory(data);
  if (entries.empty()) {
    return {};
  }
  const std::span<const uint8_t> picture = PictureOf(data, entries.front());
  return FromDecoded(IsPngFile(picture) ? DecodePng(picture) : DecodeDib(picture, true));
}

}  // namespace

std::optional<DecodedImage> DecodeBitmap(std::span<const uint8_t> data) {
  if (IsPngFile(data)) {
    return DecodePng(data);
  }
  if (IsBmpFile(data)) {
    return StraightPixels(DecodeBmpFile(data));
  }
  // A header-less bitmap has no signature to test for, so it is what remains after the others are
  // ruled out.
  return DecodeDib(data, false);
}

AnyImage DecodeAnyImageFile(std::span<const uint8_t> data) {
  // The signature includes type 1, so cursor files are not taken here, although DecodeIconFile
  // reads both.
  if (IsIconFile(data)) {
    return DecodeFirstIconPicture(data);
  }
  if (IsJpegOrGifFile(data)) {
    return FromPixbuf(DecodePixbuf(data));
  }
  if (IsPngFile(data)) {
    return FromDecoded(DecodePng(data));
  }
  if (IsBmpFile(data)) {
    return FromPixbuf(DecodeBmpFile(data));
  }
  return {};
}

std::optional<DecodedImage> DecodeIconFile(std::span<const uint8_t> data, int wantedWidth, int wantedHeight) {
  const std::vector<IconEntry> entries = ReadIconDirectory(data);
  const IconEntry* entry = PickEntry(entries, wantedWidth, wantedHeight);
  if (entry == nullptr) {
    return std::nullopt;
  }
  const std::span<const uint8_t> picture = PictureOf(data, *entry);
  std::optional<DecodedImage> image = IsPngFile(picture) ? DecodePng(picture) : DecodeDib(picture, true);
  // The hotspot lives in the directory, not in the picture, so it is added after decoding; for
  // icons it is 0, 0.
  if (image) {
    image->hotspot = entry->hotspot;
  }
  return image;
}

}  // namespace gdi
