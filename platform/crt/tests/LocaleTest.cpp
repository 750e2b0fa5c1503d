/*
 * Checks the locale table, the default locale and its scoped replacement, and the mapping of
 * letters to upper or lower case. Table values are read through a helper that turns a refusal into
 * "<failed>", so known and unknown entries fit into one list of cases. The calls that fill a
 * buffer are also asked for the size alone and given a buffer that is too small. Many cases name
 * locale 1033 directly, while those for the user default depend on it being the one in force.
 */
#include "crt/Locale.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/StringMapping.h"

namespace {

std::u16string Info(LCID locale, LCTYPE type) {
  WCHAR buffer[64] = {};
  // The count includes the terminator, so an empty value returns 1 and stays distinct from a
  // failure, which returns 0.
  return GetLocaleInfoW(locale, type, buffer, 64) > 0 ? std::u16string(buffer) : u"<failed>";
}

struct InfoCase {
  LCID locale;
  LCTYPE type;
  std::u16string expected;
};

class LocaleInfo : public testing::TestWithParam<InfoCase> {};

TEST_P(LocaleInfo, AnswersTheTablesValue) { EXPECT_EQ(Info(GetParam().locale, GetParam().type), GetParam().expected); }

// Locale 9 is a language without a country, so its country name is empty but not a failure.
// LOCALE_NOUSEROVERRIDE is combined with a type and must not disturb the lookup. The last two rows
// ask for a locale and a type that have no entry.
INSTANTIATE_TEST_SUITE_P(
    SuiteLanguages, LocaleInfo,
    testing::Values(InfoCase{1033, LOCALE_SISO639LANGNAME, u"en"}, InfoCase{1033, LOCALE_SISO3166CTRYNAME, u"US"},
                    InfoCase{1025, LOCALE_SISO639LANGNAME, u"ar"}, InfoCase{1028, LOCALE_SISO3166CTRYNAME, u"TW"},
                    InfoCase{1031, LOCALE_SDECIMAL, u","}, InfoCase{1031, LOCALE_STHOUSAND, u"."},
                    InfoCase{1037, LOCALE_SISO639LANGNAME, u"he"}, InfoCase{1056, LOCALE_SISO639LANGNAME, u"ur"},
                    InfoCase{1065, LOCALE_SISO3166CTRYNAME, u"IR"}, InfoCase{1081, LOCALE_SGROUPING, u"3;2;0"},
                    InfoCase{1033, LOCALE_SGROUPING, u"3;0"}, InfoCase{2052, LOCALE_SISO3166CTRYNAME, u"CN"},
                    InfoCase{1033, LOCALE_SSHORTDATE, u"M/d/yyyy"}, InfoCase{1031, LOCALE_STIMEFORMAT, u"HH:mm:ss"},
                    InfoCase{1025, LOCALE_INEGNUMBER, u"3"}, InfoCase{1033, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
                    InfoCase{2052, LOCALE_IDEFAULTANSICODEPAGE, u"936"}, InfoCase{1033, LOCALE_ILANGUAGE, u"0409"},
                    InfoCase{9, LOCALE_SISO639LANGNAME, u"en"}, InfoCase{9, LOCALE_SISO3166CTRYNAME, u""},
                    InfoCase{LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, u"en"},
                    InfoCase{1033, LOCALE_SISO639LANGNAME | LOCALE_NOUSEROVERRIDE, u"en"},
                    InfoCase{2057, LOCALE_SISO3166CTRYNAME, u"GB"}, InfoCase{2057, LOCALE_SSHORTDATE, u"dd/MM/yyyy"},
                    InfoCase{1036, LOCALE_SISO639LANGNAME, u"fr"}, InfoCase{1036, LOCALE_STHOUSAND, u"\u00a0"},
                    InfoCase{1049, LOCALE_IDEFAULTANSICODEPAGE, u"1251"}, InfoCase{1041, LOCALE_S1159, u"\u5348\u524d"},
                    InfoCase{3084, LOCALE_SISO639LANGNAME, u"<failed>"}, InfoCase{1033, 0x7777, u"<failed>"}));

TEST(GetLocaleInfoW, AsksForTheSizeThenFillsAndRefusesSmallBuffers) {
  // "en" and its terminator take 3 units, so the buffer of 2 below could hold the letters but is
  // still refused.
  EXPECT_EQ(GetLocaleInfoW(1033, LOCALE_SISO639LANGNAME, nullptr, 0), 3);
  WCHAR small[2];
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(1033, LOCALE_SISO639LANGNAME, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(3084, LOCALE_SISO639LANGNAME, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  // An unknown type is reported as bad flags, whereas the unknown locale above is a bad parameter.
  EXPECT_EQ(GetLocaleInfoW(1033, 0x7777, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(GetLocaleInfoW, ReturnsNumbersAsBinaryWhenAsked) {
  DWORD value = 0;
  // The number is written as a DWORD into the caller's buffer, whose size is still counted in
  // WCHAR: 4 bytes / 2 = 2 units. The same 2 is returned on success.
  EXPECT_EQ(GetLocaleInfoW(1037, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value),
                           sizeof value / sizeof(WCHAR)),
            2);
  EXPECT_EQ(value, 1255U);
  // A decimal separator is not a number, so asking for it in binary form fails.
  EXPECT_EQ(GetLocaleInfoW(1033, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value), 2), 0);
}

TEST(ScopedUserLocale, ChangesTheDefaultsAndPutsThemBack) {
  EXPECT_EQ(GetUserDefaultLCID(), 1033U);
  {
    // The replacement lasts until the end of this block. Other tests count on 1033, so it must be
    // put back.
    crt::ScopedUserLocale german(1031);
    EXPECT_EQ(GetUserDefaultLCID(), 1031U);
    EXPECT_EQ(GetUserDefaultLangID(), 1031);
    EXPECT_EQ(GetSystemDefaultLangID(), 1031);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u",");
  }
  EXPECT_EQ(GetUserDefaultLangID(), 1033);
  // 1033 is 0x0409: the low ten bits hold the primary language 9, and the sublanguage 1 sits above
  // them, 1 * 1024 + 9.
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), 9);
  EXPECT_EQ(MAKELANGID(9, 1), 1033);
}

struct MappingCase {
  DWORD flags;
  std::u16string source;
  std::u16string expected;
};

class CaseMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(CaseMapping, MapsEveryLetter) {
  const auto& [flags, source, expected] = GetParam();
  WCHAR buffer[32] = {};
  const int size = static_cast<int>(source.size());
  // With an explicit length no terminator is counted, so the result must equal the source's own
  // length. The text below is therefore built from the size and not by looking for an end.
  ASSERT_EQ(LCMapStringW(1033, flags, source.c_str(), size, buffer, 32), size);
  EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(size)), expected);
}

