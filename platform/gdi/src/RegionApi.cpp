// Regions, clipping and window regions.

#include <map>
#include <mutex>

#include "DeviceContext.h"
#include "Painting.h"
#include "Raster.h"
#include "WindowRegions.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

using gdi::Region;
using gdi::RegionObject;

namespace {

HRGN PublishRegion(Region region) { return gdi::Publish<HRGN>(std::make_shared<RegionObject>(std::move(region))); }

// Corners may come in any order: (10, 10, 0, 0) becomes (0, 0, 10, 10), where FromRect alone would
// see an empty area.
RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Applies a region to the context's clip (in device coordinates), answering the new clip's complexity.
int Clip(HDC handle, const Region& deviceArea, Region::Operation operation) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return ERROR;
  }
  gdi::DcState& state = dc->State();
  // A context without a clip of its own starts from the system clip, so excluding a rectangle has
  // an area to cut from. Afterwards the clip is set, even if nothing is left in it.
  const Region current = state.clip.value_or(Region::FromRect(dc->SystemClip()));
  state.clip = Region::Combine(current, deviceArea, operation);
  // Measured on Visible, not on the stored clip alone.
  return dc->Visible().Complexity();
}

// Guards the map below. std::mutex is not recursive, so nothing called while it is held may come
// back to WindowRegion.
std::mutex g_windowRegionsLock;
std::map<HWND, Region> g_windowRegions;

}  // namespace

namespace gdi {

std::optional<Region> WindowRegion(HWND window) {
  std::lock_guard guard(g_windowRegionsLock);
  // Entries of windows that no longer exist are dropped at each query, so they do not pile up. The
  // answer is a copy and stays usable after the lock is released.
  std::erase_if(g_windowRegions, [](const auto& entry) { return !IsWindow(entry.first); });
  const auto found = g_windowRegions.find(window);
  return found == g_windowRegions.end() ? std::nullopt : std::optional<Region>(found->second);
}

}  // namespace gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return PublishRegion(Region::FromRect(Ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return PublishRegion(Region::Ellipse(Ordered(left, top, right, bottom)));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  return PublishRegion(Region::RoundRect(Ordered(left, top, right, bottom), ellipseWidth, ellipseHeight));
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
  auto target = gdi::Lookup<RegionObject>(destination);
  auto a = gdi::Lookup<RegionObject>(first);
  // RGN_COPY ignores the second handle, so it may be null; the first stands in to pass the test
  // below.
  auto b = mode == RGN_COPY ? a : gdi::Lookup<RegionObject>(second);
  if (!target || !a || !b || mode < RGN_AND || mode > RGN_COPY) {
    return ERROR;
  }
  static constexpr Region::Operation kOperations[] = {Region::Operation::And, Region::Operation::Or,
                                                      Region::Operation::Xor, Region::Operation::Diff};
  // The modes RGN_AND to RGN_DIFF run from 1 to 4, hence the minus 1. Combine builds a new region
  // before the assignment, so the destination may also be a source.
  target->region = mode == RGN_COPY ? a->region : Region::Combine(a->region, b->region, kOperations[mode - 1]);
  return target->region.Complexity();
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  auto region = gdi::Lookup<RegionObject>(handle);
  if (!region) {
    return FALSE;
  }
  // Replaced in place: the handle keeps its value.
  region->region = Region::FromRect(Ordered(left, top, right, bottom));
  return TRUE;
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = gdi::Lookup<RegionObject>(handle);
  if (!region) {
    return ERROR;
  }
  region->region.Offset(dx, dy);
  return region->region.Complexity();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = gdi::Lookup<RegionObject>(handle);
  return region && region->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN first, HRGN second) {
  auto a = gdi::Lookup<RegionObject>(first);
  auto b = gdi::Lookup<RegionObject>(second);
  return a && b && a->region == b->region ? TRUE : FALSE;
}

int GetRgnBox(HRGN handle, RECT* box) {
  auto region = gdi::Lookup<RegionObject>(handle);
  if (!region || box == nullptr) {
    return ERROR;
  }
  *box = region->region.Box();
  // An empty region gives an all-zero box and NULLREGION, which tells it from ERROR.
  return region->region.Complexity();
}

