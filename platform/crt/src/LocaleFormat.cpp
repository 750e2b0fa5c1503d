/*
 * Formats numbers, dates and times for a locale behind the Windows API functions of the same
 * names. Each entry point finds the locale record, checks its arguments and flags, builds the
 * whole text, and leaves size queries and short buffers to CopyOutWithTerminator. Numbers stay
 * decimal digit strings throughout, so no binary floating point affects the rounding. Dates and
 * times share one splitter that turns a picture into pattern runs and literals, which are then
 * rendered one by one. Day and month names are English for every locale.
 */
#include "crt/LocaleFormat.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

// The digit groups from the right: the sizes in order, and whether the last one repeats.
struct Grouping {
  std::vector<size_t> sizes;
  // When false, the digits left of the listed groups stay together in one group.
  bool repeatLast = false;
};

// "3;2;0": a trailing 0 repeats the group before it.
Grouping GroupingFromText(std::u16string_view text) {
  Grouping grouping;
  for (char16_t c : text) {
    // Each digit is a group size of its own, and semicolons are skipped. "3;2;0" gives sizes 3 and
    // 2 with the last repeating, so 1234567 is grouped as 12,34,567.
    if (c >= u'0' && c <= u'9') {
      grouping.sizes.push_back(static_cast<size_t>(c - u'0'));
    }
  }
  if (!grouping.sizes.empty() && grouping.sizes.back() == 0) {
    grouping.sizes.pop_back();
    grouping.repeatLast = true;
  }
  return grouping;
}

// 32: "3;2;0"; a trailing 0 digit stops the grouping after the groups before it.
Grouping GroupingFromNumber(UINT value) {
  Grouping grouping;
  const std::string digits = std::to_string(value);
  for (char c : digits) {
    grouping.sizes.push_back(static_cast<size_t>(c - '0'));
  }
  // A trailing 0 has the opposite meaning here to the text form. 3 repeats and gives 1,234,567,
  // while 30 gives 1234,567. The value 0 leaves no sizes at all and so turns grouping off.
  // std::to_string never returns an empty string, so back() is valid.
  if (grouping.sizes.back() == 0) {
    grouping.sizes.pop_back();
  } else {
    grouping.repeatLast = true;
  }
  return grouping;
}

// PictureFrom() fills this by position, so the order of the fields must match both of its
// initialiser lists.
struct NumberPicture {
  UINT fractionDigits = 2;
  bool leadingZero = true;
  Grouping grouping;
  std::u16string decimalSeparator;
  std::u16string thousandSeparator;
  UINT negativeOrder = 1;
};

// An unsigned decimal as ASCII digits with its sign held apart. Either digit part may be empty, as
// in ".5" or "5.".
struct DecimalText {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

bool ParseDecimal(std::u16string_view text, DecimalText& out) {
  size_t pos = 0;
  if (pos < text.size() && text[pos] == u'-') {
    out.negative = true;
    ++pos;
  }
  std::string* part = &out.whole;
  for (; pos < text.size(); ++pos) {
    const char16_t c = text[pos];
    // Only the first point switches to the fraction. A second one falls through to the failure
    // below, as do spaces, plus signs and thousand separators.
    if (c == u'.' && part == &out.whole) {
      part = &out.fraction;
    } else if (c >= u'0' && c <= u'9') {
      *part += static_cast<char>(c);
    } else {
      return false;
    }
  }
  // At least one digit is required, so "", "-" and "." fail.
  return !out.whole.empty() || !out.fraction.empty();
}

// Rounds half away from zero to `digits` fraction digits.
void Round(DecimalText& number, size_t digits) {
  // Short fractions are filled with zeros, so the fraction has exactly the asked number of digits
  // on return.
  if (number.fraction.size() <= digits) {
    number.fraction.append(digits - number.fraction.size(), '0');
    return;
  }
  // The first dropped digit alone decides: 0.4999 rounded to no digits looks at the 4 and goes
  // down. As the sign is held apart, going up means away from zero.
  const bool up = number.fraction[digits] >= '5';
  number.fraction.resize(digits);
  if (!up) {
    return;
  }
  // Whole and fraction are joined so that a carry can cross the point. 9.995 at two digits becomes
  // "999", the carry turns it into "000" and puts a 1 in front, and "1000" splits into 10 and 00.
  std::string all = number.whole + number.fraction;
  size_t i = all.size();
  while (i > 0 && all[i - 1] == '9') {
    all[--i] = '0';
  }
  // Every digit was a 9, or there were none: ".5" rounded to no digits arrives here empty and
  // becomes "1".
  if (i == 0) {
    all.insert(all.begin(), '1');
  } else {
    ++all[i - 1];
  }
  number.whole = all.substr(0, all.size() - digits);
  number.fraction = all.substr(all.size() - digits);
}

std::u16string Grouped(const std::string& whole, const Grouping& grouping, std::u16string_view separator) {
  // Groups are cut from the right end, so they are stored last first and joined in reverse.
  std::vector<std::string> groups;
  size_t end = whole.size();
  size_t index = 0;
  while (end > 0) {
    size_t size = end;
    if (index < grouping.sizes.size()) {
      size = grouping.sizes[index++];
    } else if (grouping.repeatLast && !grouping.sizes.empty()) {
      size = grouping.sizes.back();
    }
    // A size of 0 would never shorten the rest and the loop would not end, so it takes all
    // remaining digits, as does a size larger than what is left.
    size = (size == 0 || size > end) ? end : size;
    groups.push_back(whole.substr(end - size, size));
    end -= size;
  }
  std::u16string out;
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    if (!out.empty()) {
      out += separator;
    }
    out += std::u16string(group->begin(), group->end());
  }
  return out;
}

