/*
 * Checks the conversions between a GUID and its text in both directions. One sample value and its
 * braced text link the tests, so formatting and parsing are measured against the same pair. The
 * strict parser reports a status and leaves its output alone when it refuses a text, whereas the
 * variant that may make a new GUID fills its output either way. The tests share no state and can
 * run in any order.
 */
#include "engine/GuidText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The first two bytes of the last array form the fourth text group, ab7d, and the other six form
// the last group.
const GUID kSample = {0x27ECEDE4, 0x7987, 0x44AF, {0xAB, 0x7D, 0xEE, 0xAC, 0xD7, 0x40, 0xA0, 0x84}};

// Building the string from the buffer relies on the terminator that the formatter writes.
std::u16string Formatted(const GUID& guid) {
  WCHAR buffer[engine::kGuidTextLength];
  EXPECT_EQ(FormatGuidString(guid, buffer), STATUS_SUCCESS);
  return buffer;
}

TEST(GuidText, FormatsBracedLowerCaseText) {
  EXPECT_EQ(Formatted(kSample), u"{27ecede4-7987-44af-ab7d-eeacd740a084}");
  // Zero shows that leading zeros are kept, so the groups always have 8, 4, 4, 4 and 12 digits.
  EXPECT_EQ(Formatted(GUID{}), u"{00000000-0000-0000-0000-000000000000}");
  const GUID high = {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  EXPECT_EQ(Formatted(high), u"{ffffffff-ffff-ffff-ffff-ffffffffffff}");
}

TEST(GuidText, WritesExactlyThirtyNineCharacters) {
  // The text takes 32 digits, 4 hyphens, 2 braces and a terminator, 39 in all. The one element
  // beyond that holds a mark which must survive the call.
  WCHAR buffer[engine::kGuidTextLength + 1];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  ASSERT_EQ(GuidToString(kSample, buffer), STATUS_SUCCESS);
  EXPECT_EQ(buffer[engine::kGuidTextLength - 1], 0);
  EXPECT_EQ(buffer[engine::kGuidTextLength], u'#');
}

TEST(GuidText, RefusesANullBuffer) {
  EXPECT_EQ(FormatGuidString(kSample, nullptr), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(GuidToString(kSample, nullptr), STATUS_INVALID_PARAMETER);
}

struct ParseRow {
  const char16_t* text;
  bool parses;
};

TEST(GuidText, ParsesWithOrWithoutBracesInEitherCase) {
  // Braces come as a pair or not at all, and nothing may follow the text. Blanks and "0x" inside a
  // group are refused too, although common number parsers would accept them.
  const ParseRow rows[] = {
      {u"{27ecede4-7987-44af-ab7d-eeacd740a084}", true},
      {u"27ecede4-7987-44af-ab7d-eeacd740a084", true},
      {u"{27ECEDE4-7987-44AF-AB7D-EEACD740A084}", true},
      {u"27EcEdE4-7987-44aF-aB7d-EEACD740a084", true},
      {u"{27ecede4-7987-44af-ab7d-eeacd740a084}x", false},
      {u"{27ecede4-7987-44af-ab7d-eeacd740a084}}", false},
      {u"27ecede4-7987-44af-ab7d-eeacd740a084}", false},
      {u"{27ecede4-7987-44af-ab7d-eeacd740a084", false},
      {u"{27ecede4-7987-44af-ab7deeacd740a084}", false},
      {u"{27ecede4-7987-44af-ab7d-eeacd740a08}", false},
      {u"{27ecede4-7987-44af-ab7d-eeacd740a08g}", false},
      {u"{27ecede4 7987-44af-ab7d-eeacd740a084}", false},
      {u"{ 7ecede4-7987-44af-ab7d-eeacd740a084}", false},
      {u"{0x7ecede4-7987-44af-ab7d-eeacd740a08}", false},
      {u"{27ecede4-7987-44af-ab7d-eeacd740a084 }", false},
      {u"", false},
      {u"{", false},
      {u"x", false},
      {u"{}", false},
  };
  for (const auto& row : rows) {
    // Distinct values in every field reveal a refused text that was already partly written to the
    // output.
    GUID guid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const GUID before = guid;
    const NTSTATUS status = GuidFromString(row.text, &guid);
    // Copying character by character is enough for the failure message, since the rows hold ASCII
    // only.
    const std::string text(row.text, row.text + std::char_traits<char16_t>::length(row.text));
    if (row.parses) {
      EXPECT_EQ(status, STATUS_SUCCESS) << text;
      EXPECT_EQ(guid, kSample) << text;
    } else {
      EXPECT_EQ(status, STATUS_INVALID_PARAMETER) << text;
      EXPECT_EQ(guid, before) << text;
    }
  }
}

TEST(GuidText, RefusesNullAndVeryLongTexts) {
  GUID guid;
  EXPECT_EQ(GuidFromString(nullptr, &guid), STATUS_INVALID_PARAMETER);
  const std::u16string longText(100000, u'a');
  EXPECT_EQ(GuidFromString(longText.c_str(), &guid), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(guid, GUID{});
}

TEST(GuidText, ParsesWhatItFormats) {
  GUID parsed;
  ASSERT_EQ(GuidFromString(Formatted(kSample).c_str(), &parsed), STATUS_SUCCESS);
  EXPECT_EQ(parsed, kSample);
}

TEST(GuidText, GivesAFreshGuidForAnEmptyText) {
  const WCHAR* empty = u"";
  const WCHAR* none = nullptr;
  GUID first;
  GUID second;
  GUID third;
  // The result is a reference to the first argument, not a copy, which comparing the addresses
  // proves.
  EXPECT_EQ(&GuidFromStringOrNew(first, &empty), &first);
  GuidFromStringOrNew(second, &empty);
  GuidFromStringOrNew(third, &none);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, GUID{});
  // The top four bits of Data3 hold the GUID's version; 4 is the random kind.
  EXPECT_EQ(first.Data3 >> 12, 4);
}

TEST(GuidText, ParsesAGivenTextOrMakesAFreshOne) {
  const WCHAR* text = u"{27ecede4-7987-44af-ab7d-eeacd740a084}";
  GUID guid;
  EXPECT_EQ(GuidFromStringOrNew(guid, &text), kSample);
  const WCHAR* broken = u"not a guid";
  // Starting from the sample value shows that an unreadable text replaces the old content with a
  // fresh GUID rather than leaving it, as GuidFromString would.
  GUID fresh = kSample;
  EXPECT_NE(GuidFromStringOrNew(fresh, &broken), kSample);
  EXPECT_NE(fresh, GUID{});
}

}  // namespace
