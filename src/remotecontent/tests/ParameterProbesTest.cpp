// The request values that probe the machine and the user interface: the Dropbox installation, the product
// key's text values, template ids as page names, and which of them a request carries.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "com/Wbem.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "remotecontent/requests/DropboxStatus.h"
#include "remotecontent/requests/IpmProbeParameters.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/ProductRegistryString.h"
#include "remotecontent/requests/TemplatePageName.h"

namespace {

constexpr const char16_t* kProductKey = u"Software\\ZEMRO Software\\Zemro";
// Must stay the "setup" folder below the ProgramFolder value that the Dropbox test writes, or its
// files would lie where the product does not look.
constexpr const char16_t* kSetupFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup";
constexpr const char16_t* kAppData = u"C:\\Users\\user\\AppData\\Roaming";
constexpr const char16_t* kDropboxFolder = u"C:\\Users\\user\\AppData\\Roaming\\Dropbox";
constexpr const char16_t* kDesktopInstaller = u"C:\\Users\\Public\\Desktop\\DropboxInstallerZemro.exe";

// Creates the key if it is missing. A failed ASSERT leaves only this helper, not the calling test,
// which goes on without the value.
void SetValue(HKEY root, const char16_t* subKey, const char16_t* name, DWORD type, const void* data, size_t bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// The size counts bytes and includes the terminator: "t-1" is stored as (3 + 1) * 2 = 8 bytes.
void SetText(HKEY root, const char16_t* subKey, const char16_t* name, const std::u16string& text, DWORD type = REG_SZ) {
  SetValue(root, subKey, name, type, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// Where the Windows path lies on the host. The calling test needs a live TemporaryPrefix, since
// the files are created at the path returned here.
std::filesystem::path Host(const std::u16string& windowsPath) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

// Creates the parent folders first, because an ofstream does not. Binary mode keeps the line ends
// exactly as the case gives them.
void WriteFile(const std::u16string& windowsPath, const std::string& bytes) {
  const std::filesystem::path host = Host(windowsPath);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary) << bytes;
}

enum class DesktopEntry { kNone, kFile, kFolder };

// One machine to set up and the status expected from it. Each input adds its own piece, so that a
// case can leave out a single one and show what it decides.
struct DropboxCase {
  const char* name;
  // The InstallPath value in the user's registry; the folder it names exists only if `folder` is
  // set too.
  bool installPath;
  bool folder;
  bool productInstalled;
  const char* offers;        // "Offers.ini" of the setup folder; null: none
  const char16_t* usedFile;  // under "Dropbox" in the user's AppData; null: none
  DesktopEntry desktop;
  // In the cases below: 0 nothing found, 1 installed through the offer, 2 also used since, 3
  // installed but not credited to the offer, 4 only the installer on the desktop.
  int32_t status;
};

// An offer that was tried and whose installer returned 0. The failing case differs only in
// InstallReturn=1603, which turns status 2 into 3.
constexpr const char* kOfferInstalled = "[Dropbox]\nOfferType=6\nProductInstallTried=1\nInstallReturn=0\n";

class DropboxStatusTest : public testing::TestWithParam<DropboxCase> {
 protected:
  machine::TemporaryPrefix prefix_;
};

// Builds the machine from the case piece by piece, then asks for the status once. The order of the
// pieces does not matter, as nothing is read before the last line.
TEST_P(DropboxStatusTest, StatusFromTheInstallationTheOfferRecordsAndTheDesktop) {
  const DropboxCase& c = GetParam();
  if (c.installPath) {
    SetText(HKEY_CURRENT_USER, u"Software\\Dropbox", u"InstallPath", kDropboxFolder);
  }
  if (c.folder) {
    std::filesystem::create_directories(Host(kDropboxFolder));
  }
  // The two registry folders and setup.ini together stand for an installed product.
  if (c.productInstalled) {
    SetText(HKEY_LOCAL_MACHINE, kProductKey, u"ProgramFolder", u"C:\\Program Files\\ZEMRO Software\\Zemro");
    SetText(HKEY_LOCAL_MACHINE, kProductKey, u"DataFolder", u"C:\\ProgramData\\ZEMRO Software\\Zemro");
    WriteFile(std::u16string(kSetupFolder) + u"\\setup.ini", "[Common]\r\nEdition=1\r\n");
  }
  // Written even when the product is not installed: NoProductEnvironment has a good offer record
  // in place and still expects 3, so the file alone is not enough.
  if (c.offers != nullptr) {
    WriteFile(std::u16string(kSetupFolder) + u"\\Offers.ini", c.offers);
  }
  // Set in every case, so that a case without a used file differs by that file and not by an
  // unknown AppData folder.
  SetText(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", u"AppData",
          kAppData);
  // WriteFile also creates the Dropbox folder, so a case that names a used file cannot have the
  // folder missing.
  if (c.usedFile != nullptr) {
    WriteFile(std::u16string(kDropboxFolder) + u"\\" + c.usedFile, "{}");
  }
  if (c.desktop == DesktopEntry::kFile) {
    WriteFile(kDesktopInstaller, "MZ");
  } else if (c.desktop == DesktopEntry::kFolder) {
    std::filesystem::create_directories(Host(kDesktopInstaller));
  }
  EXPECT_EQ(GetDropboxStatus(), c.status);
}

// The cases narrow down step by step. A path with its folder gives 3, a successful offer record
// makes it 1, and info.json or filecache.dbx makes that 2. With the folder gone, the same path and
// record no longer count, and the installer on the desktop decides: 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxStatusTest,
    testing::Values(
        DropboxCase{"Nothing", false, false, false, nullptr, nullptr, DesktopEntry::kNone, 0},
        DropboxCase{"InstalledByTheUser", true, true, true, nullptr, nullptr, DesktopEntry::kNone, 3},
        DropboxCase{"InstalledThroughTheOffer", true, true, true, kOfferInstalled, nullptr, DesktopEntry::kNone, 1},
        DropboxCase{"UsedWithInformationFile", true, true, true, kOfferInstalled, u"info.json", DesktopEntry::kNone, 2},
        DropboxCase{"UsedWithCacheFile", true, true, true, kOfferInstalled, u"filecache.dbx", DesktopEntry::kNone, 2},
        DropboxCase{"OfferInstallerFailed", true, true, true,
                    "[Dropbox]\nOfferType=6\nProductInstallTried=1\nInstallReturn=1603\n", u"info.json",
                    DesktopEntry::kNone, 3},
        DropboxCase{"NoProductEnvironment", true, true, false, kOfferInstalled, u"info.json", DesktopEntry::kNone, 3},
        DropboxCase{"FolderGoneInstallerOnDesktop", true, false, true, kOfferInstalled, nullptr, DesktopEntry::kFile,
                    4},
        DropboxCase{"AFolderOfTheInstallersName", false, false, false, nullptr, nullptr, DesktopEntry::kFolder, 0}),
    [](const testing::TestParamInfo<DropboxCase>& info) { return info.param.name; });

class ProductRegistryStringTest : public testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
};

// A missing key leaves the caller's text alone, while a value that is present but unusable empties
// it. The longest text accepted is 255 characters without the terminator.
TEST_F(ProductRegistryStringTest, OnlyShortTextValuesAreRead) {
  std::u16string text = u"before";
  EXPECT_EQ(ReadProductRegistryString(u"tvalue", text), 0);
  EXPECT_EQ(text, u"before") << "no product key";

  // SetValue creates the product key here, so from now on the reads get past the key and fail or
  // succeed on the value.
  const DWORD number = 7;
  SetValue(HKEY_LOCAL_MACHINE, kProductKey, u"tvalue", REG_DWORD, &number, sizeof number);
  EXPECT_EQ(ReadProductRegistryString(u"tvalue", text), 0);
  EXPECT_EQ(text, u"");

  // Both types follow the same limit, and REG_EXPAND_SZ is returned raw. 255 + 6 characters of
  // "%TEMP%" make 261, too long; 250 + 5 of "%TMP%" make 255, which just fits. In the second round
  // the text still holds the first round's 255 characters, so the empty result proves it was
  // cleared.
  for (const DWORD type : {REG_SZ, REG_EXPAND_SZ}) {
    SetText(HKEY_LOCAL_MACHINE, kProductKey, u"tvalue", std::u16string(255, u'x') + u"%TEMP%", type);
    ReadProductRegistryString(u"tvalue", text);
    EXPECT_EQ(text, u"") << "261 characters";
    SetText(HKEY_LOCAL_MACHINE, kProductKey, u"tvalue", std::u16string(250, u'x') + u"%TMP%", type);
    ReadProductRegistryString(u"tvalue", text);
    EXPECT_EQ(text, std::u16string(250, u'x') + u"%TMP%") << "255 characters, not expanded";
  }
  // One character above the limit, while the text still holds the 255 characters read last.
  SetText(HKEY_LOCAL_MACHINE, kProductKey, u"tvalue", std::u16string(256, u'y'));
  ReadProductRegistryString(u"tvalue", text);
  EXPECT_EQ(text, u"");
  const std::u16string unterminated(3, u'z');
  // Six bytes are the three characters alone, with no room for a terminator.
  SetValue(HKEY_LOCAL_MACHINE, kProductKey, u"tvalue", REG_SZ, unterminated.data(), 6);
  ReadProductRegistryString(u"tvalue", text);
  EXPECT_EQ(text, u"") << "a value must end in its terminator";
}

// "IDR_HTM_" has eight characters. If it occurs anywhere, the first eight characters of the id are
// dropped, not the prefix itself: "res:IDR_HTM_X" loses "res:IDR_" and leaves "HTM_X". Without it
// the id is only lower-cased.
TEST(TemplatePageNameTest, ThePrefixGoesAndTheRestIsLowerCased) {
  EXPECT_EQ(TemplateIdToPageName(u"IDR_HTM_DIALOG_SETTINGS"), u"dialog_settings");
  EXPECT_EQ(TemplateIdToPageName(u"Dialog_Scan"), u"dialog_scan");
  EXPECT_EQ(TemplateIdToPageName(u"res:IDR_HTM_X"), u"htm_x") << "the first eight characters go, wherever it is";
}

// Answers for the program's state. Tests set the two fields before Collect(); the remaining
// answers are fixed.
class ProbeSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return true; }
  std::u16string GetIpmBaseUrl() const override { return {}; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {}; }
  int32_t GetFlashPlayerVersion() const override { return flashVersion; }
  std::optional<remotecontent::IpmTopmostFrame> GetTopmostFrame() const override { return frame; }

  // The major version is in the high 16 bits and the minor in the low ones. At 0 the request
  // carries no "p_fsh".
  int32_t flashVersion = 0;
  // While empty, the request has neither "p_scr" nor "p_afr".
  std::optional<remotecontent::IpmTopmostFrame> frame;
};