std::u16string WithSign(const std::u16string& number, UINT order) {
  switch (order) {
    case 0:
      return u"(" + number + u")";
    case 2:
      return u"- " + number;
    case 3:
      return number + u"-";
    case 4:
      return number + u" -";
    // Order 1 comes here, the minus sign directly before the number.
    default:
      return u"-" + number;
  }
}

std::u16string FormatNumber(DecimalText number, const NumberPicture& picture) {
  // Rounding comes first because it decides whether the value is zero: "-0.004" at two digits
  // becomes 0.00 and is printed without a sign.
  Round(number, picture.fractionDigits);
  const size_t firstSignificant = number.whole.find_first_not_of('0');
  number.whole = firstSignificant == std::string::npos ? "" : number.whole.substr(firstSignificant);
  const bool zero = number.whole.empty() && number.fraction.find_first_not_of('0') == std::string::npos;
  // With no fraction digits the zero is added even if the picture leaves it out, or the result
  // would be empty. This comes after the zero test, which relies on an empty whole part.
  if (number.whole.empty() && (picture.leadingZero || picture.fractionDigits == 0)) {
    number.whole = "0";
  }
  std::u16string out = Grouped(number.whole, picture.grouping, picture.thousandSeparator);
  if (picture.fractionDigits > 0) {
    out += picture.decimalSeparator + std::u16string(number.fraction.begin(), number.fraction.end());
  }
  return number.negative && !zero ? WithSign(out, picture.negativeOrder) : out;
}

bool PictureFrom(const crt::LocaleData& locale, const NUMBERFMTW* format, NumberPicture& picture) {
  // Without a caller's format everything comes from the locale; with one, nothing does, though
  // GetNumberFormatW still requires a known locale.
  if (!format) {
    picture = {locale.fractionDigits,   locale.leadingZero != 0,  GroupingFromText(locale.grouping),
               locale.decimalSeparator, locale.thousandSeparator, locale.negativeOrder};
    return true;
  }
  if (!format->lpDecimalSep || !format->lpThousandSep || format->NegativeOrder > 4 || format->LeadingZero > 1 ||
      format->NumDigits > 9) {
    return false;
  }
  picture = {format->NumDigits,    format->LeadingZero != 0, GroupingFromNumber(format->Grouping),
             format->lpDecimalSep, format->lpThousandSep,    format->NegativeOrder};
  return true;
}

// One piece of a date or time picture: a run of one pattern letter, or literal text.
struct PictureElement {
  // 0 marks an element as literal text; count is then unused.
  char16_t letter = 0;
  size_t count = 0;
  std::u16string literal;
};

