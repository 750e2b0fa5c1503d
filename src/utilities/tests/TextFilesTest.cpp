/*
 * Checks reading and writing whole files by looking at the raw bytes on disk. The functions under
 * test get C: paths, while the fixture reaches the same files through the drive_c folder of its
 * temporary prefix. DuplicateString is checked at the end, without files.
 */
#include "utilities/TextFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace {

class TextFilesTest : public ::testing::Test {
 protected:
  // The folder has to exist first, because neither the streams nor WriteTextFile create a missing
  // one.
  TextFilesTest() { std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Temp"); }

  // Binary mode keeps line ends as they are. A missing file gives the same empty string as an
  // empty file, so the tests check the write's own result too.
  std::string Bytes(const char* name) const {
    std::ifstream in(prefix_.Root() / "drive_c" / "Temp" / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(TextFilesTest, EveryByteIsTheCharacterOfTheSameValue) {
  std::ofstream(prefix_.Root() / "drive_c" / "Temp" / "in.txt", std::ios::binary) << "a\xE9\xFF\r\n";
  // The starting content shows that reading appends to the string instead of replacing it.
  std::u16string text = u"kept:";
  EXPECT_TRUE(ReadTextFile(u"C:\\Temp\\in.txt", text));
  EXPECT_EQ(text, u"kept:a\u00E9\u00FF\r\n");
  EXPECT_FALSE(ReadTextFile(u"C:\\Temp\\absent.txt", text));
}

TEST_F(TextFilesTest, TextFilesReplaceTheContentOneBytePerCharacter) {
  // The old content is longer than the new, so a write that failed to truncate would leave a
  // visible tail.
  std::ofstream(prefix_.Root() / "drive_c" / "Temp" / "out.txt") << "a much longer old content";
  EXPECT_TRUE(WriteTextFile(u"C:\\Temp\\out.txt", u"new \u00E9"));
  EXPECT_EQ(Bytes("out.txt"), "new \xE9");
}

TEST_F(TextFilesTest, ACharacterWithoutASingleByteFormIsAFailure) {
  EXPECT_FALSE(WriteTextFile(u"C:\\Temp\\out.txt", u"ab\u0416cd"));
  // The characters before the failing one are already in the file, so a failed write leaves a
  // partial result behind.
  EXPECT_EQ(Bytes("out.txt"), "ab");
  EXPECT_FALSE(WriteTextFile(u"C:\\Missing\\out.txt", u"x"));
}

TEST_F(TextFilesTest, Utf8FilesEncodeEachUnitByItself) {
  // The last character is the surrogate pair D83D DE00. Each half becomes three bytes of its own,
  // ED A0 BD and ED B8 80, where ToUtf8 would give the four bytes F0 9F 98 80.
  EXPECT_TRUE(WriteUtf8File(u"C:\\Temp\\u.txt", u"a\u00E9\u0416\u20AC\U0001F600"));
  EXPECT_EQ(Bytes("u.txt"), "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80");
  // Writing an empty text still empties the file that the first call filled.
  EXPECT_TRUE(WriteUtf8File(u"C:\\Temp\\u.txt", u""));
  EXPECT_EQ(Bytes("u.txt"), "");
}

TEST(DuplicateStringTest, CopiesOrGivesNone) {
  const auto copy = DuplicateString(u"text");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy.get()), u"text");
  EXPECT_EQ(DuplicateString(nullptr), nullptr);
}

}  // namespace