BOOL FillRgn(HDC handle, HRGN regionHandle, HBRUSH brush) {
  auto dc = gdi::FindDc(handle);
  auto region = gdi::Lookup<RegionObject>(regionHandle);
  if (!dc || !region) {
    return FALSE;
  }
  const std::optional<COLORREF> color = gdi::ColorOfBrushHandle(*dc, brush);
  if (!color) {
    return FALSE;
  }
  // A copy is moved, so the caller's region stays put. With logical (0, 0) at device (10, 20), its
  // pixel (3, 4) is filled at (13, 24).
  Region device = region->region;
  const POINT origin = dc->ToDevice(0, 0);
  device.Offset(origin.x, origin.y);
  gdi::Raster raster(*dc);
  raster.Fill(device, gdi::PixelFromColor(*color), R2_COPYPEN);
  return TRUE;
}

// The region is in device coordinates, as at home; null removes the clip.
int SelectClipRgn(HDC handle, HRGN regionHandle) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return ERROR;
  }
  if (regionHandle == nullptr) {
    // No clip at all, unlike an empty region, which is a clip with nothing in it.
    dc->State().clip.reset();
    return dc->Visible().Complexity();
  }
  auto region = gdi::Lookup<RegionObject>(regionHandle);
  if (!region) {
    return ERROR;
  }
  // Copied, so changing the region later does not move the clip.
  dc->State().clip = region->region;
  return dc->Visible().Complexity();
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return ERROR;
  }
  // An empty rectangle makes an empty region, and the intersection then leaves an empty clip.
  return Clip(handle, Region::FromRect(dc->ToDevice(Ordered(left, top, right, bottom))), Region::Operation::And);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return ERROR;
  }
  // An empty rectangle takes nothing away.
  return Clip(handle, Region::FromRect(dc->ToDevice(Ordered(left, top, right, bottom))), Region::Operation::Diff);
}

int GetClipBox(HDC handle, RECT* box) {
  auto dc = gdi::FindDc(handle);
  if (!dc || box == nullptr) {
    return ERROR;
  }
  const Region visible = dc->Visible();
  const RECT device = visible.Box();
  // With nothing visible both corners are the logical position of device (0, 0), so the returned
  // complexity is the sign of emptiness, not zero coordinates.
  const POINT topLeft = dc->ToLogical(device.left, device.top);
  const POINT bottomRight = dc->ToLogical(device.right, device.bottom);
  *box = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return visible.Complexity();
}

// 1 with the context's own clip copied into the region, 0 when it has none.
int GetClipRgn(HDC handle, HRGN regionHandle) {
  auto dc = gdi::FindDc(handle);
  auto region = gdi::Lookup<RegionObject>(regionHandle);
  if (!dc || !region) {
    return -1;
  }
  if (!dc->State().clip) {
    // The region is left as it was.
    return 0;
  }
  region->region = *dc->State().clip;
  return 1;
}

BOOL PtVisible(HDC handle, int x, int y) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return FALSE;
  }
  const POINT device = dc->ToDevice(x, y);
  return dc->Visible().Contains(device.x, device.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC handle, const RECT* rect) {
  auto dc = gdi::FindDc(handle);
  if (!dc || rect == nullptr) {
    return FALSE;
  }
  // A partial overlap is enough.
  return dc->Visible().Intersects(dc->ToDevice(*rect)) ? TRUE : FALSE;
}

// The window takes the region over: the handle is deleted, as at home the system owns it from now on.
int SetWindowRgn(HWND window, HRGN regionHandle, BOOL redraw) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::optional<Region> region;
  if (regionHandle != nullptr) {
    auto object = gdi::Lookup<RegionObject>(regionHandle);
    if (!object) {
      // An unknown handle leaves the window's present region alone.
      return 0;
    }
    // Copied before the handle is removed.
    region = object->region;
    gdi::ObjectTable::Instance().Remove(regionHandle);
  }
  {
    std::lock_guard guard(g_windowRegionsLock);
    // A null handle left the region unset, which removes the window's entry.
    if (region) {
      g_windowRegions[window] = std::move(*region);
    } else {
      g_windowRegions.erase(window);
    }
  }
  if (redraw) {
    // Called after the lock is released, as anything that asks for WindowRegion on the way would
    // otherwise block.
    InvalidateRect(window, nullptr, TRUE);
  }
  return 1;
}

int GetWindowRgn(HWND window, HRGN regionHandle) {
  auto target = gdi::Lookup<RegionObject>(regionHandle);
  const std::optional<Region> region = gdi::WindowRegion(window);
  if (!target || !region) {
    // A window without a region answers ERROR too, and the target keeps its content.
    return ERROR;
  }
  target->region = *region;
  return region->Complexity();
}
