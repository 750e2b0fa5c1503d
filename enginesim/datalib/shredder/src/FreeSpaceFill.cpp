/*
 * Plans the filler without touching the disk: the size comes from the free space the drive
 * reports, under a cap, and a random number makes the name.
 */
#include "enginesim/shredder/FreeSpaceFill.h"

#include <algorithm>

#include "crt/Random.h"
#include "crt/Utf.h"
#include "fs/Drives.h"

namespace enginesim::shredder {
namespace {

constexpr uint64_t kFillerCap = 64ULL * 1024 * 1024;
constexpr uint32_t kNameNumbers = 1000000000;

}  // namespace

FreeSpaceFill FreeSpaceFillFor(const ShredTarget& drive) {
  ULARGE_INTEGER free{};
  // When the query fails the size is 0, and the pass loops then write nothing.
  const uint64_t bytes =
      GetDiskFreeSpaceExW(drive.windowsPath.c_str(), &free, nullptr, nullptr) ? std::min(free.QuadPart, kFillerCap) : 0;
  const std::string number = std::to_string(crt::RandomBelow(kNameNumbers));
  return FreeSpaceFill{drive.windowsPath + u"~shredder_fill_" + crt::Utf8ToUtf16(number) + u".tmp", bytes};
}

}  // namespace enginesim::shredder
