// Copies of pixel blocks between contexts, and gradients.

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "Painting.h"
#include "Raster.h"
#include "gdi/Gdi.h"

using gdi::DeviceContext;
using gdi::Raster;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

bool UsesSource(DWORD rop) {
  const unsigned table = (rop >> 16) & 0xFFu;
  return ((table >> 2) & 0x33u) != (table & 0x33u);
}

bool IsMonochrome(const DeviceContext& dc) {
  return dc.ContextType() == DeviceContext::Type::Memory && dc.State().bitmap && dc.State().bitmap->IsMonochrome();
}

// A source pixel as the destination sees it: monochrome sources take the destination's text (black) and
// background (white) colours; colour sources going to a monochrome target are white where they match the
// source's background colour.
uint32_t Converted(uint32_t pixel, const DeviceContext& source, const DeviceContext& destination) {
  const bool sourceMono = IsMonochrome(source);
  const bool destinationMono = IsMonochrome(destination);
  if (sourceMono && !destinationMono) {
    return gdi::PixelFromColor((pixel & 0x00FFFFFF) == 0 ? destination.State().textColor : destination.State().bkColor);
  }
  if (!sourceMono && destinationMono) {
    return gdi::ColorFromPixel(pixel) == source.State().bkColor ? kWhite : kBlack;
  }
  return pixel;
}

// The source rectangle: where its pixels on the source's surface are, read in place or, when they must be
// converted or the copy stays within one surface, from a copy taken before anything is written.
struct SourceBlock {
  int width = 0;
  int height = 0;
  // The part of the block that lay on the source's surface; nothing is read for the rest.
  RECT present{};
  // The pixel at the top left of the present part, and the distance from a row to the next, in pixels.
  const uint32_t* first = nullptr;
  ptrdiff_t stride = 0;
  std::vector<uint32_t> copy;
  const uint32_t* At(int x, int y) const {
    if (x < present.left || x >= present.right || y < present.top || y >= present.bottom) {
      return nullptr;
    }
    return first + (y - present.top) * stride + (x - present.left);
  }
};

SourceBlock ReadSource(DeviceContext& source, const DeviceContext& destination, int x, int y, int width, int height) {
  SourceBlock block;
  block.width = width;
  block.height = height;
  Raster raster(source);
  if (!raster.CanDraw()) {
    return block;
  }
  const POINT origin = source.ToDevice(x, y);
  // The columns and rows of the block that lie on the source's surface.
  const int firstColumn = std::clamp<int>(-origin.x, 0, width);
  const int endColumn = std::clamp<int>(raster.Width() - origin.x, firstColumn, width);
  const int firstRow = std::clamp<int>(-origin.y, 0, height);
  const int endRow = std::clamp<int>(raster.Height() - origin.y, firstRow, height);
  block.present = RECT{firstColumn, firstRow, endColumn, endRow};
  if (firstColumn == endColumn || firstRow == endRow) {
    return block;
  }
  const bool converts = IsMonochrome(source) || IsMonochrome(destination);
  block.first = raster.PixelAt(origin.x + firstColumn, origin.y + firstRow);
  block.stride = cairo_image_surface_get_stride(source.Surface()) / static_cast<int>(sizeof(uint32_t));
  if (!converts && source.Surface() != destination.Surface()) {
    return block;
  }
  const int columns = endColumn - firstColumn;
  block.copy.resize(static_cast<size_t>(columns) * static_cast<size_t>(endRow - firstRow));
  uint32_t* to = block.copy.data();
  for (int row = 0; row < endRow - firstRow; ++row) {
    const uint32_t* from = block.first + row * block.stride;
    for (int column = 0; column < columns; ++column, ++to) {
      *to = converts ? Converted(from[column], source, destination) : from[column];
    }
  }
  block.first = block.copy.data();
  block.stride = columns;
  return block;
}

struct Destination {
  int x;
  int y;
  int width;
  int height;
};

// A copy at the same size: each visible destination pixel takes the source pixel at its place.
template <class Write>
void CopyUnscaled(DeviceContext& destination, const SourceBlock& block, Destination target, Write write) {
  Raster raster(destination);
  if (!raster.CanDraw()) {
    return;
  }
  const POINT origin = destination.ToDevice(target.x, target.y);
  for (const RECT& band : raster.Visible().Rects()) {
    const int left = std::max<int>(band.left, origin.x);
    const int right = std::min<int>(band.right, origin.x + target.width);
    for (int y = std::max<int>(band.top, origin.y); y < std::min<int>(band.bottom, origin.y + target.height); ++y) {
      uint32_t* pixel = left < right ? raster.PixelAt(left, y) : nullptr;
      for (int x = left; x < right; ++x, ++pixel) {
        if (const uint32_t* from = block.At(x - origin.x, y - origin.y)) {
          write(pixel, *from);
        }
      }
    }
  }
}

