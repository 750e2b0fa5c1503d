#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hlrender {

// The rows of a picture's PNG, made one at a time: only those deflate may still refer to are held at once, a
// few dozen kilobytes, where a whole picture's converted rows would be a megabyte or two of fresh pages.
class PngRowSource {
 public:
  virtual ~PngRowSource() = default;
  virtual size_t RowCount() const = 0;
  // Each row's bytes: its filter byte, then its pixels.
  virtual size_t RowBytes() const = 0;
  virtual size_t PixelBytes() const = 0;
  // Whether the row would come out as the one above it: cheaper to know from the picture than to make it.
  virtual bool RepeatsAbove(size_t row) const = 0;
  virtual void MakeRow(size_t row, uint8_t* out) const = 0;
};

// The zlib stream of the source's rows. Pictures of pages are mostly rows equal to the row above: such a row
// becomes a few matches with the row above, found without comparing it, where a general deflater hashes every
// byte of it. Other rows are matched greedily against the bytes of the same column in the row above and
// against earlier bytes of the same sequence of four, and each block is coded with Huffman codes of its own.
// The rows are cut into bands deflated on threads of their own, as many as the picture's size and the cores
// make worth a thread's start.
std::string DeflateRows(const PngRowSource& source);
// The same in this many bands (no more than rows): each one's matches start afresh, so the stream is a little
// longer than one band's.
std::string DeflateRows(const PngRowSource& source, size_t bandCount);

// Bytes of rows below which a band of its own costs more in a thread's start than it saves.
constexpr size_t kLeastBandBytes = size_t{320} << 10;
// Bands for rows of a picture on this many cores.
size_t DeflateBandCount(size_t rowCount, size_t rowBytes, unsigned cores);

}  // namespace hlrender
