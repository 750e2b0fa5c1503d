// Lines, shapes, single pixels and plain fills.

#include <algorithm>
#include <vector>

#include "Painting.h"
#include "PathPainter.h"
#include "Raster.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"

using gdi::DeviceContext;
using gdi::PathPainter;
using gdi::PixelFromColor;
using gdi::Raster;

namespace {

std::vector<POINT> ToDevice(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> device;
  for (int i = 0; i < count; ++i) {
    device.push_back(dc.ToDevice(points[i].x, points[i].y));
  }
  return device;
}

// Takes device points; pen, colour and mix mode come from the context's present state.
void Outline(DeviceContext& dc, PathPainter& painter, const std::vector<POINT>& points, bool closed) {
  painter.Outline(points, closed, *dc.State().pen, gdi::PenColor(dc), dc.State().rop2);
}

bool IsNullPen(const DeviceContext& dc) { return dc.State().pen->style == PS_NULL; }

// Shared by FillRect and FrameRect. The colour is copied whatever the context's mix mode is, and a
// brush without a colour sets the last error.
BOOL FillWithBrush(HDC handle, const RECT* rect, HBRUSH brush, bool frameOnly) {
  auto dc = gdi::FindDc(handle);
  if (!dc || rect == nullptr) {
    return FALSE;
  }
  const std::optional<COLORREF> color = gdi::ColorOfBrushHandle(*dc, brush);
  if (!color) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  PathPainter painter(*dc);
  const RECT area = dc->ToDevice(*rect);
  if (!frameOnly) {
    painter.FillRect(area, *color, R2_COPYPEN);
    return TRUE;
  }
  // Without this test the strips of an empty area would still be one pixel thick and be drawn
  // outside it.
  if (area.right <= area.left || area.bottom <= area.top) {
    return TRUE;
  }
  // The top and bottom strips take the corners, the sides only the rows between: for (0, 0, 10, 6)
  // rows 0 and 5 first, then rows 1 to 4.
  painter.FillRect(RECT{area.left, area.top, area.right, area.top + 1}, *color, R2_COPYPEN);
  painter.FillRect(RECT{area.left, area.bottom - 1, area.right, area.bottom}, *color, R2_COPYPEN);
  painter.FillRect(RECT{area.left, area.top + 1, area.left + 1, area.bottom - 1}, *color, R2_COPYPEN);
  painter.FillRect(RECT{area.right - 1, area.top + 1, area.right, area.bottom - 1}, *color, R2_COPYPEN);
  return TRUE;
}

void Diagonal(Raster& raster, const RECT& area, int distance, uint32_t color) {
  for (int step = 0; step <= distance; ++step) {
    // Runs up and to the right, distance + 1 pixels long. In (0, 0, 10, 10) distance 1 sets (8, 9)
    // and (9, 8); distance 0 would be the corner pixel.
    raster.Put(area.right - 1 - distance + step, area.bottom - 1 - step, color, R2_COPYPEN);
  }
}

}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return FALSE;
  }
  if (previous != nullptr) {
    *previous = dc->State().position;
  }
  // Kept in logical coordinates and converted when a line is drawn.
  dc->State().position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, POINT* position) {
  auto dc = gdi::FindDc(handle);
  if (!dc || position == nullptr) {
    return FALSE;
  }
  *position = dc->State().position;
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return FALSE;
  }
  const POINT points[2] = {dc->State().position, POINT{x, y}};
  PathPainter painter(*dc);
  Outline(*dc, painter, ToDevice(*dc, points, 2), false);
  // The next LineTo starts here; Polyline and Polygon leave the position alone.
  dc->State().position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  auto dc = gdi::FindDc(handle);
  if (!dc || points == nullptr || count < 2) {
    return FALSE;
  }
  PathPainter painter(*dc);
  Outline(*dc, painter, ToDevice(*dc, points, count), false);
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  auto dc = gdi::FindDc(handle);
  if (!dc || points == nullptr || count < 2) {
    return FALSE;
  }
  PathPainter painter(*dc);
  const std::vector<POINT> device = ToDevice(*dc, points, count);
  // Filled first so the outline lies on top; without a brush colour only the outline is drawn.
  if (const std::optional<COLORREF> fill = gdi::BrushColor(*dc)) {
    painter.FillPolygon(device, *fill, dc->State().rop2);
  }
  Outline(*dc, painter, device, true);
  return TRUE;
}

