/*
 * Checks the utility object against a simulated machine: each test sets answers through the
 * control functions, calls the object, and compares results, output buffers and, in places, the
 * recorded calls. The fixture gives every test its own prefix and a reset machine, so signatures
 * and settings do not pass from one test to another. Buffers and counters are often filled with a
 * marker first, to show that a call wrote to them.
 */
#include "suite/util/CZemroUtil.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "suite/util/UtilControl.h"

namespace {

// A code of the engine's own, which the system has no text for.
constexpr DWORD kEngineCode = 0x20000001;

class CZemroUtilTest : public ::testing::Test {
 protected:
  CZemroUtilTest() { suite::util::ResetUtil(); }
  // The body runs before prefix_ is destroyed, so the signature list is removed while the
  // temporary prefix still exists.
  ~CZemroUtilTest() override { suite::util::ResetUtil(); }

  // Writing again replaces the old content, which the signature test relies on. The helper returns
  // void because ASSERT_EQ needs that; a failed assertion leaves only the helper, not the test
  // that called it.
  static void WriteFile(const std::u16string& windowsPath, const std::string& bytes) {
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
  }

  machine::TemporaryPrefix prefix_;
  CZemroUtil util_;
};

TEST_F(CZemroUtilTest, AnswersAsSetAndRecordsTheCalls) {
  std::array<char16_t, 64> text{};
  // With the buffer full of '#', a terminator at the front proves that the failing call emptied
  // it.
  text.fill(u'#');
  EXPECT_FALSE(util_.GetErrorString(kEngineCode, text.data(), text.size()));
  EXPECT_EQ(text[0], u'\0');
  EXPECT_FALSE(util_.IsGuest());
  EXPECT_FALSE(util_.IsAdmin(0));
  EXPECT_FALSE(util_.GetLanguagePath(text.data()));

  suite::util::SetErrorString(5, u"Access was refused.");
  suite::util::SetGuest(true);
  suite::util::SetAdmin(true);
  suite::util::SetLanguagePath(u"C:\\Program Files\\ZEMRO Software\\Zemro\\lang");
  // Room for 7 holds the six letters of "Access" and the terminator, so the text is cut and the
  // call still succeeds.
  EXPECT_TRUE(util_.GetErrorString(5, text.data(), 7));
  EXPECT_EQ(std::u16string(text.data()), u"Access");
  EXPECT_TRUE(util_.GetErrorString(5, text.data(), text.size()));
  EXPECT_EQ(std::u16string(text.data()), u"Access was refused.") << "the machine's text before the system's";
  EXPECT_TRUE(util_.IsGuest());
  EXPECT_TRUE(util_.IsAdmin(0));
  std::array<char16_t, 260> folder{};
  EXPECT_TRUE(util_.GetLanguagePath(folder.data()));
  EXPECT_EQ(std::u16string(folder.data()), u"C:\\Program Files\\ZEMRO Software\\Zemro\\lang");
  util_.ShowSoundControlPanel(nullptr);
  EXPECT_EQ(util_.StartZemroService(1), 0u);

  // The whole list is compared, so order counts and an extra call would fail the test. The setters
  // leave no entry. Codes are written in decimal, so 0x20000001 appears as 536870913, and a null
  // window appears as "(null)".
  EXPECT_EQ(suite::util::RecordedUtilCalls(),
            (std::vector<std::string>{
                "GetErrorString(536870913, 64) -> 0", "IsGuest() -> 0", "IsAdmin(0) -> 0", "GetLanguagePath() -> 0",
                "GetErrorString(5, 7) -> 1", "GetErrorString(5, 64) -> 1", "IsGuest() -> 1", "IsAdmin(0) -> 1",
                "GetLanguagePath() -> 1", "ShowSoundControlPanel((null)) -> 0", "StartZemroService(1) -> 0"}));
}

// A scan error or a failed start shows the reason, not the bare number.
TEST_F(CZemroUtilTest, AWindowsCodeWithoutAMachineTextHasTheSystemsText) {
  // No text is set for either code here, so what comes back is the system's own wording.
  std::array<char16_t, 128> text{};
  EXPECT_TRUE(util_.GetErrorString(32, text.data(), text.size()));
  EXPECT_EQ(std::u16string(text.data()),
            u"The process cannot access the file because it is being used by another process.");
  EXPECT_TRUE(util_.GetErrorString(11, text.data(), text.size()));
  EXPECT_EQ(std::u16string(text.data()), u"An attempt was made to load a program with an incorrect format.");
}

TEST_F(CZemroUtilTest, AFullScreenProgramIsWhatTheMachineSays) {
  EXPECT_FALSE(util_.IsFullscreenAppRunning());
  suite::util::SetFullscreenAppRunning(true);
  EXPECT_TRUE(util_.IsFullscreenAppRunning());
  // A reset in the middle of a test shows that the flag falls back to false.
  suite::util::ResetUtil();
  EXPECT_FALSE(util_.IsFullscreenAppRunning());
}

TEST_F(CZemroUtilTest, TheLocalNetworkScanFindsWhatTheMachineSays) {
  // Starting from 9, a sum of 0 shows that the scan wrote every count, even with no devices set.
  DWORD counts[3] = {9, 9, 9};
  EXPECT_EQ(util_.LanDevicesScanner(&counts[0], &counts[1], &counts[2]), 0u);
  EXPECT_EQ(counts[0] + counts[1] + counts[2], 0u);
  suite::util::SetLanDevices(3, 2, 1);
  EXPECT_EQ(util_.LanDevicesScanner(&counts[0], &counts[1], &counts[2]), 0u);
  // Three different numbers make a mix-up of the Windows, Mac and Android counts visible.
  EXPECT_EQ(std::vector<DWORD>(std::begin(counts), std::end(counts)), (std::vector<DWORD>{3, 2, 1}));
  suite::util::SetLanDevices(7, 7, 7, ERROR_NOT_READY);
  EXPECT_EQ(util_.LanDevicesScanner(&counts[0], &counts[1], &counts[2]), static_cast<DWORD>(ERROR_NOT_READY));
  // The count is still 3 from the scan before and not 7, so a failed scan leaves it alone.
  EXPECT_EQ(counts[0], 3u);
}

// The machine running the tests must never restart: the call is only recorded.
TEST_F(CZemroUtilTest, ARebootIsRecordedWithItsFlags) {
  EXPECT_EQ(util_.RebootSystem(2), 0u);

  EXPECT_EQ(suite::util::RecordedUtilCalls(), std::vector<std::string>{"RebootSystem(2) -> 0"});
}

TEST_F(CZemroUtilTest, ASignedFileFailsOnceChanged) {
  const std::u16string installer = u"C:\\Users\\user\\Downloads\\setup.exe";
  WriteFile(installer, "signed content");
  // Without a line in the list the file counts as unsigned, so the success below comes from
  // SignFile alone.
  EXPECT_FALSE(util_.FileVerifySignature(installer.c_str(), 18));
  ASSERT_TRUE(suite::util::SignFile(installer, u"ZEMRO Software s.r.o.", u"Valid signature"));
  EXPECT_TRUE(util_.FileVerifySignature(installer.c_str(), 18));
  // The list is the machine's, so another process of the machine finds the signature too.
  std::ifstream list(prefix_.Root() / "signed-files.txt");
  std::string line;
  ASSERT_TRUE(std::getline(list, line));
  // The SHA-256 has 32 bytes and so takes 64 hexadecimal digits; the rest of the line is the
  // signer and the description, each after a tab.
  EXPECT_EQ(line.substr(64), "\tZEMRO Software s.r.o.\tValid signature");

  // Set to 7 so that the 0 expected later must have been written by the call.
  DWORD word = 7;
  std::array<char16_t, 64> third{};
  std::array<char16_t, 64> description{};
  std::array<char16_t, 64> signer{};
  EXPECT_EQ(
      util_.GetFileSignatureDetails(installer.c_str(), 3, &word, third.data(), third.size(), nullptr, 0,
                                    description.data(), description.size(), signer.data(), signer.size(), nullptr, -1),
      0u);
  EXPECT_EQ(std::u16string(signer.data()), u"ZEMRO Software s.r.o.");
  EXPECT_EQ(std::u16string(description.data()), u"Valid signature");
  EXPECT_EQ(word, 0u);

  // The signature's line stays in the list, but the new content has another digest, which no line
  // matches.
  WriteFile(installer, "signed content, then changed");
  EXPECT_FALSE(util_.FileVerifySignature(installer.c_str(), 18));
  EXPECT_EQ(
      util_.GetFileSignatureDetails(installer.c_str(), 3, &word, third.data(), third.size(), nullptr, 0,
                                    description.data(), description.size(), signer.data(), signer.size(), nullptr, -1),
      TRUST_E_NOSIGNATURE);
  // The buffer still held the signer from the call before, so a failure has to clear it.
  EXPECT_EQ(std::u16string(signer.data()), u"");
  // A file that cannot be read has no digest, so it can be neither verified nor signed.
  EXPECT_FALSE(util_.FileVerifySignature(u"C:\\missing.exe", 18));
  EXPECT_FALSE(suite::util::SignFile(u"C:\\missing.exe", u"", u""));
}

// A text and the family it should parse to; 0 stands for a text that is no address.
struct AddressRow {
  const char16_t* text;
  uint16_t family;
};

TEST_F(CZemroUtilTest, AddressesAndTheirHostNames) {
  const AddressRow rows[] = {
      {u"192.168.1.10", kZfwFamilyIpv4},
      {u"fe80::1", kZfwFamilyIpv6},
      {u"::ffff:10.0.0.1", kZfwFamilyIpv6},
      {u"192.168.1", 0},
      {u"example.com", 0},
      {u"", 0},
  };
  for (const AddressRow& row : rows) {
    ip::addr address;
    // 99 is none of the expected families, so a 0 afterwards was written by the call and is not
    // left over.
    address.family = 99;
    util_.zfwGetIPFromString(row.text, &address);
    EXPECT_EQ(address.family, row.family);
  }

  suite::util::SetHostName(u"192.168.1.10", u"printer.lan");
  ip::addr address;
  util_.zfwGetIPFromString(u"192.168.1.10", &address);
  std::array<char16_t, 512> name{};
  EXPECT_TRUE(util_.zfwDnsGetHostByAddr(address, name.data(), name.size()));
  EXPECT_EQ(std::u16string(name.data()), u"printer.lan");
  // A neighbouring address has no name set, so the look-up fails instead of giving the name found
  // before.
  util_.zfwGetIPFromString(u"192.168.1.11", &address);
  EXPECT_FALSE(util_.zfwDnsGetHostByAddr(address, name.data(), name.size()));
}

// The bits of the known names are joined, 0x1 and 0x4 giving 0x5. Order, letter case, a closing
// semicolon and a name without a bit make no difference.
TEST_F(CZemroUtilTest, PackerListsCompareByTheirSets) {
  suite::util::SetPackerBit(u"UPX", 0x1);
  suite::util::SetPackerBit(u"ASPack", 0x4);
  uint64_t first = 0;
  uint64_t second = 0;
  util_.CreatePackerBits(u"UPX;ASPack", &first);
  util_.CreatePackerBits(u"aspack;upx;Unknown;", &second);
  EXPECT_EQ(first, 0x5u);
  EXPECT_EQ(second, first);
  // `second` still holds 0x5 here, so the 0 shows that an empty list overwrites the result.
  util_.CreatePackerBits(u"", &second);
  EXPECT_EQ(second, 0u);
}

}  // namespace
