/*
 * Checks in memory, without a file, how INI bytes become a document and a document becomes bytes.
 * Parse takes the encoding from a leading byte order mark, or UTF-8 without one, and replaces what
 * the document held. Serialize writes that encoding's mark, then a blank line before each section,
 * with CR LF line ends. A fresh or cleared document is UTF-16 little-endian, so how a document
 * began decides the bytes a test expects.
 */
#include "engine/IniFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds a UTF-16 file with its mark. Units are taken one at a time, so surrogate pairs need no
// special care: U+00E9 becomes 00 E9 in big-endian order and E9 00 in little-endian.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

TEST(IniFile, WritesAFreshDocumentAsUtf16LittleEndianWithCrLf) {
  IniFile document;
  document.GetSection(u"Groups").SetValue(u"zis_dll_ger", u"1");
  // The length is passed because the text is full of NULs; the sum follows the six pieces below
  // and comes to 56.
  const std::string expected(
      "\xFF\xFE"
      "\r\0\n\0"
      "[\0G\0r\0o\0u\0p\0s\0]\0"
      "\r\0\n\0"
      "z\0i\0s\0_\0d\0l\0l\0_\0g\0e\0r\0=\0001\0"
      "\r\0\n\0",
      2 + 4 + 16 + 4 + 26 + 4);
  EXPECT_EQ(document.Serialize(), expected);
}

TEST(IniFile, ResavesAUtf8FileWithoutMarkWithTheUtf8Mark) {
  IniFile document;
  // The input has no mark, no blank line and bare line feeds; the output gains the mark, the blank
  // line and CR LF, while the two bytes of the accented letter stay as they are.
  document.Parse("[Urls]\nLastPgmUrl=http://x/\xC3\xA9\n");
  EXPECT_EQ(document.encoding(), engine::IniEncoding::kUtf8);
  EXPECT_EQ(document.Serialize(), "\xEF\xBB\xBF\r\n[Urls]\r\nLastPgmUrl=http://x/\xC3\xA9\r\n");
}

TEST(IniFile, RoundTripsInEachEncoding) {
  const std::u16string text =
      u"\r\n[Setup]\r\nBuild=1234\r\nName=Zemro \u00e9t\u00e9 \U0001F600\r\n"
      u"\r\n[Setup.Parts]\r\n =  spaced ; kept\r\n";
  // Three encodings of one text that already has the form Serialize writes, so each must come back
  // unchanged. The order has to match that of the encodings below.
  const std::string forms[] = {
      "\xEF\xBB\xBF\r\n[Setup]\r\nBuild=1234\r\nName=Zemro \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\r\n"
      "\r\n[Setup.Parts]\r\n =  spaced ; kept\r\n",
      Utf16Bytes(text, true),
      Utf16Bytes(text, false),
  };
  const engine::IniEncoding encodings[] = {engine::IniEncoding::kUtf8, engine::IniEncoding::kUtf16BigEndian,
                                           engine::IniEncoding::kUtf16LittleEndian};
  for (size_t i = 0; i < 3; ++i) {
    IniFile document;
    document.Parse(forms[i]);
    EXPECT_EQ(document.encoding(), encodings[i]);
    // The line splits at its first equals sign: the key is the single blank before it, and the
    // value keeps its two leading blanks and the semicolon.
    EXPECT_EQ(document.GetSection(u"setup.parts").GetValue(u" ", u""), u"  spaced ; kept");
    EXPECT_EQ(document.Serialize(), forms[i]);
  }
}

TEST(IniFile, WritesParentsBeforeChildrenInFoldedOrder) {
  IniFile document;
  // "[a.b]" creates "a" on the way, "[A]" later adds a key to it, and "[a.B.c]" finds the existing
  // "b". That is why "a" is written first, though its key came third, and the last name is written
  // as "a.b.c".
  document.Parse("[a.b]\nkb=2\n[b]\nx=1\n[A]\nka=1\n[a.B.c]\nkc=3\n");
  EXPECT_EQ(document.Serialize(),
            "\xEF\xBB\xBF"
            "\r\n[a]\r\nka=1\r\n"  // "a" keeps the case of "[a.b]", the first header that named it
            "\r\n[a.b]\r\nkb=2\r\n"
            "\r\n[a.b.c]\r\nkc=3\r\n"
            "\r\n[b]\r\nx=1\r\n");
}

struct ParseRow {
  const char* name;
  std::string bytes;
  std::u16string section;
  std::u16string key;
  std::u16string expected;  // "<absent>" when the key must not exist
};

// Passed as the default to GetValue, so a missing key can be told from one with an empty value.
constexpr char16_t kAbsent[] = u"<absent>";