// Splits a picture into runs of `letters` and literal text; 'quoted text' is literal and '' is a quote.
std::vector<PictureElement> SplitPicture(std::u16string_view picture, std::u16string_view letters) {
  std::vector<PictureElement> elements;
  auto literal = [&]() -> std::u16string& {
    // Neighbouring literal pieces join into one element. DropElements() relies on this when it
    // removes a separator by erasing a single element.
    if (elements.empty() || elements.back().letter != 0) {
      elements.push_back({});
    }
    return elements.back().literal;
  };
  for (size_t pos = 0; pos < picture.size();) {
    const char16_t c = picture[pos];
    if (c == u'\'') {
      const size_t close = picture.find(u'\'', pos + 1);
      const size_t end = close == std::u16string_view::npos ? picture.size() : close;
      // A quote closed at once gives one quote mark, and a quote that is never closed takes the
      // rest of the picture. The second test keeps a lone quote at the very end from counting as a
      // closed pair.
      literal() += end == pos + 1 && close != std::u16string_view::npos ? u"'" : picture.substr(pos + 1, end - pos - 1);
      pos = end + 1;
    } else if (letters.find(c) != std::u16string_view::npos) {
      size_t end = pos;
      while (end < picture.size() && picture[end] == c) {
        ++end;
      }
      // "dd/MM/yyyy" splits into d twice, "/", M twice, "/" and y four times. A letter not in the
      // given set stays literal text.
      elements.push_back({c, end - pos, {}});
      pos = end;
    } else {
      literal() += c;
      ++pos;
    }
  }
  return elements;
}

std::u16string Digits(unsigned value, size_t width) {
  std::string text = std::to_string(value);
  // Pads but never cuts: 7 at width 2 gives "07", and 12 at width 1 stays "12".
  if (text.size() < width) {
    text.insert(0, width - text.size(), '0');
  }
  return std::u16string(text.begin(), text.end());
}

constexpr std::array<const char16_t*, 7> kDayNames = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                      u"Thursday", u"Friday", u"Saturday"};
constexpr std::array<const char16_t*, 12> kMonthNames = {u"January",   u"February", u"March",    u"April",
                                                         u"May",       u"June",     u"July",     u"August",
                                                         u"September", u"October",  u"November", u"December"};

std::u16string NameOf(const char16_t* name, size_t count) {
  const std::u16string full(name);
  // Three letters select the short name, such as "Sep", and longer runs the full one.
  return count == 3 ? full.substr(0, 3) : full;
}

std::u16string DateElement(const PictureElement& element, const SYSTEMTIME& date) {
  switch (element.letter) {
    case u'd':
      // The array indexes need a day of 0 to 6, Sunday being 0, and a month of 1 to 12, so the
      // date has to pass ValidDate() first.
      return element.count <= 2 ? Digits(date.wDay, element.count) : NameOf(kDayNames[date.wDayOfWeek], element.count);
    case u'M':
      return element.count <= 2 ? Digits(date.wMonth, element.count)
                                : NameOf(kMonthNames[date.wMonth - 1], element.count);
    case u'y':
      // For 2005, "y" gives 5, "yy" gives 05 and longer runs give 2005.
      return element.count <= 2 ? Digits(date.wYear % 100, element.count) : Digits(date.wYear, 4);
    case u'g':
      return u"A.D.";
    default:
      return element.literal;
  }
}

std::u16string TimeElement(const PictureElement& element, const SYSTEMTIME& time, const crt::LocaleData& locale) {
  const size_t width = std::min<size_t>(element.count, 2);
  switch (element.letter) {
    case u'h':
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      return Digits(time.wHour % 12 == 0 ? 12 : time.wHour % 12, width);
    case u'H':
      return Digits(time.wHour, width);
    case u'm':
      return Digits(time.wMinute, width);
    case u's':
      return Digits(time.wSecond, width);
    case u't': {
      const std::u16string& marker = time.wHour < 12 ? locale.amDesignator : locale.pmDesignator;
      // Many locales have empty markers; substr from position 0 is valid on an empty string and
      // returns it unchanged.
      return element.count == 1 ? marker.substr(0, 1) : marker;
    }
    default:
      return element.literal;
  }
}

