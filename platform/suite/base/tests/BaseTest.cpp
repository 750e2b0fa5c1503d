/*
 * Tests the base library's calls against expected texts, numbers and error codes, with buffers
 * that are large enough and some that are too small. Cases that depend on files or registry values
 * construct a TemporaryPrefix first, then write what the call will read, and only then make the
 * call. The order matters, since the answers come from that prepared state.
 */
#include "suite/base/Base.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Locale.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

std::u16string Text(const std::array<char16_t, 64>& buffer) { return buffer.data(); }

TEST(BaseTest, ErrorTextsAndTheirBuffers) {
  std::array<char16_t, 64> text{};
  EXPECT_EQ(basGetErrorString(5, text.data(), 64), ERROR_SUCCESS);
  EXPECT_EQ(Text(text), u"Access is denied.");
  // A code without a text of its own is shown as an unsigned decimal number: 0x7FFF1234 is
  // 2147422772.
  EXPECT_EQ(basGetErrorString(0x7FFF1234, text.data(), 64), ERROR_SUCCESS);
  EXPECT_EQ(Text(text), u"Error 2147422772.");
  // Seven units hold the six letters of "Access" and the terminator, so the text is cut to fit and
  // not emptied, although the call reports an error.
  EXPECT_EQ(basGetErrorString(5, text.data(), 7), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(Text(text), u"Access");
}

TEST(BaseTest, PathsAreJoinedAndTheirFoldersMade) {
  const machine::TemporaryPrefix prefix;
  std::array<char16_t, 64> path{};
  // The rows cover a folder without a trailing backslash, one with it, and a name that brings its
  // own; each result has exactly one backslash at the joint.
  const struct {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* joined;
  } rows[] = {{u"C:\\Data", u"webrep\\x.list", u"C:\\Data\\webrep\\x.list"},
              {u"C:\\Data\\", u"*.scr", u"C:\\Data\\*.scr"},
              {u"C:\\Data", u"\\a", u"C:\\Data\\a"}};
  for (const auto& row : rows) {
    ASSERT_EQ(basCreatePath(row.folder, row.name, path.data(), 64), ERROR_SUCCESS);
    EXPECT_EQ(Text(path), row.joined);
  }
  // The joined path has 17 units and needs 18 with its terminator, far more than the 10 offered.
  EXPECT_EQ(basCreatePath(u"C:\\Data", u"long name", path.data(), 10), ERROR_INSUFFICIENT_BUFFER);

  // With 1 as second argument the whole path is a folder to create; with 0, as below, the last
  // part is a file name and only the folders above it are made.
  ASSERT_EQ(basValidatePath(u"C:\\Users\\user\\AppData\\Roaming\\ZEMRO Software\\Zemro", 1), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_directory(prefix.Root() / "drive_c/Users/user/AppData/Roaming/ZEMRO Software/Zemro"));
  ASSERT_EQ(basValidatePath(u"C:\\Chest\\restored\\file.exe", 0), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_directory(prefix.Root() / "drive_c/Chest/restored"));
  EXPECT_FALSE(std::filesystem::exists(prefix.Root() / "drive_c/Chest/restored/file.exe"));
  EXPECT_EQ(basValidatePath(u"", 1), ERROR_INVALID_PARAMETER);
}

TEST(BaseTest, NumbersAreGrouped) {
  // The value is high * 2^32 + low, so low 0 with high 1 gives 4,294,967,296, and the last row is
  // the largest 64-bit number.
  const struct {
    DWORD low;
    DWORD high;
    const char16_t* text;
  } rows[] = {{0, 0, u"0"},
              {999, 0, u"999"},
              {1000, 0, u"1,000"},
              {1234567, 0, u"1,234,567"},
              {0, 1, u"4,294,967,296"},
              {0xFFFFFFFF, 0xFFFFFFFF, u"18,446,744,073,709,551,615"}};
  std::array<char16_t, 64> text{};
  for (const auto& row : rows) {
    ASSERT_EQ(basFormatNumber(row.low, row.high, text.data(), 64), ERROR_SUCCESS);
    EXPECT_EQ(Text(text), row.text);
  }
  // "1,234,567" has nine characters, so a buffer of 9 lacks room for the terminator.
  EXPECT_EQ(basFormatNumber(1234567, 0, text.data(), 9), ERROR_INSUFFICIENT_BUFFER);
  // Locale 1081 groups the last three digits and then pairs, which shows that the grouping follows
  // the user locale and is not fixed at three.
  const crt::ScopedUserLocale hindi(1081);
  ASSERT_EQ(basFormatNumber(123456789, 0, text.data(), 64), ERROR_SUCCESS);
  EXPECT_EQ(Text(text), u"12,34,56,789");
}

TEST(BaseTest, ShieldNamesComeFromTheBaseLanguageModule) {
  const machine::TemporaryPrefix prefix;
  const auto program = prefix.Root() / "drive_c/Program Files/ZEMRO Software/Zemro";
  std::filesystem::create_directories(program);
  // The module must lie in the folder that "ProgramFolder" names below, and both must be in place
  // before basGetBaseLang is called.
  std::filesystem::copy_file(ZM_BASE_LANGUAGE_MODULE, program / "kdhBaseLang.dll");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string folder = u"C:\\Program Files\\ZEMRO Software\\Zemro";
  EXPECT_EQ(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);

  ASSERT_NE(basGetBaseLang(), nullptr);
  EXPECT_EQ(basGetLanguage(1), 1033u);
  // The call answers a string identifier, not a text; basGetString then turns it into the name. An
  // unknown shield gives 0.
  const UINT id = basFriendlyShieldName(u"webshield", 0, 0);
  EXPECT_EQ(id, 4106u);
  std::array<char16_t, 64> name{};
  ASSERT_GT(basGetString(id, name.data(), 64), 0);
  EXPECT_EQ(Text(name), u"Web Shield");
  EXPECT_EQ(basFriendlyShieldName(u"NoSuchShield", 0, 0), 0u);
}

TEST(BaseTest, ComponentsAreTheInstalledGroupsOfTheSetupFile) {
  const machine::TemporaryPrefix prefix;
  const auto setup = prefix.Root() / "drive_c/Program Files/ZEMRO Software/Zemro/setup";
  std::filesystem::create_directories(setup);
  std::ofstream(setup / "setup.ini") << "[product.groups]\r\nzis_cmp_secdns=1\r\nzis_dll_eng=0\r\n";
  // The setup file already lists the component as installed, yet the answer is false until
  // "SetupFolder" tells where that file is.
  EXPECT_FALSE(basIsComponentInstalled(u"zis_cmp_secdns")) << "no installation keys yet";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string folder = u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup";
  EXPECT_EQ(RegSetValueExW(key, u"SetupFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The name is in upper case while the file has it in lower case, so the match ignores case.
  EXPECT_TRUE(basIsComponentInstalled(u"ZIS_CMP_SECDNS"));
  // A group that is listed with the value 0 counts as not installed, just like one that is absent.
  EXPECT_FALSE(basIsComponentInstalled(u"zis_dll_eng"));
  EXPECT_FALSE(basIsComponentInstalled(u"zis_absent"));
  EXPECT_FALSE(basIsComponentInstalled(nullptr));
}

// Writes one text value into the registry view chosen by `view`. ASSERT_EQ needs a function
// returning void and leaves only this helper, so after a failure the calling test still goes on.
void SetMachineText(REGSAM view, LPCWSTR name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Internet Explorer", 0, nullptr, 0,
                            KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(BaseTest, TheIeVersionIsTheServiceVersionBeforeTheOldOneInTheAskedView) {
  struct Case {
    const char16_t* serviceVersion;
    const char16_t* version;
    BOOL view64;
    DWORD result;
    DWORD major;
    DWORD minor;
  };
  // The third row writes to the 64-bit view but asks without the 64-bit flag, so nothing is found.
  // In the fourth, "x9" is found but does not start with a digit. Failing rows expect 7 because
  // the outputs must stay untouched.
  const Case cases[] = {
      {u"11.0.19041.0", u"9.11.19041.0", TRUE, ERROR_SUCCESS, 11, 0},
      {nullptr, u"9.11.19041.0", TRUE, ERROR_SUCCESS, 9, 11},
      {u"11.0.19041.0", u"9.11.19041.0", FALSE, ERROR_FILE_NOT_FOUND, 7, 7},
      {nullptr, u"x9", TRUE, ERROR_FILE_NOT_FOUND, 7, 7},
      {nullptr, nullptr, TRUE, ERROR_FILE_NOT_FOUND, 7, 7},
  };
  for (const Case& c : cases) {
    // A fresh prefix for each row keeps the "svcVersion" of one row from answering for a later row
    // that sets none.
    const machine::TemporaryPrefix prefix;
    if (c.serviceVersion != nullptr) {
      SetMachineText(KEY_WOW64_64KEY, u"svcVersion", c.serviceVersion);
    }
    if (c.version != nullptr) {
      SetMachineText(KEY_WOW64_64KEY, u"Version", c.version);
    }
    // No successful row expects 7, so this start value shows whether the call wrote to the
    // outputs.
    DWORD major = 7;
    DWORD minor = 7;
    EXPECT_EQ(basGetIeVersion(&major, &minor, c.view64), c.result) << c.view64;
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
}

TEST(BaseTest, OnlyTheSoldEditionsHaveAProductCode) {
  // Edition 4 lies between the listed 3 and 12, so the row tells a check against the list from a
  // mere range check.
  for (const auto& [edition, code] :
       {std::pair{1, 1}, std::pair{3, 3}, std::pair{14, 14}, std::pair{0, 0}, std::pair{4, 0}, std::pair{-1, 0}}) {
    EXPECT_EQ(basGetProductMarkType(edition), code) << edition;
  }
}

TEST(BaseTest, TheSecureDesktopRunsTheCallbackAtOnceAndRecordsIt) {
  // Clearing first makes the count of one below stand for this test's call alone.
  suite::base::ClearRecordedSecureDesktopCalls();
  int request = 4;
  // The lambda captures nothing, so it converts to a plain function pointer; it reads 4 through
  // the request pointer and returns 5, which comes back as the call's result.
  const DWORD result = CallOnSecureDesktop([](void* r) -> DWORD { return *static_cast<int*>(r) + 1; }, &request, 1);
  EXPECT_EQ(result, 5u);
  const auto calls = suite::base::RecordedSecureDesktopCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The addresses are compared, so the record must hold the caller's own pointer and not one to a
  // copy.
  EXPECT_EQ(calls[0].request, &request);
  EXPECT_EQ(calls[0].flags, 1u);
}

TEST(BaseTest, InitialisationIsCountedAndComputerNameGiven) {
  EXPECT_EQ(basInitLibrary(1), ERROR_SUCCESS);
  EXPECT_EQ(basFreeLibrary(), ERROR_SUCCESS);
  std::array<char16_t, 64> name{};
  EXPECT_EQ(basGetComputerName(name.data(), 64), ERROR_SUCCESS);
  EXPECT_FALSE(Text(name).empty());
}

}  // namespace