TEST(IniFile, ParsesLinesAsTheSuiteWritesThem) {
  // Some rows in steps: "v\r\r\n" loses its line feed and one CR, leaving "v\r". A lone "[" opens
  // no section, so the key after it has none and is dropped. The extra "x" after the UTF-16 text
  // is half a unit and is left out. The two accented headers name different sections, so the first
  // one's 1 stays.
  const ParseRow rows[] = {
      {"later value wins", "[S]\nk=1\nK=2\n", u"S", u"k", u"2"},
      {"headers in other case continue", "[Sec]\nk=1\n[SEC]\nj=2\n", u"sec", u"k", u"1"},
      {"second equals stays in value", "[S]\nk=a=b\n", u"S", u"k", u"a=b"},
      {"leading equals sets empty key", "[S]\n=v\n", u"S", u"", u"v"},
      {"line without equals is dropped", "[S]\nnothing here\n", u"S", u"nothing here", kAbsent},
      {"blanks stay in key and value", "[S]\nk = v \n", u"S", u"k ", u" v "},
      {"no end-of-line comments", "[S]\nk=v ; c\n", u"S", u"k", u"v ; c"},
      {"blanks inside brackets name the section", "[ S ]\nk=v\n", u" S ", u"k", u"v"},
      {"semicolon comment", "[S]\n;k=v\n", u"S", u";k", kAbsent},
      {"hash comment", "[S]\n#k=v\n", u"S", u"#k", kAbsent},
      {"indented comment is a key", "[S]\n ;k=v\n", u"S", u" ;k", u"v"},
      {"keys before any header are dropped", "k=v\n[S]\n", u"S", u"k", kAbsent},
      {"one CR is removed", "[S]\r\nk=v\r\r\n", u"S", u"k", u"v\r"},
      {"last line needs no LF", "[S]\nk=v", u"S", u"k", u"v"},
      {"empty brackets name the empty section", "[]\nk=v\n", u"", u"k", u"v"},
      {"a lone bracket is no header", "[\nk=v\n", u"[", u"k", kAbsent},
      {"header with CR inside", "[S\r]\r\nk=v\n", u"S\r", u"k", u"v"},
      {"letters beyond ASCII are not folded", "[\xC3\x84]\nk=1\n[\xC3\xA4]\nk=2\n", u"\u00c4", u"k", u"1"},
      {"invalid UTF-8 becomes replacement", "[S]\nk=\xE9\n", u"S", u"k", u"\uFFFD"},
      {"UTF-16 odd last byte ignored", Utf16Bytes(u"[S]\nk=v", false) + "x", u"S", u"k", u"v"},
      {"UTF-16 big-endian", Utf16Bytes(u"[S]\r\nk=\u4e2d", true), u"S", u"k", u"\u4e2d"},
  };
  for (const auto& row : rows) {
    IniFile document;
    document.Parse(row.bytes);
    const std::u16string value = document.GetSection(row.section).GetValue(row.key, kAbsent);
    EXPECT_EQ(value, row.expected) << row.name;
  }
}

TEST(IniFile, EmptyFilesAndBareMarksGiveEmptyDocuments) {
  // A single 0xEF is an incomplete mark and counts as UTF-8. In the last row the byte after the
  // mark is half a UTF-16 unit, so the document stays empty.
  const std::pair<std::string, engine::IniEncoding> rows[] = {
      {"", engine::IniEncoding::kUtf8},
      {"\xEF", engine::IniEncoding::kUtf8},
      {"\xEF\xBB\xBF", engine::IniEncoding::kUtf8},
      {"\xFE\xFF", engine::IniEncoding::kUtf16BigEndian},
      {"\xFF\xFE", engine::IniEncoding::kUtf16LittleEndian},
      {"\xFF\xFE\x0A", engine::IniEncoding::kUtf16LittleEndian},
  };
  for (const auto& [bytes, encoding] : rows) {
    IniFile document;
    // Put there first, so that a Parse that adds to the old content would fail the check below.
    document.GetSection(u"stale").SetValue(u"k", u"v");
    document.Parse(bytes);
    EXPECT_TRUE(document.root().children().empty());
    EXPECT_EQ(document.encoding(), encoding);
  }
}

TEST(IniFile, RefusesToWriteAnUnknownEncoding) {
  IniFile document;
  document.GetSection(u"S").SetValue(u"k", u"v");
  document.SetEncoding(static_cast<engine::IniEncoding>(4));
  // The refusal is an empty optional, which callers can tell from an empty text.
  EXPECT_FALSE(document.Serialize().has_value());
}

TEST(IniFile, ClearingReturnsToUtf16LittleEndian) {
  IniFile document;
  // Parsing makes the document UTF-8 first, so the check shows that clearing resets the encoding
  // and not just the sections.
  document.Parse("[S]\nk=v\n");
  document.Clear();
  EXPECT_EQ(document.encoding(), engine::IniEncoding::kUtf16LittleEndian);
  // The blank line belongs to a section, so without sections the mark is all that is written.
  EXPECT_EQ(document.Serialize(), "\xFF\xFE");
}

}  // namespace
