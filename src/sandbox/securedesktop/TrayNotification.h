#pragma once

// The notification-icon requests programs on the secure desktop send to its shell's tray window: nothing shows
// them there, so each is written as one debug-output line.

#include <array>
#include <cstdint>
#include <span>

#include "crt/WinTypes.h"

namespace sandbox {

// The notification-icon record as it crosses in WM_COPYDATA (NOTIFYICONDATAW with 32-bit handles): 956 bytes.
struct TrayIconData {
  uint32_t size = 0;
  uint32_t window = 0;
  uint32_t id = 0;
  uint32_t flags = 0;
  uint32_t callbackMessage = 0;
  uint32_t icon = 0;
  std::array<char16_t, 128> tip{};
  uint32_t state = 0;
  uint32_t stateMask = 0;
  std::array<char16_t, 256> info{};
  uint32_t timeoutOrVersion = 0;
  std::array<char16_t, 64> infoTitle{};
  uint32_t infoFlags = 0;
  std::array<uint8_t, 16> guidItem{};
  uint32_t balloonIcon = 0;
};
static_assert(sizeof(TrayIconData) == 956);

// What a notification-icon request carries before its record.
inline constexpr size_t kTrayRequestHeadSize = 8;

// The request's bytes (signature word, message number, record), however many arrived: the record is copied when its
// size word is at most 956, its texts are cut to their fields, and it is logged. Always 1.
LRESULT OnTrayNotifyMessage(std::span<const BYTE> request);
// One debug-output line: "Tray: add(0), hwnd:..." with the window's class and the tip in double quotes.
void LogTrayNotification(uint32_t message, const TrayIconData& record);

}  // namespace sandbox
