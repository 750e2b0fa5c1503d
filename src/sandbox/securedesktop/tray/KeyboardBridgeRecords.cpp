/*
 * Turns the device's raw key area into SendInput records and replays them in one call, wiping both
 * copies of the keys afterwards.
 */
#include "sandbox/securedesktop/tray/KeyboardBridgeRecords.h"

#include <algorithm>

namespace notify {
namespace {

constexpr uint16_t kReleased = 0x1;
constexpr uint16_t kExtended = 0x2 | 0x4;

uint16_t Get16(const KeyOutputArea& area, size_t offset) {
  return static_cast<uint16_t>(area[offset] | (area[offset + 1] << 8));
}

int32_t CountOf(const KeyOutputArea& area) {
  const uint32_t raw = area[0] | (area[1] << 8) | (area[2] << 16) | (static_cast<uint32_t>(area[3]) << 24);
  return static_cast<int32_t>(raw);
}

}  // namespace

std::vector<INPUT> KeyInputsOf(const KeyOutputArea& area) {
  const int32_t count = std::clamp<int32_t>(CountOf(area), 0, static_cast<int32_t>(kKeyRecordsPerRead));
  std::vector<INPUT> inputs(static_cast<size_t>(count));
  for (size_t index = 0; index < inputs.size(); ++index) {
    // Records follow the four count bytes: index 2 starts at 12, with its flags there and its scan
    // code at 14. Flags of 0x3 give a key-up of an extended key.
    const size_t record = 4 + 4 * index;
    const uint16_t flags = Get16(area, record);
    INPUT& input = inputs[index];
    input.type = INPUT_KEYBOARD;
    // Not used by SendInput when KEYEVENTF_SCANCODE is set.
    input.ki.wVk = 0;
    input.ki.wScan = Get16(area, record + 2);
    input.ki.dwFlags = KEYEVENTF_SCANCODE | ((flags & kReleased) != 0 ? KEYEVENTF_KEYUP : 0) |
                       ((flags & kExtended) != 0 ? KEYEVENTF_EXTENDEDKEY : 0);
  }
  return inputs;
}

UINT ReplayKeysAndClear(KeyOutputArea& area) {
  std::vector<INPUT> inputs = KeyInputsOf(area);
  const UINT typed =
      inputs.empty() ? 0 : SendInput(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
  // Cleared however many keys SendInput accepted, so a partly typed batch is not retried.
  std::fill(area.begin(), area.end(), BYTE{0});
  for (INPUT& input : inputs) {
    input.ki.wScan = 0;
  }
  return typed;
}

}  // namespace notify
