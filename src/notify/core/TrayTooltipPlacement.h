#pragma once

// Where the tray tooltip goes and how it is coloured: beside the icon on the side away from the taskbar, its
// page told that side and the engine's overall state.

#include <cstdint>

#include "crt/WinTypes.h"

// 10 pixels between the icon's centre and the tooltip.
inline constexpr LONG kTooltipGap = 10;

struct TrayTooltipPlacement {
  RECT rect;
  // The page's "position": "left", "top", "right" or "bottom".
  const char16_t* position;
};

// `edge` as the toaster geometry names the taskbar's side.
TrayTooltipPlacement PlaceTrayTooltip(int32_t edge, POINT anchor, LONG width, LONG height);

// With no taskbar to ask, the icon's own place tells the side its tray takes: the screen edge nearest the
// icon's centre, the bottom among equals.
int32_t EdgeNearestTo(const RECT& icon, LONG screenWidth, LONG screenHeight);

// The page's "state" for a status record of kStatusRecordSize bytes; null for a state that has no colour. A
// record whose state is unknown counts as red, so an unreadable (zeroed) one shows red.
const char16_t* TrayTooltipStateColour(const BYTE* statusRecord);
