/*
 * Checks the hive text in both directions. The values built by ValuesOfEveryKind go through
 * SerializeHive and ParseHive and must come back equal, and a second test looks for the expected
 * lines in the same output. A hand-written text covers what the parser must accept beyond the
 * writer's own form, and BrokenHiveTest runs ParseHive once for each malformed text.
 */
#include "HiveText.h"

#include <gtest/gtest.h>

#include "registry/Registry.h"

namespace registry {
namespace {

// Lays the units out low byte first whatever the host's byte order: a percent sign becomes 25,00.
std::vector<BYTE> Units(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

// The explicit lengths keep NULs that a plain literal would lose: 8 for the first entry is the 7
// letters of default and the terminator. Unterminated, Odd and ShortNumber break the usual shape
// of their type, and their bytes must survive all the same.
std::vector<RegistryValue> ValuesOfEveryKind() {
  return {
      {u"", REG_SZ, Units(std::u16string(u"default\0", 8))},
      {u"ProgramFolder", REG_SZ, Units(std::u16string(u"C:\\Program Files\\\"Q\"\0", 21))},
      {u"Lines", REG_SZ, Units(std::u16string(u"one\ntwo\tthree\x01\0", 15))},
      {u"Empty", REG_SZ, Units(std::u16string(u"\0", 1))},
      {u"AfterNul", REG_SZ, Units(std::u16string(u"ab\0cd\0", 6))},
      {u"Unterminated", REG_SZ, Units(u"abc")},
      {u"Odd", REG_SZ, {0x41, 0x00, 0x42}},
      {u"LoneSurrogate", REG_SZ, Units(std::u16string(u"\xD800x\0", 3))},
      {u"Zero bytes", REG_SZ, {}},
      {u"Expand", REG_EXPAND_SZ, Units(std::u16string(u"%ProgramFiles%\\x\0", 17))},
      {u"Multi", REG_MULTI_SZ, Units(std::u16string(u"a\0bc\0\0", 6))},
      {u"Number", REG_DWORD, {0x2A, 0, 0, 0}},
      {u"ShortNumber", REG_DWORD, {1, 2, 3}},
      {u"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"Blob", REG_BINARY, {0xDE, 0xAD, 0xBE, 0xEF}},
      {u"EmptyBlob", REG_BINARY, {}},
      {u"None", REG_NONE, {7}},
      {u"Odd type", 0x12345678, {9}},
      {u"name \"with\" \\ and\nline", REG_DWORD, {1, 0, 0, 0}},
      {u"Ünïcödé ключ", REG_SZ, Units(std::u16string(u"значение €\0", 11))},
  };
}

TEST(HiveTextTest, ValuesOfEveryKindComeBackExactly) {
  HiveKey root;
  bool created = false;
  HiveKey& key = root.AddSubkey(u"Software", created).AddSubkey(u"ZEMRO Software", created);
  for (RegistryValue value : ValuesOfEveryKind()) {
    key.SetValue(std::move(value));
  }
  // A key without values or subkeys must survive too, which takes a section of its own.
  root.AddSubkey(u"Empty key", created);

  auto parsed = ParseHive(SerializeHive(root));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, root);
}

TEST(HiveTextTest, WritesTheFamiliarForms) {
  HiveKey root;
  bool created = false;
  HiveKey& key = root.AddSubkey(u"Software", created).AddSubkey(u"Zemro", created);
  for (RegistryValue value : ValuesOfEveryKind()) {
    key.SetValue(std::move(value));
  }
  const std::string text = SerializeHive(root);
  // Entries without a line end are only beginnings: the Big line goes on after 01,02,03. The
  // suffixes are type numbers in hexadecimal, b for REG_QWORD (11). ShortNumber has 3 bytes, too
  // few for dword:, and falls back to hex(4).
  for (const char* line :
       {"[Software\\Zemro]\n", "@=\"default\"\n", "\"ProgramFolder\"=\"C:\\\\Program Files\\\\\\\"Q\\\"\"\n",
        "\"Empty\"=\"\"\n", "\"Number\"=dword:0000002a\n", "\"Blob\"=hex:de,ad,be,ef\n", "\"Big\"=hex(b):01,02,03",
        "\"Expand\"=hex(2):25,00,50,00", "\"Multi\"=hex(7):61,00,00,00,62,00,63,00,00,00,00,00\n",
        "\"AfterNul\"=hex(1):", "\"ShortNumber\"=hex(4):01,02,03\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
  }
}

TEST(HiveTextTest, ReadsAHandWrittenHive) {
  // Mixes CRLF and LF, a comment, a blank line, a one-digit dword and a second section that spells
  // the same key in another case.
  auto parsed = ParseHive(
      "; made by hand\r\n"
      "[Software\\ZEMRO Software\\Zemro]\r\n"
      "\"ProgramFolder\"=\"C:\\\\Program Files\\\\ZEMRO Software\\\\Zemro\\\\\"\r\n"
      "\"Edition\"=dword:1\n"
      "\n"
      "[software\\zemro software\\zemro\\Sub]\n");
  ASSERT_TRUE(parsed.has_value());
  const HiveKey* key = FindKey(*parsed, {u"SOFTWARE", u"Zemro Software", u"ZEMRO"});
  ASSERT_NE(key, nullptr);
  ASSERT_NE(key->FindValue(u"programfolder"), nullptr);
  // The written text has no NUL; parsing adds the terminator to the data.
  EXPECT_EQ(key->FindValue(u"programfolder")->data,
            Units(u"C:\\Program Files\\ZEMRO Software\\Zemro\\" + std::u16string(1, u'\0')));
  EXPECT_EQ(key->FindValue(u"Edition")->data, (std::vector<BYTE>{1, 0, 0, 0}));
  // Found under the first section's key, so both spellings led to one key.
  EXPECT_NE(key->FindSubkey(u"sub"), nullptr);
}

class BrokenHiveTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenHiveTest, IsRefused) { EXPECT_FALSE(ParseHive(GetParam()).has_value()) << GetParam(); }

// Many are near misses of valid lines: 123456789 has nine digits where a dword holds eight, hex:1
// is half a byte, and \x4 lacks its second digit. The empty quoted name is refused, as the default
// value is written @.
INSTANTIATE_TEST_SUITE_P(Lines, BrokenHiveTest,
                         ::testing::Values("\"ValueBeforeAnySection\"=dword:1\n", "[Unclosed\n", "[K]\n\"NoEquals\"\n",
                                           "[K]\n\"Unterminated=\"x\"\n", "[K]\n\"V\"=\"trailing\"junk\n",
                                           "[K]\n\"V\"=dword:123456789\n", "[K]\n\"V\"=dword:xyz\n",
                                           "[K]\n\"V\"=hex:1\n", "[K]\n\"V\"=hex:01,\n", "[K]\n\"V\"=hex:0g\n",
                                           "[K]\n\"V\"=hex(zz):01\n", "[K]\n\"V\"=hex(2:01\n",
                                           "[K]\n\"V\"=\"bad \\q escape\"\n", "[K]\n\"V\"=\"\\x4\"\n",
                                           "[K]\n\"V\"=\"\\x4\"x\"\n", "[K]\n\"\"=dword:1\n", "[K]\n\"V\"=text\n"));

}  // namespace
}  // namespace registry