// The last row maps a letter stored as a surrogate pair, U+10428 to U+10400, and leaves a
// surrogate without a partner unchanged.
INSTANTIATE_TEST_SUITE_P(Casing, CaseMapping,
                         testing::Values(MappingCase{LCMAP_UPPERCASE, u"Zemro \u00e9t\u00e9 \u0434",
                                                     u"ZEMRO \u00c9T\u00c9 \u0414"},
                                         MappingCase{LCMAP_LOWERCASE, u"ABC \u00c4\u0392", u"abc \u00e4\u03b2"},
                                         MappingCase{LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, u"X1", u"x1"},
                                         MappingCase{LCMAP_UPPERCASE, u"\U00010428\xD800", u"\U00010400\xD800"}));

TEST(LCMapStringW, CountsTheTerminatorOfAWholeStringAndChecksItsArguments) {
  // With -1 the terminator is mapped and counted as well, so "abc" needs 4 units and a buffer of 3
  // is refused.
  EXPECT_EQ(LCMapStringW(1033, LCMAP_UPPERCASE, u"abc", -1, nullptr, 0), 4);
  WCHAR buffer[4];
  EXPECT_EQ(LCMapStringW(1033, LCMAP_UPPERCASE, u"abc", -1, buffer, 4), 4);
  EXPECT_EQ(std::u16string(buffer), u"ABC");
  SetLastError(0);
  EXPECT_EQ(LCMapStringW(1033, LCMAP_UPPERCASE, u"abc", -1, buffer, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SetLastError(0);
  // Upper and lower case exclude each other, so asking for both is a flag error.
  EXPECT_EQ(LCMapStringW(1033, LCMAP_UPPERCASE | LCMAP_LOWERCASE, u"abc", -1, buffer, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  SetLastError(0);
  // A length of 0 is refused and does not count as an empty string.
  EXPECT_EQ(LCMapStringW(1033, LCMAP_UPPERCASE, u"abc", 0, buffer, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
