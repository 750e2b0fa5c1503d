// A control registered with a server file is found in HKEY_CLASSES_ROOT as an installed control is, and
// the version resource of that file tells which player version is installed.

#include <filesystem>

#include <gtest/gtest.h>

#include "com/ComInit.h"
#include "com/ScriptableTestControl.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Version.h"
#include "registry/Registry.h"

namespace {

constexpr CLSID kShockwaveFlash = com::GuidLiteral("D27CDB6E-AE6D-11CF-96B8-444553540000");
// Must name the same place as the folder and file name used in SetUp, since the version is read
// through this path.
constexpr const char16_t* kServerPath = u"C:\\Windows\\SysWOW64\\Macromed\\Flash\\Flash.ocx";

// The server file named under the class's key, as a registry probe finds it.
std::u16string ServerFileOf(REFCLSID clsid) {
  HKEY key = nullptr;
  const std::u16string path = u"CLSID\\" + com::GuidToString(clsid) + u"\\InprocServer32";
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return {};
  }
  WCHAR server[MAX_PATH] = {};
  // One character of the zeroed buffer is held back, so the text stays terminated even if the
  // stored value has no terminator.
  DWORD size = sizeof server - sizeof(WCHAR);
  const LSTATUS read = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(server), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? std::u16string(server) : std::u16string();
}

// Answers the major version in the high word and the minor in the low one, or 0 when the file or
// its version resource can't be read.
DWORD MostSignificantVersion(const std::u16string& file) {
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
  std::vector<BYTE> block(size);
  void* value = nullptr;
  UINT length = 0;
  // The order matters: the size is checked before the block is filled, and the block is filled
  // before it is queried. The value found points into the block, so it is read before the block
  // goes out of scope.
  if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", &value, &length) || length != sizeof(VS_FIXEDFILEINFO)) {
    return 0;
  }
  return static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS;
}

struct ServerVersion {
  const char* builtFile;
  WORD major;
  bool usable;
};

class ControlServerVersionTest : public testing::TestWithParam<ServerVersion> {
 protected:
  // The file is put in place under the same name for each row, so only its version resource
  // differs. The prefix is new for each test, which matters because copy_file fails when the
  // target exists.
  void SetUp() override {
    const auto folder = prefix_.Root() / "drive_c/Windows/SysWOW64/Macromed/Flash";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(GetParam().builtFile, folder / "Flash.ocx");
  }

  machine::TemporaryPrefix prefix_;
};

TEST_P(ControlServerVersionTest, RegisteredServerFileReadsAsItsVersion) {
  EXPECT_EQ(ServerFileOf(kShockwaveFlash), u"") << "nothing is registered by default";
  com::ScriptableTestControl control(kShockwaveFlash, kServerPath);
  ASSERT_TRUE(control.ServerWritten());
  const std::u16string server = ServerFileOf(kShockwaveFlash);
  // Windows paths ignore case, so a different spelling of the same path still counts as found.
  EXPECT_TRUE(crt::EqualsIgnoreAsciiCase(server, kServerPath));
  const DWORD version = MostSignificantVersion(server);
  EXPECT_EQ(HIWORD(version), GetParam().major);
  // 0x7FFFF is major 7 with the highest possible minor, 0xFFFF. Every 7.x stays at or below it,
  // and 8.0, which is 0x80000, is the first version above.
  EXPECT_EQ(version > 0x7FFFF, GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(Table, ControlServerVersionTest,
                         testing::Values(ServerVersion{ZM_SERVER_VERSION7, 7, false},
                                         ServerVersion{ZM_SERVER_VERSION8, 8, true}));

}  // namespace
