/*
 * Builds a clock text from two locale calls, one for the time and one for the date. The flags are
 * first completed, so that an order bit brings in both parts, and then choose a single part or the
 * joined text. The result is cut to a fixed length, and an empty one is reported as failure.
 */
#include "sandbox/securedesktop/FormatNowDateTime.h"

#include <array>

#include "crt/LocaleFormat.h"

namespace {

constexpr int kTextSize = 128;

std::u16string NowTime() {
  std::array<char16_t, kTextSize> buffer{};
  // A failed call returns 0, which becomes an empty string; the test below also keeps length - 1
  // from turning into a huge size.
  const int length = GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, buffer.data(), kTextSize);
  // The length counts the terminator.
  return std::u16string(buffer.data(), length > 0 ? static_cast<size_t>(length - 1) : 0);
}

std::u16string NowDate() {
  std::array<char16_t, kTextSize> buffer{};
  const int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer.data(), kTextSize);
  return std::u16string(buffer.data(), length > 0 ? static_cast<size_t>(length - 1) : 0);
}

std::u16string TimeAndDate(DWORD flags) {
  std::u16string text;
  if ((flags & kFormatTimeFirst) != 0) {
    text = NowTime();
  } else if ((flags & kFormatDateFirst) != 0) {
    text = NowDate();
  }
  // The separator follows only a first part that was written, so a failed first call leaves no
  // leading blank or line break.
  if (!text.empty()) {
    if ((flags & kFormatBlankBetween) != 0) {
      text += u' ';
    } else if ((flags & kFormatLineBetween) != 0) {
      text += u'\n';
    }
  }
  if ((flags & kFormatTimeFirst) != 0) {
    text += NowDate();
  } else if ((flags & kFormatDateFirst) != 0) {
    text += NowTime();
  }
  return text;
}

}  // namespace

bool FormatNowDateTime(DWORD flags, std::u16string& text) {
  // For example 0x18, date first with a blank, becomes 0x1B and so reaches the branch that joins
  // both parts.
  if ((flags & (kFormatTimeFirst | kFormatDateFirst)) != 0) {
    flags |= kFormatTime | kFormatDate;
  }
  const bool time = (flags & kFormatTime) != 0;
  const bool date = (flags & kFormatDate) != 0;
  if (time && date) {
    text = TimeAndDate(flags);
  } else if (time) {
    text = NowTime();
  } else if (date) {
    text = NowDate();
  } else {
    text.clear();
  }
  // The whole text fits the 128 characters the clocks were built for.
  if (text.size() >= kTextSize) {
    text.resize(kTextSize - 1);
  }
  return !text.empty();
}
