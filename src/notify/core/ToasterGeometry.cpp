/*
 * Computes toaster positions from rectangles in screen coordinates, where y grows downward. A
 * toaster's start position feeds its target position, and the distance from the taskbar side to
 * its far side tells where the next one can begin. The calculations take the edge as an argument;
 * the shared edge value is only stored and handed out here. Where an edge is unknown, positions
 * are mostly computed as for the bottom, while sizes and distances give 0.
 */
#include "notify/core/ToasterGeometry.h"

#include <algorithm>
#include <atomic>

#include "win32/Display.h"

namespace {

std::atomic<int32_t> taskbarEdge{kTaskbarBottom};

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

// The offset that brings [low, high) inside [min, max): the far side wins when it does not fit.
LONG InsideShift(LONG low, LONG high, LONG min, LONG max) {
  LONG shift = 0;
  if (low < min) {
    shift = min - low;
  }
  // Judges the end after the first shift and replaces that shift instead of adding to it. A span
  // 0..50 inside 10..40 first gets 10, then 40 - 50 = -10, and ends at -10..40.
  if (high + shift > max) {
    shift = max - high;
  }
  return shift;
}

}  // namespace

int32_t TaskbarEdgeOf(const RECT& workArea, int screenWidth, int screenHeight) {
  // Width is judged before height. On a screen 1920 wide, a work area from 0 to 1860 means right,
  // one from 60 to 1920 means left.
  if (Width(workArea) < screenWidth) {
    return workArea.left == 0 ? kTaskbarRight : kTaskbarLeft;
  }
  // A work area as large as the screen, which leaves no taskbar to see, counts as bottom.
  return Height(workArea) < screenHeight && workArea.top != 0 ? kTaskbarTop : kTaskbarBottom;
}

int32_t GetTaskbarEdge() { return taskbarEdge.load(); }

void SetTaskbarEdge(int32_t edge) { taskbarEdge.store(edge); }

RECT CurrentWorkArea() {
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  return workArea;
}

bool StacksHorizontally(int32_t edge) { return edge == kTaskbarLeft || edge == kTaskbarRight; }

LONG StackAxisSize(int32_t edge, LONG width, LONG height) {
  if (StacksHorizontally(edge)) {
    return width;
  }
  return edge == kTaskbarTop || edge == kTaskbarBottom ? height : 0;
}

// Moves the start by the toaster's own size, away from the taskbar. At the bottom, y0 = 840 with
// height 100 gives 740. The result is a y for top and bottom, an x for left and right.
LONG TargetPosition(int32_t edge, LONG x0, LONG y0, LONG width, LONG height) {
  switch (edge) {
    case kTaskbarTop:
      return y0 + height;
    case kTaskbarLeft:
      return x0 + width;
    case kTaskbarRight:
      return x0 - width;
    default:
      return y0 - height;
  }
}

// At the bottom, a work area ending at 1040 and a window top at 740 give 300. Used as the offset
// of SlideStartPosition, that distance places the next toaster right behind this one.
LONG FarEdgeDistance(int32_t edge, const RECT& window, const RECT& workArea) {
  switch (edge) {
    case kTaskbarTop:
      return window.bottom - workArea.top;
    case kTaskbarLeft:
      return window.right - workArea.left;
    case kTaskbarRight:
      return workArea.right - window.left;
    case kTaskbarBottom:
      return workArea.bottom - window.top;
    default:
      return 0;
  }
}

// `target` is the toaster's top or left coordinate. With the taskbar at the top or left the far
// side is the opposite one, so the size must be added; at the right and bottom it is the far side
// already.
LONG FinalFarEdgeDistance(int32_t edge, LONG target, LONG width, LONG height, const RECT& workArea) {
  switch (edge) {
    case kTaskbarTop:
      return target + height - workArea.top;
    case kTaskbarLeft:
      return target + width - workArea.left;
    case kTaskbarRight:
      return workArea.right - target;
    case kTaskbarBottom:
      return workArea.bottom - target;
    default:
      return 0;
  }
}

// The offset counts from the taskbar side into the work area. At the bottom, with the area ending
// at 1040, offset 0 starts just below it and offset 200 starts at 840, behind toasters that
// already fill 200 pixels.
POINT SlideStartPosition(int32_t edge, const RECT& workArea, LONG offset, LONG width, LONG height) {
  switch (edge) {
    case kTaskbarTop:
      return {workArea.right - width, workArea.top + offset - height};
    case kTaskbarLeft:
      return {workArea.left + offset - width, workArea.bottom - height};
    case kTaskbarRight:
      return {workArea.right - offset, workArea.bottom - height};
    default:
      return {workArea.right - width, workArea.bottom - offset};
  }
}

// Left and right fix both coordinates at the lower corner; top and bottom keep the current x and
// reset only y.
POINT ShownPosition(int32_t edge, const RECT& workArea, POINT current, LONG width, LONG height) {
  switch (edge) {
    case kTaskbarRight:
      return {workArea.right - width, workArea.bottom - height};
    case kTaskbarLeft:
      return {workArea.left, workArea.bottom - height};
    case kTaskbarTop:
      return {current.x, workArea.top};
    default:
      return {current.x, workArea.bottom - height};
  }
}

POINT MovedTowardTaskbar(int32_t edge, POINT point, LONG distance) {
  switch (edge) {
    case kTaskbarTop:
      return {point.x, point.y - distance};
    case kTaskbarLeft:
      return {point.x - distance, point.y};
    case kTaskbarRight:
      return {point.x + distance, point.y};
    case kTaskbarBottom:
      return {point.x, point.y + distance};
    default:
      return point;
  }
}

RECT ClampToWorkArea(const RECT& rect, const RECT& workArea) {
  const LONG dx = InsideShift(rect.left, rect.right, workArea.left, workArea.right);
  const LONG dy = InsideShift(rect.top, rect.bottom, workArea.top, workArea.bottom);
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// Two sides stay where they are: top and right for a top taskbar, left and bottom for a left one,
// right and bottom otherwise.
RECT ResizedOnTaskbarSide(int32_t edge, const RECT& rect, LONG width, LONG height) {
  switch (edge) {
    case kTaskbarTop:
      return {rect.right - width, rect.top, rect.right, rect.top + height};
    case kTaskbarLeft:
      return {rect.left, rect.bottom - height, rect.left + width, rect.bottom};
    default:
      return {rect.right - width, rect.bottom - height, rect.right, rect.bottom};
  }
}

UINT SlidePeriod(UINT slideTime, LONG size, LONG step) {
  // Whole steps only: size 105 in steps of 10 makes 10 steps, so 500 ms gives 50 ms each. The
  // minimum of one step also keeps the division from meeting zero when `step` is 0 or negative.
  const LONG steps = step > 0 ? size / step : 0;
  return slideTime / static_cast<UINT>(std::max<LONG>(steps, 1));
}

std::vector<LONG> RestackDistances(LONG workAreaBottom, const std::vector<RECT>& windows) {
  std::vector<LONG> distances;
  distances.reserve(windows.size());
  LONG bottom = workAreaBottom;
  for (const RECT& window : windows) {
    // Positive moves down, negative up. With the bottom at 1000, windows at 800..900 and 600..700
    // get 100 and 200, ending at 900..1000 and 800..900.
    const LONG distance = bottom - window.bottom;
    distances.push_back(distance);
    // The next window rests on this one's top after its move, so the order of `windows` must be
    // the stack order from the bottom up.
    bottom = window.top + distance;
  }
  return distances;
}
