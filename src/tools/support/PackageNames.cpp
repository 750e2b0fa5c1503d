/*
 * Turns the installation GUID, or failing that a random draw, into a number and formats it with a
 * UTC minute into the stem that package file names share.
 */
#include "tools/support/PackageNames.h"

#include <algorithm>
#include <array>
#include <limits>

#include "crt/Format.h"
#include "crt/Random.h"
#include "engine/ProductEnvironment.h"
#include "suite/common/Checksums.h"

namespace support {
namespace {

// Room for the 37 characters taken from the GUID, a brace at index 37 at most and one zero after
// it.
constexpr size_t kNumberBufferCharacters = 39;
constexpr size_t kGuidCharacters = 37;

}  // namespace

uint32_t PackageNumber(const std::optional<std::u16string>& installationGuid) {
  if (!installationGuid) {
    return crt::RandomBelow(std::numeric_limits<uint32_t>::max());
  }
  std::array<char16_t, kNumberBufferCharacters> buffer{};
  const size_t length = std::min(installationGuid->size(), kGuidCharacters);
  std::copy_n(installationGuid->begin(), length, buffer.begin());
  buffer[length] = u'}';
  // The sum covers the whole buffer, so the zeros after the brace count too; summing only the text
  // would give other numbers.
  return crcGenerate32c(buffer.data(), static_cast<DWORD>(sizeof buffer));
}

std::optional<std::u16string> InstallationGuid() {
  ProductEnvironment environment;
  if (!environment.Load()) {
    return std::nullopt;
  }
  return environment.installationGuid;
}

std::u16string PackageStem(const SYSTEMTIME& utc, uint32_t number) {
  return crt::FormatW(u"\\%d%02d%02d_%02d%02d_%u", utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, number);
}

}  // namespace support
