/*
 * Checks reading and writing of INI files through the private profile calls, with the stored bytes
 * compared as well as the values. The calls use the Windows path kFile, while SetBytes and Bytes
 * reach the same file through its host path, so a test can prepare an exact encoding and see
 * exactly what a write left. The fixture creates the folder but no file, so a test starts from
 * nothing unless it calls SetBytes.
 */
#include "fs/Profile.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"

namespace {

constexpr char16_t kFile[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Stats.ini";

class ProfileTest : public ::testing::Test {
 protected:
  // prefix_ is initialised before this body runs, so Host() can already use it.
  ProfileTest() { std::filesystem::create_directories(Host().parent_path()); }

  std::filesystem::path Host() const { return prefix_.Root() / "drive_c/ProgramData/ZEMRO Software/Zemro/Stats.ini"; }
  // Binary mode keeps line ends and the byte order mark as stored. A file that cannot be opened
  // gives an empty string.
  std::string Bytes() const {
    std::ifstream in(Host(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before a profile call opens it.
  void SetBytes(const std::string& bytes) const { std::ofstream(Host(), std::ios::binary) << bytes; }
  std::u16string Read(LPCWSTR section, LPCWSTR key, LPCWSTR fallback = u"none") const {
    std::array<char16_t, 64> value{};
    GetPrivateProfileStringW(section, key, fallback, value.data(), static_cast<DWORD>(value.size()), kFile);
    return value.data();
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ProfileTest, ANewFileIsAnsiTextWithCrLf) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"PushPin", u"State", u"4", kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"PushPin", u"Name", u"caf\u00e9", kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Other", u"Key", u"1", kFile));
  // The accented letter takes the single byte E9, which shows that a new file is not written as
  // UTF-16 or UTF-8.
  EXPECT_EQ(Bytes(), "[PushPin]\r\nState=4\r\nName=caf\xE9\r\n[Other]\r\nKey=1\r\n");
  EXPECT_EQ(Read(u"pushpin", u"NAME"), u"caf\u00e9");
}

TEST_F(ProfileTest, AUtf16FileStaysUtf16AndKeepsItsOtherLines) {
  const std::u16string text = u"; kept\r\n[PushPin]\r\nState = 0 \r\n\r\n[Tail]\r\nx=y\r\n";
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    // Low byte first, to agree with the FF FE mark: the letter k becomes 6B 00.
    bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  }
  SetBytes(bytes);
  EXPECT_EQ(Read(u"PushPin", u"State"), u"0");
  ASSERT_TRUE(WritePrivateProfileStringW(u"PushPin", u"State", u"4", kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"PushPin", u"Added", u"\u4e2d", kFile));
  // The changed line loses the spaces around its equals sign. The added key goes directly after
  // the section's last key, ahead of the blank line, and the comment and [Tail] stay as they were.
  const std::u16string expected = u"; kept\r\n[PushPin]\r\nState=4\r\nAdded=\u4e2d\r\n\r\n[Tail]\r\nx=y\r\n";
  std::string expectedBytes = "\xFF\xFE";
  for (const char16_t unit : expected) {
    expectedBytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  }
  EXPECT_EQ(Bytes(), expectedBytes);
}

TEST_F(ProfileTest, NullsRemoveKeysAndSections) {
  SetBytes("[A]\r\none=1\r\ntwo=2\r\n[B]\r\nthree=3\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"one", nullptr, kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", nullptr, nullptr, kFile));
  // Removing a key from a section that does not exist succeeds and must not create the section.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Missing", u"x", nullptr, kFile));
  EXPECT_EQ(Bytes(), "[A]\r\ntwo=2\r\n");
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"x", u"y", kFile));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ProfileTest, ReadsDefaultsListsAndCutValues) {
  SetBytes("[product.groups]\nzis_cmp_secdns=1\nzis_dll_eng = 0\n[Common]\nGUID=abc\n");
  EXPECT_EQ(Read(u"product.groups", u"zis_cmp_secdns"), u"1");
  EXPECT_EQ(Read(u"product.groups", u"zis_dll_eng"), u"0");
  // Trailing spaces are cut from the default too, not just from values in the file.
  EXPECT_EQ(Read(u"product.groups", u"absent", u"dflt  "), u"dflt");
  EXPECT_EQ(Read(u"NoSection", u"x"), u"none");

  std::array<char16_t, 64> list{};
  const DWORD sections = GetPrivateProfileStringW(nullptr, nullptr, u"", list.data(), 64, kFile);
  // The count includes the terminator of each name but not the extra one that ends the list: 14 +
  // 1 + 6 + 1 = 22. The explicit length keeps the comparison from stopping at the first null.
  EXPECT_EQ(std::u16string(list.data(), sections), std::u16string(u"product.groups\0Common\0", 22));
  const DWORD keys = GetPrivateProfileStringW(u"product.groups", nullptr, u"", list.data(), 64, kFile);
  EXPECT_EQ(std::u16string(list.data(), keys), std::u16string(u"zis_cmp_secdns\0zis_dll_eng\0", 27));

  std::array<char16_t, 3> small{};
  // A cut value gives the size less one, here 2 of 3 units.
  EXPECT_EQ(GetPrivateProfileStringW(u"Common", u"GUID", u"", small.data(), 3, kFile), 2u);
  EXPECT_EQ(std::u16string(small.data()), u"ab");
  std::array<char16_t, 6> cutList{};
  // A cut list must end in two nulls, so it gives the size less two, here 4 of 6.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", cutList.data(), 6, kFile), 4u);
}

TEST_F(ProfileTest, AFileThatCannotBeReadGivesTheDefault) {
  std::array<char16_t, 16> value{};
  EXPECT_EQ(GetPrivateProfileStringW(u"A", u"b", u"fallback", value.data(), 16, u"C:\\missing\\none.ini"), 8u);
  EXPECT_EQ(std::u16string(value.data()), u"fallback");
}

}  // namespace
