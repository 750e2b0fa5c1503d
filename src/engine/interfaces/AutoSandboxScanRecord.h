#pragma once

// What the engine said of one program it scans in its automatic sandbox, kept by the scan's toaster and handed
// back with the user's answers. The words are the engine's; their meaning is the engine's too.

#include <array>
#include <cstdint>
#include <string>

struct AutoSandboxScanRecord {
  // The first four words of the scan's start.
  std::array<uint32_t, 4> identification{};
  // The toaster of the scan is found by it.
  int32_t ownerId = 0;
  uint32_t reserved = 0;
  uint32_t firstAnswerId = 0;
  uint32_t secondAnswerId = 0;
  uint32_t extraValue = 0;
  std::u16string fileName;
  // 1: the scan has ended and the program may go on; any other value once set: the program was blocked.
  int32_t progressState = 0;
  int32_t resultValue = 0;
};
