/*
 * Builds the text shown for a drive piece by piece, leaving out what is empty or unknown. The unit
 * for the free space is picked by exact integer division, from the largest down, and only then is
 * the amount split into whole and hundredths.
 */
#include "settings/adapters/sandbox/StorageCaptions.h"

#include <cmath>

#include "crt/Format.h"

namespace sandbox {
namespace {

constexpr ULONGLONG kGigabyte = 1024000000;
constexpr ULONGLONG kMegabyte = 1024000;

// The count is taken in single precision before the division, so 1,023,999,999 bytes make 1000.00MB.
std::u16string Fraction(ULONGLONG freeBytes, ULONGLONG unit, const char16_t* format) {
  const float amount = static_cast<float>(freeBytes) / static_cast<float>(unit);
  const float whole = std::trunc(amount);
  // Cut off, not rounded: 1,500,000,000 bytes are 1.4648 gigabytes, so 1 and 46 are printed.
  return crt::FormatW(format, static_cast<int>(whole), static_cast<int>(std::trunc((amount - whole) * 100.0f)));
}

}  // namespace

std::u16string FreeSpaceText(ULONGLONG freeBytes) {
  if (freeBytes / kGigabyte >= 1) {
    return Fraction(freeBytes, kGigabyte, u", %d.%02dGB Free");
  }
  if (freeBytes / kMegabyte >= 1) {
    return Fraction(freeBytes, kMegabyte, u", %d.%02dMB Free");
  }
  // Whole kilobytes, at most 999 here: 1,023,999 / 1024 gives 999.
  if (freeBytes >= 1024) {
    return crt::FormatW(u", %dKB Free", static_cast<int>(freeBytes / 1024));
  }
  return u"";
}

std::u16string DriveCaption(char16_t letter, std::u16string_view label, std::optional<ULONGLONG> freeBytes,
                            bool solidState) {
  std::u16string caption{letter, u':'};
  if (!label.empty()) {
    caption += u" [" + std::u16string(label) + u"]";
  }
  if (freeBytes) {
    caption += FreeSpaceText(*freeBytes);
  }
  if (solidState) {
    caption += u" [SSD]";
  }
  return caption;
}

}  // namespace sandbox