// Drops the elements of `letter` with the literal that separates each from what comes before it (or, at
// the start, after it), as the home platform does for the parts of a time its flags leave out.
void DropElements(std::vector<PictureElement>& elements, char16_t letter) {
  for (size_t i = 0; i < elements.size();) {
    if (elements[i].letter != letter) {
      ++i;
      continue;
    }
    // Dropping s from "h:mm:ss tt" removes the colon before it and leaves "h:mm tt". The index
    // moves back by one because an element before it has gone, so the next pass looks at the
    // element that followed.
    if (i > 0 && elements[i - 1].letter == 0) {
      const auto first = elements.begin() + static_cast<std::ptrdiff_t>(i - 1);
      elements.erase(first, first + 2);
      // Nothing literal stands before it, so the literal after it goes: "tt hh:mm:ss" without its
      // marker becomes "hh:mm:ss".
      --i;
    } else if (i + 1 < elements.size() && elements[i + 1].letter == 0) {
      const auto first = elements.begin() + static_cast<std::ptrdiff_t>(i);
      elements.erase(first, first + 2);
    } else {
      elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void ApplyTimeFlags(std::vector<PictureElement>& elements, DWORD flags) {
  if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) {
    DropElements(elements, u's');
  }
  if (flags & TIME_NOMINUTESORSECONDS) {
    DropElements(elements, u'm');
  }
  if (flags & TIME_NOTIMEMARKER) {
    DropElements(elements, u't');
  }
  if (flags & TIME_FORCE24HOURFORMAT) {
    for (auto& element : elements) {
      // Only the letter changes, so the run length and any time marker stay: "h:mm tt" at 15:04
      // gives "15:04" and the marker, unless TIME_NOTIMEMARKER dropped it.
      element.letter = element.letter == u'h' ? u'H' : element.letter;
    }
  }
}

// Checks a date and fills in its day of the week, which the caller's record may not carry.
bool ValidDate(const SYSTEMTIME& in, SYSTEMTIME& out) {
  SYSTEMTIME midnight = in;
  // The time of day is cleared so that an invalid one does not make a good date fail.
  midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
  FILETIME fileTime;
  return SystemTimeToFileTime(&midnight, &fileTime) && FileTimeToSystemTime(&fileTime, &out);
}

bool ValidTime(const SYSTEMTIME& time) {
  // Only the time fields are checked, so a record with an empty or invalid date can still be
  // formatted as a time.
  return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59 && time.wMilliseconds <= 999;
}

SYSTEMTIME LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

}  // namespace

int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out, int outSize) {
  const crt::LocaleData* data = crt::FindLocale(locale);
  DecimalText number;
  NumberPicture picture;
  // These checks come before the flags, so a call wrong in both ways reports
  // ERROR_INVALID_PARAMETER. The date and time functions keep the same order.
  if (!data || !value || !ParseDecimal(value, number) || !PictureFrom(*data, format, picture)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, 0);
  }
  // A caller's format excludes all flags, even LOCALE_NOUSEROVERRIDE, which is otherwise accepted
  // without effect.
  if ((flags & ~LOCALE_NOUSEROVERRIDE) != 0 || (format && flags != 0)) {
    return crt::FailWith(ERROR_INVALID_FLAGS, 0);
  }
  // "1234567.891" with 1033 becomes "1,234,567.89" and, once copied, returns 13 with the
  // terminator.
  return crt::CopyOutWithTerminator(FormatNumber(number, picture), out, outSize);
}

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int outSize) {
  const crt::LocaleData* data = crt::FindLocale(locale);
  SYSTEMTIME day;
  if (!data || !ValidDate(date ? *date : LocalNow(), day)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, 0);
  }
  // DATE_SHORTDATE is accepted but changes nothing, since the short date picture is used whenever
  // no format is given.
  if ((flags & ~(DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE)) != 0 || (format && flags != 0)) {
    return crt::FailWith(ERROR_INVALID_FLAGS, 0);
  }
  std::u16string text;
  for (const auto& element : SplitPicture(format ? std::u16string_view(format) : data->shortDate, u"dMyg")) {
    text += DateElement(element, day);
  }
  return crt::CopyOutWithTerminator(text, out, outSize);
}

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int outSize) {
  const crt::LocaleData* data = crt::FindLocale(locale);
  const SYSTEMTIME when = time ? *time : LocalNow();
  if (!data || !ValidTime(when)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, 0);
  }
  constexpr DWORD kKnownFlags =
      TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE;
  // Unlike for dates, a caller's format may be combined with the time flags; only
  // LOCALE_NOUSEROVERRIDE is refused with it.
  if ((flags & ~kKnownFlags) != 0 || (format && (flags & LOCALE_NOUSEROVERRIDE))) {
    return crt::FailWith(ERROR_INVALID_FLAGS, 0);
  }
  auto elements = SplitPicture(format ? std::u16string_view(format) : data->timeFormat, u"hHmst");
  // The flags act on the split elements before rendering, so they apply alike to the locale's
  // picture and to a caller's.
  ApplyTimeFlags(elements, flags);
  std::u16string text;
  for (const auto& element : elements) {
    text += TimeElement(element, when, *data);
  }
  return crt::CopyOutWithTerminator(text, out, outSize);
}
