/*
 * Decodes a PNG held in memory into 0xAARRGGBB pixels through libpng. The header is read first and
 * libpng is told to deliver four bytes a pixel; only when the result passes the checks is the
 * picture allocated and filled, and its bytes are then reordered in place. libpng leaves on an
 * error by longjmp, so each setjmp stands in a small function that owns nothing, while DecodePng
 * above it owns the reader, the source and the buffers.
 */
#include "gdi/PngFiles.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "PixbufDecoding.h"

namespace gdi {
namespace {

struct Source {
  std::span<const uint8_t> data;
  size_t offset = 0;
};

void ReadFromSource(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // Compared with what is left: of 10 bytes with 8 read, a request for 4 finds 2. png_error does
  // not return, so the copy below stays within the data.
  if (source->data.size() - source->offset < length) {
    png_error(png, "cut off");
  }
  std::memcpy(out, source->data.data() + source->offset, length);
  source->offset += length;
}

// A damaged file is refused without a word on the standard error.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp, png_const_charp) {}

class Reader {
 public:
  Reader()
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &IgnoreWarning)),
        info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
  // Accepts null structures, and runs after a libpng error too, as the jump never leaves the frame
  // that holds the Reader.
  ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool IsValid() const { return info_ != nullptr; }
  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int channels = 0;
};

// Nothing in this frame or below needs destroying, so libpng may jump out of it on an error.
void ReadHeaderAndSetUpRows(png_structp png, png_infop info, Source& source, Header& header) {
  png_set_read_fn(png, &source, &ReadFromSource);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType, &interlace, nullptr,
               nullptr);
  // The header still holds the file's own values here. Expanding turns palette indexes into RGB,
  // widens greys under 8 bits and makes tRNS an alpha channel.
  if (header.colourType == PNG_COLOR_TYPE_PALETTE || header.bitDepth < 8 ||
      png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
    png_set_expand(png);
  }
  if (header.bitDepth == 16) {
    png_set_strip_16(png);
  }
  if (header.colourType == PNG_COLOR_TYPE_GRAY || header.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (interlace != PNG_INTERLACE_NONE) {
    png_set_interlace_handling(png);
  }
  // Every row as 4 bytes a pixel, so the rows are read straight into the picture's pixels.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Makes the info describe the converted rows, so it must follow the png_set calls. An RGB file
  // then has 4 channels through the filler, though its colour type stays RGB.
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType, nullptr, nullptr,
               nullptr);
  header.channels = png_get_channels(png, info);
}

bool ReadHeader(png_structp png, png_infop info, Source& source, Header& header) {
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  ReadHeaderAndSetUpRows(png, info, source, header);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  // The jump target set in ReadHeader died with its frame, so the rows need one of their own.
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_read_image(png, rows);
  return true;
}

// libpng refuses sides over a million, so both fit an int.
bool IsReadable(const Header& header) {
  const bool rgb = header.colourType == PNG_COLOR_TYPE_RGB || header.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
  // Rows go into a buffer of 4 bytes a pixel, so another layout must be refused before reading.
  return header.width > 0 && header.height > 0 && header.bitDepth == 8 && rgb && header.channels == 4 &&
         FitsDecodingLimits(static_cast<int>(header.width), static_cast<int>(header.height));
}

// Rows read as R, G, B, A bytes become 0xAARRGGBB pixels in place.
void BytesToPixels(std::vector<uint32_t>& pixels) {
  for (uint32_t& pixel : pixels) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&pixel);
    // Bytes 11 22 33 FF become 0xFF112233; the value is complete before it overwrites the bytes it
    // came from.
    pixel = (static_cast<uint32_t>(bytes[3]) << 24) | (static_cast<uint32_t>(bytes[0]) << 16) |
            (static_cast<uint32_t>(bytes[1]) << 8) | bytes[2];
  }
}

}  // namespace

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> data) {
  const Reader reader;
  Source source{data};
  Header header;
  if (!reader.IsValid() || !ReadHeader(reader.Png(), reader.Info(), source, header) || !IsReadable(header)) {
    return std::nullopt;
  }
  DecodedImage image;
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.pixels.resize(static_cast<size_t>(header.width) * header.height);
  std::vector<png_bytep> rows(header.height);
  for (size_t y = 0; y < rows.size(); ++y) {
    // Rows lie without padding: at a width of 3, row 2 starts at pixel 6.
    rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + y * header.width);
  }
  if (!ReadRows(reader.Png(), rows.data())) {
    return std::nullopt;
  }
  BytesToPixels(image.pixels);
  return image;
}

}  // namespace gdi