// The outline takes the outermost pixels of the rectangle; without a pen the fill is one pixel smaller,
// as at home.
BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return FALSE;
  }
  PathPainter painter(*dc);
  const RECT area = dc->ToDevice(RECT{left, top, right, bottom});
  const bool nullPen = IsNullPen(*dc);
  if (const std::optional<COLORREF> fill = gdi::BrushColor(*dc)) {
    // For (0, 0, 10, 10) the outline runs along 0 and 9 and the fill covers 1 to 8, so a one-pixel
    // pen and the fill do not mix on the same pixel; without a pen the fill covers 0 to 8.
    const RECT inside = nullPen ? RECT{area.left, area.top, area.right - 1, area.bottom - 1}
                                : RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    painter.FillRect(inside, *fill, dc->State().rop2);
  }
  if (!nullPen) {
    // Corners name pixels, not edges, hence right and bottom less one.
    const std::vector<POINT> corners{{area.left, area.top},
                                     {area.right - 1, area.top},
                                     {area.right - 1, area.bottom - 1},
                                     {area.left, area.bottom - 1}};
    Outline(*dc, painter, corners, true);
  }
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) { return FillWithBrush(dc, rect, brush, false); }

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) { return FillWithBrush(dc, rect, brush, true); }

// Every other pixel of the frame is inverted, so drawing it twice takes it away.
BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  auto dc = gdi::FindDc(handle);
  if (!dc || rect == nullptr) {
    return FALSE;
  }
  Raster raster(*dc);
  const RECT area = dc->ToDevice(*rect);
  for (int x = area.left; x < area.right; ++x) {
    for (int y : {static_cast<int>(area.top), static_cast<int>(area.bottom - 1)}) {
      // Parity comes from the device coordinates, so a second call picks the same pixels. R2_NOT
      // ignores the colour passed.
      if ((x + y) % 2 == 0) {
        raster.Put(x, y, 0xFFFFFFFF, R2_NOT);
      }
    }
  }
  // The top and bottom rows were done above; inverting a corner again would restore it.
  for (int y = area.top + 1; y < area.bottom - 1; ++y) {
    for (int x : {static_cast<int>(area.left), static_cast<int>(area.right - 1)}) {
      if ((x + y) % 2 == 0) {
        raster.Put(x, y, 0xFFFFFFFF, R2_NOT);
      }
    }
  }
  return TRUE;
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return FALSE;
  }
  Raster raster(*dc);
  // Without a brush colour the pattern is black.
  const uint32_t pattern = PixelFromColor(gdi::BrushColor(*dc).value_or(0));
  // Negative sizes extend to the left or up: x 10 with width -4 covers logical columns 6 to 9.
  const RECT area = dc->ToDevice(
      RECT{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)});
  for (int row = area.top; row < area.bottom; ++row) {
    for (int column = area.left; column < area.right; ++column) {
      // PixelAt does not check, so this test also keeps the access inside the surface.
      if (raster.IsVisible(column, row)) {
        // The source counts as black. PATCOPY has the table 0xF0 and yields the pattern, DSTINVERT
        // has 0x55 and yields the inverted destination.
        uint32_t* pixel = raster.PixelAt(column, row);
        *pixel = gdi::MixRop3(*pixel, 0, pattern, rop);
      }
    }
  }
  return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return CLR_INVALID;
  }
  Raster raster(*dc);
  const POINT device = dc->ToDevice(x, y);
  if (!raster.IsVisible(device.x, device.y)) {
    return CLR_INVALID;
  }
  raster.Put(device.x, device.y, PixelFromColor(color), R2_COPYPEN);
  // The colour as passed in, not read back from the surface.
  return color;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return CLR_INVALID;
  }
  Raster raster(*dc);
  const POINT device = dc->ToDevice(x, y);
  // The clip limits reading too: a point outside it answers CLR_INVALID even when the surface has
  // a pixel there.
  if (!raster.IsVisible(device.x, device.y)) {
    return CLR_INVALID;
  }
  return gdi::ColorFromPixel(*raster.PixelAt(device.x, device.y));
}

// Only the size grip: three groups of diagonal lines in the bottom-right corner, one highlight and two
// shadow lines each, on the button face.
BOOL DrawFrameControl(HDC handle, RECT* rect, UINT type, UINT state) {
  auto dc = gdi::FindDc(handle);
  if (!dc || rect == nullptr || type != DFC_SCROLL || (state & DFCS_SCROLLSIZEGRIP) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Raster raster(*dc);
  const RECT area = dc->ToDevice(*rect);
  raster.Fill(area, PixelFromColor(GetSysColor(COLOR_BTNFACE)), R2_COPYPEN);
  const int size = std::min<int>(area.right - area.left, area.bottom - area.top);
  // A group is drawn only if its outermost line, at distance 4 * group + 3, fits the shorter side:
  // a side of 13 takes groups 0, 1 and 2, reaching 3, 7 and 11.
  for (int group = 0; 4 * group + 3 < size; ++group) {
    // Lines lie at distances 1, 2, 3, then 5, 6, 7; the diagonals between groups keep the face
    // colour.
    const int distance = 4 * group + 1;
    Diagonal(raster, area, distance, PixelFromColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    Diagonal(raster, area, distance + 1, PixelFromColor(GetSysColor(COLOR_BTNSHADOW)));
    Diagonal(raster, area, distance + 2, PixelFromColor(GetSysColor(COLOR_BTNSHADOW)));
  }
  return TRUE;
}