class ProbeParametersTest : public testing::Test {
 protected:
  // Starts from an empty set each time, so the result holds just what the probes added.
  IpmParameters Collect() {
    IpmParameters parameters;
    AddProbeParameters(source_, parameters);
    return parameters;
  }

  machine::TemporaryPrefix prefix_;
  // From its start, so that the anti-virus names are due for a refresh in every test.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  ProbeSource source_;
};

// Status 0 is an answer too, so "p_dbs" is sent even without any trace of Dropbox, while the other
// probes leave their keys out.
TEST_F(ProbeParametersTest, AFreshMachineGivesOnlyTheDropboxState) {
  EXPECT_EQ(Collect(), (IpmParameters{{u"p_dbs", u"0"}}));
}

TEST_F(ProbeParametersTest, EachProbeAddsItsKeyWhenItHasAnAnswer) {
  // The shift binds tighter than the or: 11 * 65536 + 2 = 720898, sent as "11.2".
  source_.flashVersion = 11 << 16 | 2;
  // The first text is sent unchanged as "p_scr"; the template id becomes the page name in "p_afr".
  source_.frame = remotecontent::IpmTopmostFrame{u"settings_update", u"IDR_HTM_DIALOG_SETTINGS"};
  SetText(HKEY_LOCAL_MACHINE, kProductKey, u"tvalue", u"t-1");
  // The state 266240 is 0x41000, protection on. The second namespace is listed without products so
  // that the query does not meet a missing one.
  std::ofstream(machine::PrefixRoot() / com::kWmiMachineFile, std::ios::binary)
      << R"({"namespaces": {"root\\SecurityCenter": {"AntiVirusProduct": [{"displayName": "Other",
         "instanceGuid": "{11111111-2222-3333-4444-555555555555}", "productState": 266240}]},
         "root\\SecurityCenter2": {"AntiVirusProduct": []}}})";
  EXPECT_EQ(Collect(), (IpmParameters{{u"p_aav", u"Other"},
                                      {u"p_afr", u"dialog_settings"},
                                      {u"p_dbs", u"0"},
                                      {u"p_fsh", u"11.2"},
                                      {u"p_scr", u"settings_update"},
                                      {u"p_tva", u"t-1"}}));
}

}  // namespace
