/*
 * Computes where the tray tooltip goes and which words its page gets, from the arguments alone,
 * with no shared state. EdgeNearestTo yields the same edge constants that PlaceTrayTooltip
 * switches on, so its answer can stand in for a real taskbar side. TrayTooltipStateColour is
 * independent of both and only reads the status record.
 */
#include "notify/core/TrayTooltipPlacement.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/interfaces/IZemroCore.h"
#include "notify/core/ToasterGeometry.h"

namespace {

// An index into kStateColours, so the order of the colours must match the state numbers.
constexpr int32_t kRedState = 2;
constexpr const char16_t* kStateColours[] = {u"green", u"yellow", u"red", u"gray"};

// Copied bytewise because a byte record promises no alignment; the caller must keep offset + 4
// within the record.
int32_t ReadWord(const BYTE* record, DWORD offset) {
  int32_t word = 0;
  std::memcpy(&word, record + offset, sizeof(word));
  return word;
}

// Centred on the anchor horizontally, `top` given.
RECT Centred(POINT anchor, LONG width, LONG height, LONG top) {
  // Subtracting the full width from `right` keeps odd sizes exact: anchor 100 and width 25 give
  // 112 and 87.
  const LONG right = anchor.x + width / 2;
  return {right - width, top, right, top + height};
}

}  // namespace

TrayTooltipPlacement PlaceTrayTooltip(int32_t edge, POINT anchor, LONG width, LONG height) {
  const LONG middleTop = anchor.y - height / 2;
  switch (edge) {
    case kTaskbarLeft: {
      const LONG left = anchor.x + kTooltipGap;
      return {{left, middleTop, left + width, middleTop + height}, u"left"};
    }
    case kTaskbarTop:
      return {Centred(anchor, width, height, anchor.y + kTooltipGap), u"top"};
    case kTaskbarRight: {
      const LONG right = anchor.x - kTooltipGap;
      return {{right - width, middleTop, right, middleTop + height}, u"right"};
    }
    default:
      // Also takes unknown edges. With anchor.y 1000 and height 200 the tooltip spans 790 to 990.
      return {Centred(anchor, width, height, anchor.y - height - kTooltipGap), u"bottom"};
  }
}

int32_t EdgeNearestTo(const RECT& icon, LONG screenWidth, LONG screenHeight) {
  const LONG x = icon.left + (icon.right - icon.left) / 2;
  const LONG y = icon.top + (icon.bottom - icon.top) / 2;
  // The order settles ties, as min_element returns the first smallest: 20 from both bottom and
  // right gives bottom.
  const std::pair<LONG, int32_t> distances[] = {
      {screenHeight - y, kTaskbarBottom}, {y, kTaskbarTop}, {x, kTaskbarLeft}, {screenWidth - x, kTaskbarRight}};
  return std::min_element(std::begin(distances), std::end(distances),
                          [](const auto& a, const auto& b) { return a.first < b.first; })
      ->second;
}

const char16_t* TrayTooltipStateColour(const BYTE* statusRecord) {
  const int32_t state = ReadWord(statusRecord, kStatusStateKnownOffset) == 0 ? kRedState : ReadWord(statusRecord, 0);
  if (state < 0 || state >= static_cast<int32_t>(std::size(kStateColours))) {
    return nullptr;
  }
  return kStateColours[state];
}
