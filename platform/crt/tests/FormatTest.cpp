/*
 * Checks the printf-style formatter by comparing its output with the text expected for a format
 * and its arguments. Two tables go through FormatV, which takes a ready list of FormatArg, while
 * the later tests call FormatW and FormatA with plain C++ values. An argument carries its own
 * kind, so a conversion that does not match it, or finds none left, still has a defined result.
 * Wide formats produce UTF-16 and narrow ones UTF-8.
 */
#include "crt/Format.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

using crt::FormatArg;

// The number of args need not match the conversions in format: some rows leave arguments out on
// purpose, others pass one that no conversion uses.
struct WideRow {
  const char16_t* format;
  std::vector<FormatArg> args;
  std::u16string expected;
};

const char16_t kWideText[] = u"wide";
const char kNarrowText[] = "narrow";
// The null pointers are typed so that they arrive as wide or narrow text; a bare nullptr is a case
// of its own in the table.
const char16_t* const kNullWide = nullptr;
const char* const kNullNarrow = nullptr;

// Integers are cut to the width that the conversion names, then read as signed or unsigned. So
// 0x100000005 under %d keeps its low 32 bits and prints 5, 0x12345 under %hd keeps 0x2345 and
// prints 9029, and 0x1FF under %hhd keeps 0xFF and prints -1. The smallest int64_t has only zeros
// in its low half and prints 0.
TEST(FormatW, FollowsTheHomePlatformsConversions) {
  // A negative width given through * means left alignment, so -6 pads "wide" on the right to six
  // characters, while a negative precision counts as none. A precision on an integer switches off
  // zero padding: %08.4d of 42 gives four spaces and 0042. Exact ties round to the even digit, so
  // 2.5 becomes 2 and 2.25 becomes 2.2. %g changes to an exponent below 1e-4 or when the exponent
  // reaches the precision, as with 1234567 and the default of 6.
  const WideRow rows[] = {
      {u"plain text", {}, u"plain text"},
      {u"100%%", {}, u"100%"},
      // Text: %s is wide in a wide format, %S narrow; the argument's own kind decides in the end.
      {u"[%s]", {kWideText}, u"[wide]"},
      {u"[%S]", {kNarrowText}, u"[narrow]"},
      {u"[%s]", {kNarrowText}, u"[narrow]"},
      {u"[%ls|%hs|%ws]", {kWideText, kNarrowText, kWideText}, u"[wide|narrow|wide]"},
      {u"[%S]", {"\xC3\xA9t\xC3\xA9"}, u"[\u00e9t\u00e9]"},
      {u"[%8s]", {kWideText}, u"[    wide]"},
      {u"[%-8s]", {kWideText}, u"[wide    ]"},
      {u"[%.2s]", {kWideText}, u"[wi]"},
      {u"[%*s]", {6, kWideText}, u"[  wide]"},
      {u"[%-*s]", {6, kWideText}, u"[wide  ]"},
      {u"[%*s]", {-6, kWideText}, u"[wide  ]"},
      {u"[%.*s]", {3, kWideText}, u"[wid]"},
      {u"[%.*s]", {-3, kWideText}, u"[wide]"},
      {u"[%06s]", {kWideText}, u"[00wide]"},
      {u"[%s]", {std::u16string_view(u"view")}, u"[view]"},
      // Null text prints "(null)", cut by a precision like any text.
      {u"[%s]", {kNullWide}, u"[(null)]"},
      {u"[%S]", {kNullNarrow}, u"[(null)]"},
      {u"[%s]", {nullptr}, u"[(null)]"},
      {u"[%s]", {0}, u"[(null)]"},
      {u"[%.3s]", {kNullWide}, u"[(nu]"},
      // Characters.
      {u"[%c%c]", {u'h', u'\u00e9'}, u"[h\u00e9]"},
      {u"[%C]", {'n'}, u"[n]"},
      {u"[%3c]", {u'x'}, u"[  x]"},
      {u"[%-3c]", {u'x'}, u"[x  ]"},
      {u"[%hc%lc]", {'a', u'\u4e2d'}, u"[a\u4e2d]"},
      // Signed and unsigned integers of the home widths.
      {u"%d %i", {42, -42}, u"42 -42"},
      {u"%u", {-1}, u"4294967295"},
      {u"%d", {std::numeric_limits<int32_t>::min()}, u"-2147483648"},
      {u"%ld %lu", {-7L, 7UL}, u"-7 7"},
      {u"%d", {int64_t{0x100000005}}, u"5"},
      {u"%d", {int64_t{0xFFFFFFFF}}, u"-1"},
      {u"%u", {uint64_t{0x1FFFFFFFF}}, u"4294967295"},
      {u"%I64d", {int64_t{-9000000000}}, u"-9000000000"},
      {u"%I64u", {uint64_t{18446744073709551615u}}, u"18446744073709551615"},
      {u"%I64x", {uint64_t{0xABCDEF0123}}, u"abcdef0123"},
      {u"%I32d", {int64_t{0x1FFFFFFFF}}, u"-1"},
      {u"%lld %llu", {int64_t{-5}, uint64_t{5}}, u"-5 5"},
      {u"%Iu %zu", {size_t{123}, size_t{456}}, u"123 456"},
      {u"%I64d", {-3}, u"-3"},
      {u"%hd %hu", {0x12345, 0x1FFFF}, u"9029 65535"},
      {u"%hhd %hhu", {0x1FF, 0x1FF}, u"-1 255"},
      {u"%d", {std::numeric_limits<int64_t>::min()}, u"0"},
      {u"%d", {true}, u"1"},
      // Hexadecimal and octal.
      {u"%x %X", {255, 255}, u"ff FF"},
      {u"%x", {-1}, u"ffffffff"},
      {u"%08X", {0xBEEF}, u"0000BEEF"},
      {u"%08lx", {0xBEEFUL}, u"0000beef"},
      {u"%0.2X", {5}, u"05"},
      {u"%0.2X", {0xABC}, u"ABC"},
      {u"%02x%02x", {0xA, 0xB}, u"0a0b"},
      {u"%#x %#X %#x", {255, 255, 0}, u"0xff 0XFF 0"},
      {u"%#010x", {255}, u"0x000000ff"},
      {u"%o %#o", {8, 8}, u"10 010"},
      // Width, precision and flags on integers.
      {u"[%5d]", {42}, u"[   42]"},
      {u"[%-5d]", {42}, u"[42   ]"},
      {u"[%05d]", {-42}, u"[-0042]"},
      {u"[%+d %+d]", {42, -42}, u"[+42 -42]"},
      {u"[% d % d]", {42, -42}, u"[ 42 -42]"},
      {u"[%+ d]", {42}, u"[+42]"},
      {u"[%+u]", {42}, u"[42]"},
      {u"[%.4d]", {-42}, u"[-0042]"},
      {u"[%08.4d]", {42}, u"[    0042]"},
      {u"[%.0d]", {0}, u"[]"},
      {u"[%-05d]", {42}, u"[42   ]"},
      {u"[%*d]", {4, 7}, u"[   7]"},
      {u"[%*.*d]", {5, 3, 7}, u"[  007]"},
      {u"[%02d:%02d]", {7, 5}, u"[07:05]"},
      // Floating point.
      {u"%f", {1.5}, u"1.500000"},
      {u"%.2f", {3.14159}, u"3.14"},
      {u"%.0f", {2.5}, u"2"},
      {u"%#.0f", {3.0}, u"3."},
      {u"%03.1f", {2.25}, u"2.2"},
      {u"[%8.3f]", {-1.5}, u"[  -1.500]"},
      {u"[%08.3f]", {-1.5}, u"[-001.500]"},
      {u"[%-8.1f]", {1.0}, u"[1.0     ]"},
      {u"%+.1f", {1.0}, u"+1.0"},
      {u"%e", {12345.678}, u"1.234568e+04"},
      {u"%E", {0.00012}, u"1.200000E-04"},
      {u"%.0e", {5.0}, u"5e+00"},
      {u"%g", {0.0001}, u"0.0001"},
      {u"%g", {0.00001}, u"1e-05"},
      {u"%g", {123456.0}, u"123456"},
      {u"%g", {1234567.0}, u"1.23457e+06"},
      {u"%g", {100.0}, u"100"},
      {u"%G", {1e-10}, u"1E-10"},
      {u"%.3g", {3.14159}, u"3.14"},
      {u"%#g", {1.0}, u"1.00000"},
      {u"%g", {0.0}, u"0"},
      {u"%f", {-0.0}, u"-0.000000"},
      {u"%f %F", {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}, u"inf -INF"},
      {u"[%05f]", {std::numeric_limits<double>::infinity()}, u"[  inf]"},
      {u"%f", {std::numeric_limits<double>::quiet_NaN()}, u"nan"},
      {u"%.1f", {2}, u"2.0"},
      {u"%f", {1.0f}, u"1.000000"},
      // Mismatched or missing arguments never read beyond what was given.
      {u"%d", {2.9}, u"2"},
      {u"%d", {-2.9}, u"-2"},
      {u"%d %d", {1}, u"1 0"},
      {u"%s", {}, u"(null)"},
      {u"%s", {42}, u"42"},
      {u"%s", {-42}, u"-42"},
      {u"%s", {0.5}, u"0.5"},
      {u"%d", {}, u"0"},
      // Unknown conversions and a trailing % are kept as written.
      {u"%y|%", {1}, u"%y|%"},
      {u"%5k", {}, u"%5k"},
  };
  for (const auto& row : rows) {
    // Both sides are turned into UTF-8 so that a failure shows readable text, with the row's
    // format added to tell which row it was.
    EXPECT_EQ(crt::Utf16ToUtf8(crt::FormatV(row.format, row.args)), crt::Utf16ToUtf8(row.expected))
        << crt::Utf16ToUtf8(row.format);
  }
}