// The source pixels a destination row or column takes, of those that were read: with HALFTONE while shrinking
// the span it covers, otherwise the one under its centre. Empty when none was read.
struct SourceSpan {
  int first;
  int end;
  bool IsEmpty() const { return first >= end; }
};

std::vector<SourceSpan> SourceSpans(int sourceLength, int targetLength, bool halftone, int readFirst, int readEnd) {
  std::vector<SourceSpan> spans(static_cast<size_t>(targetLength));
  for (int index = 0; index < targetLength; ++index) {
    SourceSpan span{};
    if (halftone) {
      span.first = index * sourceLength / targetLength;
      span.end = std::max(span.first + 1, (index + 1) * sourceLength / targetLength);
    } else {
      span.first = static_cast<int>((2 * index + 1) * static_cast<long>(sourceLength) / (2 * targetLength));
      span.end = span.first + 1;
    }
    spans[static_cast<size_t>(index)] = SourceSpan{std::max(span.first, readFirst), std::min(span.end, readEnd)};
  }
  return spans;
}

// The rounded average of the block's pixels under both spans, channel by channel.
uint32_t Average(const SourceBlock& block, const SourceSpan& columns, const SourceSpan& rows) {
  const uint32_t* first = block.At(columns.first, rows.first);
  if (columns.end - columns.first == 1 && rows.end - rows.first == 1) {
    return *first;
  }
  uint32_t sums[4] = {};
  const int across = columns.end - columns.first;
  for (const uint32_t* row = first; row != first + (rows.end - rows.first) * block.stride; row += block.stride) {
    for (const uint32_t* pixel = row; pixel != row + across; ++pixel) {
      sums[0] += *pixel & 0xFFu;
      sums[1] += (*pixel >> 8) & 0xFFu;
      sums[2] += (*pixel >> 16) & 0xFFu;
      sums[3] += *pixel >> 24;
    }
  }
  const auto count = static_cast<uint32_t>((columns.end - columns.first) * (rows.end - rows.first));
  uint32_t result = 0;
  // Shrinking to a half, a quarter... divides by a power of two: a shift, not a division per channel.
  if ((count & (count - 1)) == 0) {
    const int shift = std::countr_zero(count);
    for (int channel = 0; channel < 4; ++channel) {
      result |= ((sums[channel] + count / 2) >> shift) << (8 * channel);
    }
    return result;
  }
  for (int channel = 0; channel < 4; ++channel) {
    result |= ((sums[channel] + count / 2) / count) << (8 * channel);
  }
  return result;
}

// Each visible destination pixel takes the source pixel under its centre, or with HALFTONE while shrinking the
// average of the source pixels it covers; pixels whose source lies beyond the source's surface stay.
template <class Write>
void Stretch(DeviceContext& destination, const SourceBlock& block, Destination target, bool halftone, Write write) {
  if (block.width == target.width && block.height == target.height) {
    CopyUnscaled(destination, block, target, write);
    return;
  }
  Raster raster(destination);
  if (!raster.CanDraw()) {
    return;
  }
  const std::vector<SourceSpan> columns =
      SourceSpans(block.width, target.width, halftone, block.present.left, block.present.right);
  const std::vector<SourceSpan> rows =
      SourceSpans(block.height, target.height, halftone, block.present.top, block.present.bottom);
  const POINT origin = destination.ToDevice(target.x, target.y);
  for (const RECT& band : raster.Visible().Rects()) {
    const int left = std::max<int>(band.left, origin.x);
    const int right = std::min<int>(band.right, origin.x + target.width);
    for (int y = std::max<int>(band.top, origin.y); y < std::min<int>(band.bottom, origin.y + target.height); ++y) {
      const SourceSpan& row = rows[static_cast<size_t>(y - origin.y)];
      if (row.IsEmpty() || left >= right) {
        continue;
      }
      uint32_t* pixel = raster.PixelAt(left, y);
      for (const SourceSpan* column = &columns[static_cast<size_t>(left - origin.x)];
           column != &columns[static_cast<size_t>(right - origin.x - 1)] + 1; ++column, ++pixel) {
        if (!column->IsEmpty()) {
          write(pixel, Average(block, *column, row));
        }
      }
    }
  }
}

