/*
 * Turns one of two flag values into text for the present moment through a fixed buffer; other
 * flags leave the length at 0 and so the text empty.
 */
#include "sandbox/FormatNowDateTime.h"

#include <array>

#include "crt/LocaleFormat.h"

namespace {

constexpr int kTextSize = 128;

}  // namespace

bool FormatNowDateTime(DWORD flags, std::u16string& text) {
  std::array<char16_t, kTextSize> buffer{};
  int length = 0;
  if (flags == kFormatNowTime) {
    // The null time pointer stands for the current local time.
    length = GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, buffer.data(), kTextSize);
  } else if (flags == kFormatNowShortDate) {
    length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer.data(), kTextSize);
  }
  // The length counts the terminator.
  text.assign(buffer.data(), length > 0 ? static_cast<size_t>(length - 1) : 0);
  return !text.empty();
}