struct NarrowRow {
  const char* format;
  std::vector<FormatArg> args;
  std::string expected;
};

// In a narrow format %s takes narrow text and %S wide text, the reverse of the wide table. Wide
// text is written as UTF-8, so U+00E9 becomes C3 A9, and a surrogate without its partner becomes
// EF BF BD, which is U+FFFD.
TEST(FormatA, ReversesTheTextWidthsOfAWideFormat) {
  const NarrowRow rows[] = {
      {"[%s]", {kNarrowText}, "[narrow]"},
      {"[%S]", {kWideText}, "[wide]"},
      {"[%S]", {u"\u00e9\U0001F600"}, "[\xC3\xA9\xF0\x9F\x98\x80]"},
      {"[%ls|%hs]", {kWideText, kNarrowText}, "[wide|narrow]"},
      {"[%-7s]", {kNarrowText}, "[narrow ]"},
      {"[%.3S]", {kWideText}, "[wid]"},
      {"[%s]", {kNullNarrow}, "[(null)]"},
      {"[%S]", {kNullWide}, "[(null)]"},
      {"[%c%C]", {'n', u'\u00e9'}, "[n\xC3\xA9]"},
      {"[%C]", {char16_t(0xD800)}, "[\xEF\xBF\xBD]"},
      {"%d %u %I64d", {-1, -1, int64_t{-1}}, "-1 4294967295 -1"},
      {"%08X|%p", {0xABCDu, nullptr}, "0000ABCD|0000000000000000"},
      {"%.2f%%", {99.5}, "99.50%"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(crt::FormatV(row.format, row.args), row.expected) << row.format;
  }
}

TEST(FormatW, TextWithAPrecisionIsReadNoFurtherThanThePrecision) {
  // Neither array has a terminator, and the casts below reduce them to plain pointers. The
  // precision is then the sole limit, and a search for the terminator would read past the end of
  // the array.
  const char16_t unterminated[] = {u'a', u'b', u'c'};
  const char bytes[] = {'x', 'y', 'z'};
  EXPECT_EQ(crt::FormatW(u"%.2s", static_cast<const char16_t*>(unterminated)), u"ab");
  EXPECT_EQ(crt::FormatW(u"%.3S", static_cast<const char*>(bytes)), u"xyz");
}

enum class Level : uint8_t { kHigh = 3 };

TEST(FormatW, TakesArgumentsOfEveryKindDirectly) {
  const std::u16string name = u"scan";
  const std::string path = "C:\\x";
  // The value needs more than 32 bits: %d shows its low half, 7, and %I64d the whole, 4294967296 +
  // 7 = 4294967303.
  const long long count = 0x100000007LL;
  int local = 0;
  // The scoped enum is passed without a cast and prints as its underlying number, 3.
  EXPECT_EQ(crt::FormatW(u"%s %S %d %I64d %u", name, path, count, count, Level::kHigh), u"scan C:\\x 7 4294967303 3");
  EXPECT_EQ(crt::FormatW(u"%s", u"literal"), u"literal");
  // A pointer prints as 16 hexadecimal digits, with leading zeros, whatever the address is.
  EXPECT_EQ(crt::FormatW(u"%p", &local).size(), 16u);
  EXPECT_EQ(crt::FormatA("%s=%d", std::string("key"), 5), "key=5");
  EXPECT_EQ(crt::FormatW(nullptr, 1), u"");
}

// A field is held at 2^20 = 1048576 characters. The first width does not fit into 32 bits, so
// reading its digits must not overflow. The second is the smallest int32_t, whose positive
// counterpart does not exist in that type, so it cannot simply be negated there.
TEST(FormatW, KeepsHugeFieldsWithinBounds) {
  EXPECT_EQ(crt::FormatW(u"%99999999999d", 1).size(), size_t{1} << 20);
  EXPECT_EQ(crt::FormatW(u"%*d", std::numeric_limits<int32_t>::min(), 1).size(), size_t{1} << 20);
}

}  // namespace