BOOL Blit(HDC destinationHandle, Destination target, HDC sourceHandle, RECT sourceRect, DWORD rop, int stretchMode) {
  auto destination = gdi::FindDc(destinationHandle);
  if (!destination || target.width <= 0 || target.height <= 0) {
    return FALSE;
  }
  const uint32_t pattern = gdi::PixelFromColor(gdi::BrushColor(*destination).value_or(0));
  if (!UsesSource(rop)) {
    return PatBlt(destinationHandle, target.x, target.y, target.width, target.height, rop);
  }
  auto source = gdi::FindDc(sourceHandle);
  const int sourceWidth = sourceRect.right - sourceRect.left;
  const int sourceHeight = sourceRect.bottom - sourceRect.top;
  if (!source || sourceWidth <= 0 || sourceHeight <= 0) {
    return FALSE;
  }
  const SourceBlock block =
      ReadSource(*source, *destination, sourceRect.left, sourceRect.top, sourceWidth, sourceHeight);
  const bool shrinking = sourceWidth > target.width || sourceHeight > target.height;
  Stretch(*destination, block, target, stretchMode == HALFTONE && shrinking, [&](uint32_t* pixel, uint32_t from) {
    *pixel = rop == SRCCOPY ? from : gdi::MixRop3(*pixel, from, pattern, rop);
  });
  return TRUE;
}

uint32_t GradientPixel(const TRIVERTEX& from, const TRIVERTEX& to, int step, int steps) {
  const auto channel = [&](COLOR16 a, COLOR16 b) {
    const long value = steps <= 1 ? a : a + (static_cast<long>(b) - a) * step / (steps - 1);
    return static_cast<uint32_t>(value >> 8) & 0xFFu;
  };
  return 0xFF000000u | (channel(from.Red, to.Red) << 16) | (channel(from.Green, to.Green) << 8) |
         channel(from.Blue, to.Blue);
}

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  return Blit(destination, Destination{x, y, width, height}, source,
              RECT{sourceX, sourceY, sourceX + width, sourceY + height}, rop, COLORONCOLOR);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  auto dc = gdi::FindDc(destination);
  if (!dc) {
    return FALSE;
  }
  return Blit(destination, Destination{x, y, width, height}, source,
              RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, rop, dc->State().stretchMode);
}

BOOL TransparentBlt(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent) {
  auto destination = gdi::FindDc(destinationHandle);
  auto source = gdi::FindDc(sourceHandle);
  if (!destination || !source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
    return FALSE;
  }
  const SourceBlock block = ReadSource(*source, *destination, sourceX, sourceY, sourceWidth, sourceHeight);
  Stretch(*destination, block, Destination{x, y, width, height}, false, [transparent](uint32_t* pixel, uint32_t from) {
    if (gdi::ColorFromPixel(from) != transparent) {
      *pixel = from | 0xFF000000u;
    }
  });
  return TRUE;
}

// Only rectangles, filled from the first colour at their left (or top) edge to the second at their right (or
// bottom) edge, both end colours exact.
BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, PVOID meshes, ULONG meshCount, ULONG mode) {
  auto dc = gdi::FindDc(handle);
  if (!dc || vertices == nullptr || meshes == nullptr ||
      (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
    return FALSE;
  }
  const auto* rects = static_cast<const GRADIENT_RECT*>(meshes);
  Raster raster(*dc);
  for (ULONG mesh = 0; mesh < meshCount; ++mesh) {
    if (rects[mesh].UpperLeft >= vertexCount || rects[mesh].LowerRight >= vertexCount) {
      return FALSE;
    }
    const TRIVERTEX& from = vertices[rects[mesh].UpperLeft];
    const TRIVERTEX& to = vertices[rects[mesh].LowerRight];
    const RECT area = dc->ToDevice(
        RECT{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)});
    const bool vertical = mode == GRADIENT_FILL_RECT_V;
    const int steps = vertical ? area.bottom - area.top : area.right - area.left;
    for (int step = 0; step < steps; ++step) {
      const uint32_t color = GradientPixel(from, to, step, steps);
      const RECT line = vertical ? RECT{area.left, area.top + step, area.right, area.top + step + 1}
                                 : RECT{area.left + step, area.top, area.left + step + 1, area.bottom};
      raster.Fill(line, color, R2_COPYPEN);
    }
  }
  return TRUE;
}
