/*
 * Works out where the tray tooltip goes beside the taskbar, and which colour name belongs to a
 * status record.
 */
#include "notify/TrayTooltipPlacement.h"

#include <cstring>
#include <iterator>

#include "engine/interfaces/IZemroCore.h"
#include "notify/ToasterGeometry.h"

namespace {

constexpr int32_t kRedState = 2;
constexpr const char16_t* kStateColours[] = {u"green", u"yellow", u"red", u"gray"};

int32_t ReadWord(const BYTE* record, DWORD offset) {
  int32_t word = 0;
  std::memcpy(&word, record + offset, sizeof(word));
  return word;
}

// Centred on the anchor horizontally, `top` given.
RECT Centred(POINT anchor, LONG width, LONG height, LONG top) {
  // The left side is derived from the right, so an odd width stays exact: anchor 100 and width 51
  // give right 125 and left 74.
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
    // Every other edge value counts as a taskbar at the bottom, and the tooltip ends kTooltipGap
    // above the anchor.
    default:
      return {Centred(anchor, width, height, anchor.y - height - kTooltipGap), u"bottom"};
  }
}

const char16_t* TrayTooltipStateColour(const BYTE* statusRecord) {
  // A zero in the known field forces red whatever the first word says. Otherwise the first word is
  // the index: 1 gives yellow, 4 gives null.
  const int32_t state = ReadWord(statusRecord, kStatusStateKnownOffset) == 0 ? kRedState : ReadWord(statusRecord, 0);
  if (state < 0 || state >= static_cast<int32_t>(std::size(kStateColours))) {
    return nullptr;
  }
  return kStateColours[state];
}
