/*
 * Turns hand-built keyboard output areas, a little-endian 32-bit count followed by four-byte
 * records of flags and scan code, into INPUT events and checks the result. The helpers write each
 * byte themselves, so the expected layout rests on no struct packing. KeyInputsOf is checked for
 * its flag mapping and its count limits, then ReplayKeysAndClear for what it sends and leaves
 * behind. Sent inputs collect in a list shared between tests, so the replay test empties it before
 * and after.
 */
#include "sandbox/securedesktop/tray/KeyboardBridgeRecords.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

void Put16(notify::KeyOutputArea& area, size_t offset, uint16_t value) {
  area[offset] = static_cast<BYTE>(value);
  area[offset + 1] = static_cast<BYTE>(value >> 8);
}

void PutCount(notify::KeyOutputArea& area, int32_t count) {
  const auto raw = static_cast<uint32_t>(count);
  for (size_t index = 0; index < 4; ++index) {
    area[index] = static_cast<BYTE>(raw >> (8 * index));
  }
}

// Fills all the records whatever the count says, with scan codes rising by one, so the last scan
// code of a result shows how many records were read.
notify::KeyOutputArea Area(int32_t count, uint16_t flags, uint16_t firstScan) {
  notify::KeyOutputArea area{};
  PutCount(area, count);
  for (size_t index = 0; index < notify::kKeyRecordsPerRead; ++index) {
    Put16(area, 4 + 4 * index, flags);
    Put16(area, 6 + 4 * index, static_cast<uint16_t>(firstScan + index));
  }
  return area;
}

TEST(KeyboardBridgeRecordsTest, FlagsBecomeKeyUpAndExtendedAlwaysByScanCode) {
  struct Case {
    uint16_t flags;
    DWORD inputFlags;
  };
  const Case cases[] = {
      {0, KEYEVENTF_SCANCODE},
      {1, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP},
      {2, KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY},
      {4, KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY},
      {5, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP | KEYEVENTF_EXTENDEDKEY},
      {8, KEYEVENTF_SCANCODE},
  };
  for (const Case& c : cases) {
    const std::vector<INPUT> inputs = notify::KeyInputsOf(Area(1, c.flags, 0x1E));
    ASSERT_EQ(inputs.size(), 1u) << c.flags;
    EXPECT_EQ(inputs[0].type, INPUT_KEYBOARD);
    EXPECT_EQ(inputs[0].ki.wVk, 0);
    EXPECT_EQ(inputs[0].ki.wScan, 0x1E);
    EXPECT_EQ(inputs[0].ki.dwFlags, c.inputFlags) << c.flags;
  }
}

TEST(KeyboardBridgeRecordsTest, CountsOutsideTheAreaAreClamped) {
  // With a first scan code of 0x10, a count of 21 is cut to 20 keys and the last one carries 0x10
  // + 20 - 1 = 0x23.
  const std::pair<int32_t, size_t> cases[] = {{-1, 0},  {INT32_MIN, 0}, {0, 0},         {3, 3},
                                              {20, 20}, {21, 20},       {INT32_MAX, 20}};
  for (const auto& [count, keys] : cases) {
    const std::vector<INPUT> inputs = notify::KeyInputsOf(Area(count, 0, 0x10));
    ASSERT_EQ(inputs.size(), keys) << count;
    if (!inputs.empty()) {
      EXPECT_EQ(inputs.back().ki.wScan, 0x10 + keys - 1);
    }
  }
}

TEST(KeyboardBridgeRecordsTest, ReplayedKeysAreTypedOnceAndTheAreaCleared) {
  win32::ClearSentInputs();
  notify::KeyOutputArea area = Area(2, 1, 0x2A);
  // The area is passed by reference and zeroed as well as typed; its count is then 0, which is why
  // the second replay below sends nothing.
  EXPECT_EQ(notify::ReplayKeysAndClear(area), 2u);
  EXPECT_TRUE(std::all_of(area.begin(), area.end(), [](BYTE value) { return value == 0; }));
  const std::vector<INPUT> sent = win32::SentInputs();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].ki.wScan, 0x2A);
  EXPECT_EQ(sent[1].ki.dwFlags, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP);
  EXPECT_EQ(notify::ReplayKeysAndClear(area), 0u) << "a cleared area has no keys";
  win32::ClearSentInputs();
}

}  // namespace
