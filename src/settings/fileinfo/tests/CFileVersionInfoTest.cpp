/*
 * Checks CFileVersionInfo on files laid out in a temporary prefix: a program with a version
 * resource, a module and a text file. The fixture copies them into the folder that the code under
 * test reaches as C:\Programs. The failing cases first fill the object from the good program, so
 * that anything left over from it would show.
 */
#include "settings/fileinfo/CFileVersionInfo.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "crt/Locale.h"
#include "machine/TemporaryPrefix.h"

namespace {

// The same file as folder_ / "Scanner.exe", named by its Windows path.
constexpr const char16_t* kScanner = u"C:\\Programs\\Scanner.exe";

class CFileVersionInfoTest : public ::testing::Test {
 protected:
  CFileVersionInfoTest() {
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(ZM_VERSIONED_PROGRAM, folder_ / "Scanner.exe");
    std::filesystem::copy_file(ZM_TEST_LANGUAGE_MODULE, folder_ / "Plain.dll");
    std::ofstream(folder_ / "notes.txt") << "no module";
  }

  // Lists the getters in the order of the Text enum, so a key and a getter that do not fit
  // together show as a mismatch.
  static std::vector<std::u16string> Texts(const CFileVersionInfo& info) {
    return {info.GetCompanyName().Str(),     info.GetFileDescription().Str(), info.GetFileVersion().Str(),
            info.GetInternalName().Str(),    info.GetLegalCopyright().Str(),  info.GetOriginalFileName().Str(),
            info.GetProductName().Str(),     info.GetProductVersion().Str(),  info.GetComments().Str(),
            info.GetLegalTrademarks().Str(), info.GetPrivateBuild().Str(),    info.GetSpecialBuild().Str()};
  }

  machine::TemporaryPrefix prefix_;
  // Needs prefix_ already built; members are built in the order they are declared, so it must stay
  // below it.
  std::filesystem::path folder_ = prefix_.Root() / "drive_c" / "Programs";
};

TEST_F(CFileVersionInfoTest, ReadsTheFixedRecordAndTheTwelveTextsInTheirOrder) {
  CFileVersionInfo info;
  ASSERT_TRUE(info.Create(kScanner));
  EXPECT_EQ(info.GetFixedFileInfo().dwFileVersionMS, 0x00070000u);
  EXPECT_EQ(info.GetFixedFileInfo().dwFileVersionLS, 0x00130003u);
  EXPECT_EQ(Texts(info), (std::vector<std::u16string>{u"Test Maker", u"Scanner of the tests", u"7.0.19.3", u"scanner",
                                                      u"(c) Test Maker", u"scanner.exe", u"Test Suite", u"7.0",
                                                      u"For the tests", u"None", u"private", u"special"}));
}

TEST_F(CFileVersionInfoTest, AnEnglishOnlyResourceGivesItsTextsToAGermanUser) {
  // With English entries alone, 0x0407 matches neither exactly nor by its low byte 07, and
  // language 0 finds nothing either; language 9 then does.
  crt::ScopedUserLocale german(0x0407);
  CFileVersionInfo info;
  ASSERT_TRUE(info.Create(kScanner));
  EXPECT_EQ(info.GetCompanyName(), u"Test Maker");
}

class FileWithoutVersionTest : public CFileVersionInfoTest, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(FileWithoutVersionTest, IsFalseWithEveryTextEmptyAndTheRecordZeroed) {
  CFileVersionInfo info;
  ASSERT_TRUE(info.Create(kScanner));
  EXPECT_FALSE(info.Create(GetParam()));
  EXPECT_EQ(Texts(info), std::vector<std::u16string>(12));
  EXPECT_EQ(info.GetFixedFileInfo().dwSignature, 0u);
  EXPECT_EQ(info.GetFixedFileInfo().dwFileVersionMS, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, FileWithoutVersionTest,
                         ::testing::Values(u"C:\\Programs\\Plain.dll", u"C:\\Programs\\notes.txt",
                                           u"C:\\Programs\\Missing.exe"));

TEST_F(CFileVersionInfoTest, AClearedCopyKeepsNothing) {
  CFileVersionInfo info;
  ASSERT_TRUE(info.Create(kScanner));
  CFileVersionInfo copy = info;
  // Clearing the original after the copy shows that the two share no texts.
  info.Clear();
  EXPECT_EQ(copy.GetProductName(), u"Test Suite");
  EXPECT_EQ(Texts(info), std::vector<std::u16string>(12));
}

}  // namespace
