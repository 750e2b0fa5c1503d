/*
 * Runs one table of texts through the wide, narrow and C-style readers of a leading integer. Each
 * row holds a 32-bit and a 64-bit answer, because a number too large is held at the limit of the
 * width asked for and does not wrap. Two further tests cover a view that ends in the middle of the
 * digits and a null pointer.
 */
#include "crt/LeadingNumber.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

// The two answers differ where the number leaves the 32-bit range: 2147483648 gives INT32_MAX in
// int32 but its true value in int64.
struct LeadingCase {
  const char* name;
  std::u16string text;
  int32_t int32;
  int64_t int64;
};

// Each text as _wtoi and _wtol (32 bits) and _wtoi64 read it.
const LeadingCase kLeadingCases[] = {
    {"plain digits", u"120", 120, 120},
    {"digits before other text", u"120px", 120, 120},
    {"no digit", u"px", 0, 0},
    {"empty", u"", 0, 0},
    {"only blanks", u" \t ", 0, 0},
    {"every blank of the C locale first", u" \t\n\v\f\r42", 42, 42},
    {"a blank after the sign ends it", u"- 42", 0, 0},
    {"no-break space is no blank", u"\u00A042", 0, 0},
    {"plus sign", u"+7", 7, 7},
    {"minus sign", u"-7", -7, -7},
    {"two signs", u"--7", 0, 0},
    {"sign alone", u"-", 0, 0},
    {"leading zeros", u"-0009", -9, -9},
    {"hexadecimal is read as its 0", u"0x1F", 0, 0},
    {"decimal point ends it", u"3.9", 3, 3},
    {"full-width digits are no digits", u"\uFF11\uFF12", 0, 0},
    {"int32 upper limit", u"2147483647", 2147483647, 2147483647},
    {"int32 lower limit", u"-2147483648", INT32_MIN, -2147483648LL},
    {"past int32 upward", u"2147483648", INT32_MAX, 2147483648LL},
    {"past int32 downward", u"-2147483649", INT32_MIN, -2147483649LL},
    {"past 32 bits, which would wrap to 1", u"4294967297", INT32_MAX, 4294967297LL},
    {"int64 upper limit", u"9223372036854775807", INT32_MAX, INT64_MAX},
    {"int64 lower limit", u"-9223372036854775808", INT32_MIN, INT64_MIN},
    {"past int64 upward", u"9223372036854775808", INT32_MAX, INT64_MAX},
    {"past int64 downward", u"-9223372036854775809", INT32_MIN, INT64_MIN},
    {"far past every range", u"99999999999999999999999999", INT32_MAX, INT64_MAX},
    {"far past every range, negative", u"-99999999999999999999999999", INT32_MIN, INT64_MIN},
};

TEST(LeadingNumber, ReadsAsTheHomeLibraryAndHoldsOverflowAtTheLimitOfItsSide) {
  for (const LeadingCase& leading : kLeadingCases) {
    SCOPED_TRACE(leading.name);
    EXPECT_EQ(crt::LeadingInt32(leading.text), leading.int32);
    EXPECT_EQ(crt::LeadingInt64(leading.text), leading.int64);
    EXPECT_EQ(_wtoi(leading.text.c_str()), leading.int32);
    EXPECT_EQ(_wtol(leading.text.c_str()), leading.int32);
    EXPECT_EQ(_wtoi64(leading.text.c_str()), leading.int64);
  }
}

TEST(LeadingNumber, NarrowTextReadsAsWideText) {
  for (const LeadingCase& leading : kLeadingCases) {
    std::string narrow;
    // Units from 0x80 up become '?', which is neither a blank nor a digit. The rows with a
    // no-break space and with full-width digits therefore still expect 0, and the table serves
    // both widths.
    for (const char16_t unit : leading.text) {
      narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    SCOPED_TRACE(leading.name);
    EXPECT_EQ(crt::LeadingInt32(narrow), leading.int32);
  }
}

TEST(LeadingNumber, ReadsOnlyTheViewNotWhatFollowsIt) {
  const std::u16string text = u"12345";
  // The views end inside a longer run of digits: the first two characters of "12345" give 12, and
  // the first three of "-98765" give -98. A reader that went on to the terminator would return the
  // whole number.
  EXPECT_EQ(crt::LeadingInt32(std::u16string_view(text).substr(0, 2)), 12);
  EXPECT_EQ(crt::LeadingInt32(std::string_view("-98765").substr(0, 3)), -98);
}

TEST(LeadingNumber, NullTextReadsAsZero) {
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(_wtol(nullptr), 0);
  EXPECT_EQ(_wtoi64(nullptr), 0);
}

}  // namespace
