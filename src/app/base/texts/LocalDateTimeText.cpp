#include "app/base/texts/LocalDateTimeText.h"

#include <ctime>

#include "crt/ErrorCodes.h"
#include "crt/LocaleFormat.h"
#include "crt/TimeZone.h"

namespace {

constexpr int kPartSize = 128;

SYSTEMTIME ToSystemTime(const std::tm& local) {
  SYSTEMTIME time;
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

DWORD JoinTwoStringsWithSpace(std::u16string& text, int64_t time) {
  const std::tm* local = _localtime64(&time);
  if (local == nullptr) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  const SYSTEMTIME localTime = ToSystemTime(*local);
  char16_t date[kPartSize] = {};
  char16_t clock[kPartSize] = {};
  if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &localTime, nullptr, date, kPartSize) == 0 ||
      GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &localTime, nullptr, clock, kPartSize) == 0) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  text = std::u16string(date) + u" " + clock;
  return ERROR_SUCCESS;
}
