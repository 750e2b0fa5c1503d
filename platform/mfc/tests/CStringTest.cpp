/*
 * Checks the string class through its public calls: searching and slicing, editing in place,
 * splitting into tokens, raw buffer access and formatting. Positions and lengths count UTF-16
 * units, and the editing calls that answer a number report either a count of changes or the new
 * length. Tokenize and the buffer calls depend on state that the caller carries between them.
 */
#include "mfc/CString.h"

#include <gtest/gtest.h>

namespace {

TEST(CString, SearchesAndSlicesCountUtf16Units) {
  // The emoji is a surrogate pair at units 1 and 2, so b is at 3, the comma at 4 and c at 5, which
  // makes the length 6.
  CString text(u"a\U0001F600b,c");
  EXPECT_EQ(text.GetLength(), 6);
  EXPECT_EQ(text.Find(u','), 4);
  EXPECT_EQ(text.Find(u"b,"), 3);
  EXPECT_EQ(text.Find(u'x'), -1);
  EXPECT_EQ(text.ReverseFind(u'a'), 0);
  EXPECT_EQ(text.Left(1), u"a");
  EXPECT_EQ(text.Right(3), u"b,c");
  EXPECT_EQ(text.Mid(3, 2), u"b,");
  // A start past the end or a negative count gives an empty string, not an error.
  EXPECT_EQ(text.Mid(10), u"");
  EXPECT_EQ(text.Left(-1), u"");
}

TEST(CString, EditsAnswerWhatTheyChanged) {
  CString text(u"  one two one  ");
  text.Trim();
  EXPECT_EQ(text, u"one two one");
  EXPECT_EQ(text.Replace(u"one", u"three"), 2);
  EXPECT_EQ(text, u"three two three");
  EXPECT_EQ(text.Remove(u' '), 2);
  // Delete answers the new length: "threetwothree" has 13 units, and 13 - 5 = 8. Replace and
  // Remove above answer how many matches they changed.
  EXPECT_EQ(text.Delete(0, 5), 8);
  EXPECT_EQ(text, u"twothree");
  text.Insert(3, u"-");
  EXPECT_EQ(text, u"two-three");
  text.MakeUpper();
  EXPECT_EQ(text, u"TWO-THREE");
  EXPECT_EQ(text.CompareNoCase(u"two-three"), 0);
  EXPECT_LT(text.Compare(u"TWO-THREF"), 0);
}

TEST(CString, TokenizeSkipsEmptyTokensAndEnds) {
  CString text(u";a;;bc;");
  int position = 0;
  std::vector<std::u16string> tokens;
  // The position turns negative once no token is left. It is tested before the body runs, so the
  // empty string of that last call is not stored.
  for (CString token = text.Tokenize(u";", position); position >= 0; token = text.Tokenize(u";", position)) {
    tokens.push_back(token.Str());
  }
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a", u"bc"}));
}

TEST(CString, BufferAccessTakesTheLengthBack) {
  CString text;
  char16_t* buffer = text.GetBuffer(10);
  buffer[0] = u'h';
  buffer[1] = u'i';
  buffer[2] = u'\0';
  // No length is passed, so it is measured up to the terminator written above.
  text.ReleaseBuffer();
  EXPECT_EQ(text.GetLength(), 2);
  EXPECT_EQ(text, u"hi");
}

TEST(CString, FormatUsesTheHomePrintfRules) {
  CString name(u"scan");
  CString text;
  // In a wide format %S takes a narrow string. The cast hands the variable arguments a plain
  // pointer instead of a CString object.
  text.Format(u"%s: %d%% %S %04X", static_cast<const char16_t*>(name), 42, "narrow", 0xBEEFU);
  EXPECT_EQ(text, u"scan: 42% narrow BEEF");
  text.AppendFormat(u" %u", 7U);
  EXPECT_EQ(text, u"scan: 42% narrow BEEF 7");
}

}  // namespace
