// Version resources: built from a description, packed by rcpack, read from module files in the prefix
// and queried by path as at home.

#include "modules/Version.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "modules/VersionResource.h"

namespace {

// Gives each test a fresh prefix with one module that carries a version resource and one that
// serves as the module without it.
class VersionTest : public testing::Test {
 protected:
  VersionTest() {
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(ZM_VERSIONED_MODULE, folder_ / "Versioned.dll");
    std::filesystem::copy_file(ZM_TEST_MODULE, folder_ / "Plain.dll");
  }

  // Makes the two calls a program makes, size first and then data. An empty vector stands for
  // failure of either, so callers assert that the block is not empty before querying it.
  static std::vector<uint8_t> ReadBlock(const char16_t* path) {
    // Starts at 1 so that the check below shows the call really wrote a zero.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<uint8_t> block(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data())) {
      block.clear();
    }
    return block;
  }

  // Must stay declared before folder_, whose initializer calls Root() on it.
  machine::TemporaryPrefix prefix_;
  std::filesystem::path folder_ = prefix_.Root() / "drive_c" / "Modules";
};

TEST_F(VersionTest, PackedModuleAnswersItsFixedInformationTranslationAndTexts) {
  // The path differs in case from Modules/Versioned.dll on disk, so this also covers finding the
  // file regardless of case.
  const std::vector<uint8_t> block = ReadBlock(u"C:\\modules\\VERSIONED.dll");
  ASSERT_FALSE(block.empty());

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  // Each number packs two version parts, the first in the high word: 0x00070000 is 7.0 and
  // 0x00130000 is 19.0, together 7.0.19.0.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00070000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00130000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00070000u);
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  // The language is the low word, 0x0409, and the code page the high word, 0x04B0. The
  // StringFileInfo key below writes the same pair with the language first, as 040904b0.
  EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04B00409u);

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\CompanyName", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"Test Maker");
  // The length of a text counts characters with the terminator: ten for the name and one more.
  EXPECT_EQ(length, 11u);
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\Comments", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\04070000\\CompanyName", &value, &length));

  // One byte less than the reported size must already be refused.
  std::vector<uint8_t> shortBlock(block.size() - 1);
  EXPECT_FALSE(
      GetFileVersionInfoW(u"C:\\Modules\\Versioned.dll", 0, static_cast<DWORD>(shortBlock.size()), shortBlock.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// A module path and the last error expected when its version size is asked for.
struct MissingVersion {
  const char16_t* path;
  DWORD error;
};

// VersionTest is already a fixture, so the parameter comes in through WithParamInterface instead
// of a second test base class.
class MissingVersionTest : public VersionTest, public testing::WithParamInterface<MissingVersion> {};

TEST_P(MissingVersionTest, SizeIsZeroWithTheReason) {
  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSizeW(GetParam().path, nullptr), 0u);
  EXPECT_EQ(GetLastError(), GetParam().error);
  std::vector<uint8_t> block(16);
  EXPECT_FALSE(GetFileVersionInfoW(GetParam().path, 0, 16, block.data()));
}

// The two reasons differ: Plain.dll exists but has no version resource, while Absent.dll was never
// copied into the folder.
INSTANTIATE_TEST_SUITE_P(Table, MissingVersionTest,
                         testing::Values(MissingVersion{u"C:\\Modules\\Plain.dll", ERROR_RESOURCE_TYPE_NOT_FOUND},
                                         MissingVersion{u"C:\\Modules\\Absent.dll", ERROR_FILE_NOT_FOUND}));

TEST(VersionDescriptionTest, ShortVersionsArePaddedAndBrokenLinesRefused) {
  const auto description = modules::ParseVersionDescription("FileVersion=8.1\nFileType=app\nLanguage=407\n");
  ASSERT_TRUE(description);
  EXPECT_EQ(description->fileVersion, (std::array<uint16_t, 4>{8, 1, 0, 0}));
  EXPECT_FALSE(description->dll);
  EXPECT_EQ(description->language, 0x407);
  EXPECT_FALSE(modules::ParseVersionDescription("FileVersion=8.x\n"));
  EXPECT_FALSE(modules::ParseVersionDescription("FileVersion=1.2.3.4.5\n"));
  EXPECT_FALSE(modules::ParseVersionDescription("no equals sign\n"));
  EXPECT_FALSE(modules::ParseVersionDescription("FileType=exe\n"));

  // The built block is queried directly, with no module file between, so a failure here points at
  // the parser, the builder or the query.
  const std::vector<uint8_t> block = modules::BuildVersionResource(*description);
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  // 8 in the high word and 1 in the low word.
  EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x00080001u);
  EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileType, VFT_APP);
  EXPECT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04B00407u);
}

}  // namespace
