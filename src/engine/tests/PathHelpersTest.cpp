/*
 * Checks how two path pieces are joined, how one packed number becomes two version texts, and
 * which folders lie below the common application data. The first two checks run tables of
 * independent rows, while the folder check needs a TemporaryPrefix alive while it asks.
 */
#include "engine/PathHelpers.h"

#include <gtest/gtest.h>

#include "engine/VersionFormat.h"
#include "machine/TemporaryPrefix.h"

namespace {

struct CombineRow {
  std::u16string base;
  std::u16string part;
  std::u16string expected;
};

// The base loses the blanks and tabs around it, while the part keeps its own. A pair of quotes
// around the base is kept around the result, so the part goes in before the closing quote; a lone
// quote counts as ordinary text.
TEST(PathCombine, JoinsWithOneSeparator) {
  const CombineRow rows[] = {
      {u"C:\\Zemro", u"setup", u"C:\\Zemro\\setup"},
      {u"C:\\Zemro\\", u"setup", u"C:\\Zemro\\setup"},
      {u"C:/Zemro/", u"setup", u"C:/Zemro/setup"},
      {u"C:\\Zemro", u"/setup", u"C:\\Zemro/setup"},
      {u"C:\\Zemro", u"\\setup", u"C:\\Zemro\\setup"},
      {u" \t\"C:\\Program Files\\Zemro\" \t", u"setup", u"\"C:\\Program Files\\Zemro\\setup\""},
      {u"  C:\\Zemro\t", u"setup", u"C:\\Zemro\\setup"},
      {u"", u"setup", u"setup"},
      {u" \t ", u"setup", u"setup"},
      {u"C:\\Zemro", u"", u"C:\\Zemro"},
      {u"C:\\Zemro", u" part ", u"C:\\Zemro\\ part "},
      {u"C:\\Zemro", u"\"part\"", u"C:\\Zemro\\\"part\""},
      {u"\"", u"part", u"\"\\part"},
  };
  for (const CombineRow& row : rows) {
    EXPECT_EQ(PathCombine(row.base, row.part), row.expected);
  }
}

struct VersionRow {
  DWORD version;
  std::u16string program;
  std::u16string vps;
};

// With the top bit clear, the high byte gives the year counted from 2005: 0x09010000 has 9, 1 and
// 0, hence 2014.9.1.0. With it set, the other 15 high bits and the low word remain: 0x80010005 is
// 1.5. The definitions text is the upper 24 bits, a dash and the low byte, in hexadecimal.
TEST(VersionFormat, FormatsProgramAndDefinitionsVersions) {
  const VersionRow rows[] = {
      {0x09010000u, u"2014.9.1.0", u"090100-0"},   {0x80010005u, u"1.5", u"800100-5"},
      {0x00000202u, u"2005.0.0.514", u"000002-2"}, {0x7FFFFFFFu, u"2132.127.255.65535", u"7fffff-ff"},
      {0xFFFFFFFFu, u"32767.65535", u"ffffff-ff"}, {0u, u"2005.0.0.0", u"000000-0"},
  };
  for (const VersionRow& row : rows) {
    EXPECT_EQ(FormatProgramVersion(row.version), row.program);
    EXPECT_EQ(FormatVpsVersion(row.version), row.vps);
  }
}

TEST(ZemroFolders, LieUnderTheCommonApplicationData) {
  machine::TemporaryPrefix prefix;
  EXPECT_EQ(GetZemroAppDataFolder(), u"C:\\ProgramData\\ZEMRO Software\\Zemro");
  EXPECT_EQ(GetZemroPersistentDataFolder(), u"C:\\ProgramData\\ZEMRO Software\\Persistent Data\\Zemro");
}

}  // namespace
