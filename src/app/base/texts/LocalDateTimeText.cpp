/*
 * Converts a count of seconds to local calendar fields and lets the system format them for the
 * user's locale. The joining function builds on the two-buffer one and assigns its output only
 * after both parts have succeeded.
 */
#include "app/base/texts/LocalDateTimeText.h"

#include <ctime>

#include "crt/ErrorCodes.h"
#include "crt/LocaleFormat.h"
#include "crt/TimeZone.h"

namespace {

SYSTEMTIME ToSystemTime(const std::tm& local) {
  SYSTEMTIME time{};
  // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  time.wYear = static_cast<WORD>(local.tm_year + 1900);
  time.wMonth = static_cast<WORD>(local.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time.wDay = static_cast<WORD>(local.tm_mday);
  time.wHour = static_cast<WORD>(local.tm_hour);
  time.wMinute = static_cast<WORD>(local.tm_min);
  time.wSecond = static_cast<WORD>(local.tm_sec);
  return time;
}

}  // namespace

DWORD FormatLocalDateTime(int64_t time, char16_t* date, char16_t* clock) {
  const std::tm* local = _localtime64(&time);
  if (local == nullptr) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  const SYSTEMTIME localTime = ToSystemTime(*local);
  // A failed date skips the time format, so the caller may use the two buffers only when the
  // result is ERROR_SUCCESS.
  if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &localTime, nullptr, date, kDateTimePartSize) == 0 ||
      GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &localTime, nullptr, clock, kDateTimePartSize) == 0) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return ERROR_SUCCESS;
}

DWORD JoinTwoStringsWithSpace(std::u16string& text, int64_t time) {
  char16_t date[kDateTimePartSize] = {};
  char16_t clock[kDateTimePartSize] = {};
  const DWORD status = FormatLocalDateTime(time, date, clock);
  if (status == ERROR_SUCCESS) {
    text = std::u16string(date) + u" " + clock;
  }
  return status;
}
