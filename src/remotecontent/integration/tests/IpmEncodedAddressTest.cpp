// The request builder's encoded address against the simulated engine, loaded from the program folder as the
// program loads its data library, read back with the developer decoder.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataFolder.h"
#include "MachineMemory.h"
#include "PeerProcess.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "remotecontent/requests/IpmServiceParameters.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"

namespace {

// The plain address of element 8 on this machine.
std::u16string PlainEight() {
  // After the action, the pairs stand in alphabetical order of their keys. The memory size is the
  // one value taken from the real machine; the rest follows from the fixture and the simulated
  // engine, so a changed default there has to be changed here too.
  return u"https://ipm.example/api/?action=2&p_adc=0&p_adi=-1&p_ads=1&p_chr=0&p_cnm=TEST-PC&p_cpu=-1.0&p_cpv=0&"
         u"p_cvv=0&p_dbs=0&p_dpi=100&p_elm=8&p_fib=2&p_iex=0&p_inf=0&p_lan=0&p_lci=1033&p_lid=en-us&p_man=0&"
         u"p_mdc=0&p_osv=10.0&p_pro=0&p_pup=0&p_ram=" +
         remotecontenttest::MachineMemoryMiB() +
         u"&p_reh=1080&p_rew=1920&p_vbd=1187&p_vep=24&p_ves=3&p_vps=000000-0&p_wdc=0&p_wei=-1.0&p_wnf=0&p_zas=0";
}

std::filesystem::path HostPath(const std::u16string& windowsPath) {
  std::filesystem::path host;
  // A fatal assertion cannot be used in a function that returns a value, so a failed mapping is
  // recorded and the path is returned as it stands.
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

// The key=value pairs of a plain address.
std::map<std::u16string, std::u16string> PairsOf(const std::u16string& url) {
  // The position `at` rests on the separator before a pair, first '?' and then each '&'. For
  // "x?a=1&b" the result is a with "1" and b with an empty text. An address without '?' gives an
  // empty map, and a repeated key keeps its last value.
  std::map<std::u16string, std::u16string> pairs;
  size_t at = url.find(u'?');
  while (at != std::u16string::npos) {
    const size_t end = url.find(u'&', at + 1);
    // For the last pair `end` is npos, which substr takes as "up to the end"; the subtraction
    // would give a wrong length there.
    const std::u16string pair = url.substr(at + 1, end == std::u16string::npos ? end : end - at - 1);
    const size_t equals = pair.find(u'=');
    pairs[pair.substr(0, equals)] = equals == std::u16string::npos ? u"" : pair.substr(equals + 1);
    at = end;
  }
  return pairs;
}

// FILETIME counts steps of 100 ns from 1601, so Unix seconds are multiplied by 10,000,000 and
// added to this offset.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;
// The moment at which the manual clocks below stand, in Unix seconds. Fixing it makes ages in days
// exact.
constexpr uint32_t kNow = 1700000000;
constexpr uint32_t kDay = 86400;

// Stands in for the program's side of the request builder. The getters read the public fields at
// each call, so a test can change the edition or add a component between two requests without
// registering the source again.
class EngineSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return true; }
  std::u16string GetIpmBaseUrl() const override { return u"https://ipm.example/api/"; }
  // The first three values come back in the plain address as p_vep=24, p_ves=3 and p_vbd=1187.
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {24, 3, 1187, -1, 2}; }
  IZemroCore* EngineCore() const override { return core; }
  IZemroLog* EngineLog() const override { return log; }
  bool IsComponentInstalled(const std::u16string& component) const override { return components.contains(component); }
  int32_t GetEditionType() const override { return edition; }

  IZemroCore* core = nullptr;
  IZemroLog* log = nullptr;
  std::set<std::u16string> components;
  int32_t edition = 0;
};

// Sets up a simulated engine under a temporary prefix and registers a source that points to it, so
// BuildIpmRequestUrl runs against known state. Tests change settings or the source, build an
// address, and then look at its pairs, at the decoder's lines or at the engine's journal.
class IpmEncodedAddressTest : public testing::Test {
 protected:
  IpmEncodedAddressTest() {
    source_.core = &engine_.Core();
    source_.log = &engine_.Log();
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ComputerName", u"TEST-PC"), 0u);
    // Registered by address once its pointers are filled in; the object has to stay alive until
    // the destructor takes it out again.
    remotecontent::SetIpmRequestSource(&source_);
    remotecontenttest::UseDataFolderWithLogFolder();
    // Comes last so that the calls made during the setup do not show in the journal a test reads.
    engine_.ClearJournal();
  }
  ~IpmEncodedAddressTest() override {
    // Runs before the members are destroyed, so the builder is not left with a pointer to a dead
    // source_.
    remotecontent::SetIpmRequestSource(nullptr);
    suite::util::ResetUtil();
  }

  // The decoder's lines for the address ("Element: 8").
  static std::vector<std::string> Decoded(const std::u16string& address) {
    testing_support::PeerProcess decoder(ZM_IPMDECODE, {crt::Utf16ToUtf8(address)});
    std::vector<std::string> lines;
    // The first empty line ends the output. Reading it to the end before Wait keeps the decoder
    // from blocking on a full pipe.
    for (std::string line = decoder.ReadLine(); !line.empty(); line = decoder.ReadLine()) {
      lines.push_back(line);
    }
    EXPECT_EQ(decoder.Wait(), 0) << crt::Utf16ToUtf8(address);
    return lines;
  }

  // With the setting at "0" the address for a particular element keeps its key=value pairs, which
  // PairsOf can read directly. A failure here leaves only this helper; the calling test goes on.
  static void UsePlainForm() { ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", u"0"), 0u); }

  // Takes a JSON object that maps part of an address to its replacement: a key ending in "?data="
  // matches the whole encoded address. The journal is cleared afterwards so that it holds just the
  // calls of the request under test.
  void ScriptRewrites(const char16_t* rewrites) {
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://enginesim/UiExtensions/Rewrites", rewrites), 0u);
    engine_.ClearJournal();
  }

  // Members are built in the order of declaration, so the prefix exists before HostPath maps the
  // engine's folder, and it outlives the engine on the way down.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, HostPath(u"C:\\Program Files\\ZEMRO Software\\Zemro")};
  EngineSource source_;
};

TEST_F(IpmEncodedAddressTest, TheAddressCarriesTheMessageAndTheLogThePlainAddress) {
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  ASSERT_TRUE(url.starts_with(u"https://ipm.example/api/?data=")) << crt::Utf16ToUtf8(url);
  // Although the address returned is the encoded one, the log gets the readable form.
  EXPECT_EQ(remotecontenttest::LastLoggedText(), PlainEight());
  // One text, so a difference shows where it is.
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
      text += line + "\n";
    }
    return text;
  };
  // Values are converted on the way into the message: p_osv=10.0 is split at the dot into two
  // OSVersion entries, and p_vps stays a text.
  EXPECT_EQ(joined(Decoded(url)),
            joined({"Product: 0",
                    "ProductVersionPrimary: 24",
                    "ProductVersionSecondary: 3",
                    "ProductBuildNumber: 1187",
                    "OSRegionalSettings: \"en-us\"",
                    "OSVersion: 10",
                    "OSVersion: 0",
                    "ScreenResolutionWidth: 1920",
                    "ScreenResolutionHeight: 1080",
                    "Element: 8",
                    "VirusesCount: 0",
                    "WebshieldVirusesCount: 0",
                    "ProgramLanguage: 0",
                    "IsConnectedToManagedConsole: 0",
                    "ActionType: 2",
                    "ZemroAccountStatus: 0",
                    "ComputerName: \"TEST-PC\"",
                    "RAMSize: \"" + crt::Utf16ToUtf8(remotecontenttest::MachineMemoryMiB()) + "\"",
                    "CPURating: \"-1.0\"",
                    "WindowsExperienceIndex: \"-1.0\"",
                    "ActiveDirectoryPCsCount: \"-1\"",
                    "FranceBussinessRegistrationType: \"2\"",
                    "IsChromeInstalled: 0",
                    "PushPinStatus: 0",
                    "IEVersion: 0",
                    "IsSalesOnlineContentEnabled: 1",
                    "VpsVersion: \"000000-0\"",
                    "ProductVersionInternal: 0",
                    "LocaleUserDefault: 1033",
                    "WindowsDevicesInNetworkCount: 0",
                    "MacDevicesInNetworkCount: 0",
                    "AndroidDevicesInNetwork: \"0\"",
                    "DropBoxStatus: \"0\"",
                    "ScreenDpi: 100",
                    "ConfigurationVersion: 0"}));
  const std::string journal = engine_.Journal();
  // The extension is given the encoded address, room for 1024 characters more than its length, and
  // the plain address. Here the call ends with 1168 and the address stays as built; a call that
  // rewrites ends with 0.
  EXPECT_NE(journal.find("InvokeUiExtension(" + crt::Utf16ToUtf8(url) + ", " + std::to_string(url.size() + 1024) +
                         ", " + crt::Utf16ToUtf8(PlainEight()) + ") -> 1168"),
            std::string::npos)
      << journal;
}

TEST_F(IpmEncodedAddressTest, NoParticularElementIsEncodedWhateverTheSetting) {
  // This setting gives the plain form for element 8, but a request for no particular element is
  // encoded all the same. It goes as element 0 with action 1, where element 8 has action 2.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", u"0"), 0u);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, kIpmNoElement), 0);
  const std::vector<std::string> lines = Decoded(url);
  EXPECT_NE(std::ranges::find(lines, "Element: 0"), lines.end()) << crt::Utf16ToUtf8(url);
  EXPECT_NE(std::ranges::find(lines, "ActionType: 1"), lines.end()) << crt::Utf16ToUtf8(url);
}

TEST_F(IpmEncodedAddressTest, TheExtensionsRewriteOfTheEncodedAddressIsTheAddress) {
  // The key holds "?data=", so it cannot match the plain address, which begins with "?action=2".
  ScriptRewrites(u"{\"https://ipm.example/api/?data=\":\"https://rewritten.example/x\"}");
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_EQ(url, u"https://rewritten.example/x");
  const std::string journal = engine_.Journal();
  // Even when the encoded address is replaced, the last argument of the call is still the plain
  // one.
  EXPECT_NE(journal.find(", " + crt::Utf16ToUtf8(PlainEight()) + ") -> 0"), std::string::npos) << journal;
}

TEST_F(IpmEncodedAddressTest, WithoutAnEngineTheEncodedAddressStaysAndNothingIsCalled) {
  // Only the source loses its engine. The simulated engine keeps running, so its journal can show
  // that no call reached it.
  source_.core = nullptr;
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_TRUE(url.starts_with(u"https://ipm.example/api/?data=")) << crt::Utf16ToUtf8(url);
  EXPECT_EQ(engine_.Journal().find("InvokeUiExtension"), std::string::npos);
}

TEST_F(IpmEncodedAddressTest, TheStatusRecordGivesTheProgramWordAndTheDefinitionsVersion) {
  UsePlainForm();
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/VersionWord", 0x0A001234), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/DefinitionsVersion", 0x12345678), 0u);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  // 0x0A001234 is written in decimal, 167776820. The definitions version goes as hexadecimal
  // digits with the last byte set apart, so 0x12345678 becomes 123456-78. Indexing the map adds an
  // empty text for a missing key, so an absent pair fails the comparison as well.
  EXPECT_EQ(PairsOf(url)[u"p_cpv"], u"167776820");
  EXPECT_EQ(PairsOf(url)[u"p_vps"], u"123456-78");
}

TEST_F(IpmEncodedAddressTest, TextSettingsGoInOnlyWithAText) {
  UsePlainForm();
  struct Case {
    const char16_t* value;
    bool written;
  };
  // The second pass overwrites the text of the first with an empty one, so it also shows that the
  // pair disappears again.
  for (const Case& c : {Case{u"x y", true}, Case{u"", false}}) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/CompatibleInstall", c.value), 0u);
    std::u16string url;
    ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
    // The '&' on both sides ties the check to the whole value, with the blank escaped as %20.
    EXPECT_EQ(url.find(u"&p_cis=x%20y&") != std::u16string::npos, c.written) << crt::Utf16ToUtf8(url);
    EXPECT_EQ(url.find(u"p_cis=") != std::u16string::npos, c.written) << "an empty text writes no pair";
  }
}

TEST_F(IpmEncodedAddressTest, TheEnginesStateGivesItsKeys) {
  UsePlainForm();
  crt::ManualClock clock;
  clock.SetSystemFileTime(static_cast<uint64_t>(kUnixEpochAsFileTime + int64_t{kNow} * 10000000));
  // The manual clock is in force until the end of the test, so each case sees the same "now".
  const crt::ScopedClock scope(clock);
  using Pairs = std::map<std::u16string, std::u16string>;
  struct Case {
    std::function<void()> arrange;
    Pairs present;
    std::vector<std::u16string> absent;
  };
  auto setNumber = [](const char16_t* url, uint32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty(url, static_cast<int32_t>(value)), 0u);
  };
  auto setText = [](const char16_t* url, const char16_t* value) {
    ASSERT_EQ(kdw::settings::SetProperty(url, value), 0u);
  };
  // The cases share one set of settings and run in order, so each writes what it depends on. The
  // install time lies 864000 seconds back, which is 10 days; one second in the future drops p_age.
  // A contact 29 days old gives p_man=1 and one 31 days old gives 0. The country "A/B" is escaped
  // twice: '/' becomes %2F, and its '%' then becomes %25.
  const Case cases[] = {
      {[&] { setNumber(u"zemrocfg://zemro5/Common/InstallTime", 1699136000); }, {{u"p_age", u"10"}}, {}},
      {[&] { setNumber(u"zemrocfg://zemro5/Common/InstallTime", kNow + 1); }, {}, {u"p_age"}},
      {[&] { setNumber(u"zemrocfg://zemro5/Common/SBCLastContact", kNow - 29 * kDay); }, {{u"p_man", u"1"}}, {}},
      {[&] { setNumber(u"zemrocfg://zemro5/Common/SBCLastContact", kNow - 31 * kDay); }, {{u"p_man", u"0"}}, {}},
      {[&] {
         // The account counts as present only with both ids, and the one sent as p_zam is
         // AccountUserID.
         setText(u"zemrocfg://zemro5/Common/AccountUID", u"A");
         setText(u"zemrocfg://zemro5/Common/AccountUserID", u"B");
       },
       {{u"p_zam", u"B"}, {u"p_zas", u"1"}},
       {}},
      {[&] {
         setText(u"zemrocfg://zemro5/Common/AccountUID", u"A");
         setText(u"zemrocfg://zemro5/Common/AccountUserID", u"");
       },
       {{u"p_zas", u"0"}},
       {u"p_zam"}},
      {[&] { setText(u"zemrocfg://zemro5/Common/GeoIPCountryShort", u"A/B"); }, {{u"p_geo", u"A%252FB"}}, {}},
      {[&] { setNumber(u"zemrocfg://zemro5/Corvale/ConfigVersion", 7); }, {{u"p_cvv", u"7"}, {u"p_ads", u"1"}}, {}},
  };
  for (const Case& c : cases) {
    c.arrange();
    std::u16string url;
    ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
    const Pairs pairs = PairsOf(url);
    for (const auto& [key, value] : c.present) {
      // The placeholder tells a missing key from one with an empty value.
      EXPECT_EQ(pairs.contains(key) ? pairs.at(key) : u"(absent)", value) << crt::Utf16ToUtf8(url);
    }
    for (const std::u16string& key : c.absent) {
      EXPECT_FALSE(pairs.contains(key)) << crt::Utf16ToUtf8(url);
    }
  }
}

TEST_F(IpmEncodedAddressTest, AnInterstitialGoesWithOneRequestOnly) {
  UsePlainForm();
  ASSERT_EQ(engine_.Core().SetUIString(u"debug_open_interstitial", u"42"), 0u);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_EQ(PairsOf(url)[u"p_int"], u"42");
  // The first request uses up the stored value, so the second one, made without any change in
  // between, goes without the key.
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_FALSE(PairsOf(url).contains(u"p_int")) << crt::Utf16ToUtf8(url);
}

TEST_F(IpmEncodedAddressTest, TheVpnKeysNeedItsComponent) {
  UsePlainForm();
  // The values are in place before the first request, so the missing component is the only reason
  // for the keys to stay away.
  for (const auto& [key, value] : {std::pair{u"TunnelixConnection", 3}, std::pair{u"TunnelixFairUseLimit", 500},
                                   std::pair{u"TunnelixFairUseLeft", 120}}) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + key).c_str(), value), 0u);
  }
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_FALSE(PairsOf(url).contains(u"p_txcs")) << crt::Utf16ToUtf8(url);
  source_.components.insert(u"zis_cmp_tunnelix");
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  auto pairs = PairsOf(url);
  // The connection state 3 is sent as 1, so it is translated, whereas the two limits go through as
  // they are.
  EXPECT_EQ(pairs[u"p_txcs"], u"1");
  EXPECT_EQ(pairs[u"p_txfup"], u"500");
  EXPECT_EQ(pairs[u"p_txfl"], u"120");
}

// Adds the cleanup settings and a token in the registry on top of the base fixture, whose
// constructor has already set up the prefix and the engine. The component itself is not installed
// here; a test that wants the p_j keys inserts it first.
class CleanupServiceTest : public IpmEncodedAddressTest {
 protected:
  CleanupServiceTest() {
    UsePlainForm();
    SetText(u"zemrocfg://zemro5/DustRanger/CleaningResult", u"5");
    SetText(u"zemrocfg://zemro5/DustRanger/Karma", u"12");
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/DustRanger/Enabled", 1), 0u);
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/DustRanger/ComponentEnabled", 1), 0u);
    SetToken(u"tok");
  }
  static void SetText(const char16_t* url, const char16_t* value) {
    EXPECT_EQ(kdw::settings::SetProperty(url, value), 0u);
  }
  static void SetToken(const std::u16string& token) {
    HKEY key = nullptr;
    // The flag asks for the 64-bit registry view, whatever the bitness of the test program.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCleanupServiceKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating NUL: "tok" takes (3 + 1) * 2 = 8.
    EXPECT_EQ(RegSetValueExW(key, u"ZemroToken", 0, REG_SZ, reinterpret_cast<const BYTE*>(token.c_str()),
                             static_cast<DWORD>((token.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static std::u16string CleaningResult() {
    std::vector<char16_t> text(64, u'\0');
    EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/DustRanger/CleaningResult", text.data(), 64), 0u);
    // The buffer starts out zeroed and is returned as a text up to its first NUL, so the unused
    // rest is cut off.
    return text.data();
  }
  std::map<std::u16string, std::u16string> Request(int32_t element) {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return PairsOf(url);
  }
};

TEST_F(CleanupServiceTest, WithoutItsComponentNoKeyGoes) {
  const auto pairs = Request(141);
  EXPECT_TRUE(std::ranges::none_of(pairs, [](const auto& pair) { return pair.first.starts_with(u"p_j"); }));
  // Element 141 resets the result when the component is there, as the next test shows. Without it
  // nothing was sent, so the 5 must survive.
  EXPECT_EQ(CleaningResult(), u"5");
}

TEST_F(CleanupServiceTest, SomeElementsResetTheResultTheySent) {
  source_.components.insert(u"zis_cmp_dustranger");
  auto pairs = Request(140);
  EXPECT_EQ(pairs[u"p_jcr"], u"5");
  EXPECT_EQ(pairs[u"p_jka"], u"12");
  EXPECT_EQ(pairs[u"p_jat"], u"tok");
  // Element 140 sends the result and leaves it alone; element 141 sends the same 5 and then sets
  // it to 0. The value has to be read for the address before the reset.
  EXPECT_EQ(CleaningResult(), u"5");
  pairs = Request(141);
  EXPECT_EQ(pairs[u"p_jcr"], u"5");
  EXPECT_EQ(CleaningResult(), u"0");
}

TEST_F(CleanupServiceTest, ATokenLongerThanItsRoomDoesNotGo) {
  source_.components.insert(u"zis_cmp_dustranger");
  // 64 characters is the longest token that goes. With 65 the whole pair is left out; the token is
  // not cut short.
  SetToken(std::u16string(64, u't'));
  EXPECT_EQ(Request(8)[u"p_jat"], std::u16string(64, u't'));
  SetToken(std::u16string(65, u't'));
  EXPECT_FALSE(Request(8).contains(u"p_jat"));
}

TEST_F(IpmEncodedAddressTest, TheBusinessConsoleKeysGoForTheWorkplaceEdition) {
  UsePlainForm();
  crt::ManualClock clock;
  clock.SetSystemFileTime(static_cast<uint64_t>(kUnixEpochAsFileTime + int64_t{kNow} * 10000000));
  const crt::ScopedClock scope(clock);
  std::u16string url;
  // Edition 12 sends neither console key, while edition 14 sends both, as 0 as long as no visit is
  // stored.
  source_.edition = 12;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_FALSE(PairsOf(url).contains(u"p_adm")) << crt::Utf16ToUtf8(url);
  source_.edition = 14;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_EQ(PairsOf(url)[u"p_adm"], u"0");
  EXPECT_EQ(PairsOf(url)[u"p_add"], u"0");
  // Three days and five seconds back are 259205 seconds; divided by 86400 that counts as 3 whole
  // days.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/BussinessConsole/SeenMagicBusinessPattern",
                                       int64_t{kNow} - 3 * kDay - 5),
            0u);
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_EQ(PairsOf(url)[u"p_adm"], u"1");
  EXPECT_EQ(PairsOf(url)[u"p_add"], u"3");
}

// The plain address is offered to the extensions before anything else happens to it.
TEST_F(IpmEncodedAddressTest, TheExtensionsMayReplaceThePlainAddress) {
  UsePlainForm();
  // This key matches the plain address, since it goes on with "action=2&" where the encoded form
  // has "data=".
  ScriptRewrites(u"{\"https://ipm.example/api/?action=2&\":\"https://rewritten.example/plain\"}");
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  EXPECT_EQ(url, u"https://rewritten.example/plain");
}

// The cookie text's pairs are read like the builder's own; pairs appended to the finished address are not.
TEST_F(IpmEncodedAddressTest, OnlyPairsOfThePlainAddressReachTheMessage) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ZemroComCookies", u"refresh=x&p_idu=5"), 0u);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  // The pair is added behind the finished address, outside the data parameter, so the decoder has
  // no VirusName to show.
  const std::vector<std::string> lines = Decoded(url + u"&p_vir=Foo");
  EXPECT_NE(std::ranges::find(lines, "InstallationDiscId: 5"), lines.end());
  EXPECT_NE(std::ranges::find(lines, "RedirectRefreshCode: \"x\""), lines.end());
  EXPECT_EQ(std::ranges::find(lines, "VirusName: \"Foo\""), lines.end());
}

// Counts of what was found go with the elements that show them; the scan totals with fewer still.
TEST_F(IpmEncodedAddressTest, CountsGoOnlyWithTheElementsThatShowThem) {
  UsePlainForm();
  // The last number of each call is the one that reaches the address: 7 as p_inf and, for
  // WebShield, 2 as p_wnf.
  engine_.SetProviderCounts(u"", 3, 900, 7);
  engine_.SetProviderCounts(u"WebShield", 3, 400, 2);
  // A count wider than 32 bits goes as its low half.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTotal0", u"4294967297"), 0u);
  // 5 << 20 is 5242880 and arrives as p_som=5, so this total is sent in units of 1048576. Total 9
  // goes unscaled as p_wim=4, and a total that was not set goes as 0.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTotal2", 5 << 20), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTotal9", 4), 0u);
  const std::vector<std::u16string> totals = {u"p_fim", u"p_fsm", u"p_mim", u"p_msm", u"p_sem",
                                              u"p_sim", u"p_som", u"p_ssm", u"p_wim", u"p_wsm"};
  struct Case {
    int32_t element;
    bool failingTotals;
    bool detections;
    bool scanTotals;
  };
  // Elements 2 and 55 carry both groups of counts, 8 just the detections, and 1 and 0 neither.
  // When reading the totals fails, element 2 loses all ten total keys but keeps the detections,
  // and the request still succeeds. The failure is injected after the cases that need the totals.
  for (const Case& c : {Case{2, false, true, true}, Case{55, false, true, true}, Case{2, true, true, false},
                        Case{8, false, true, false}, Case{1, false, false, false}, Case{0, false, false, false}}) {
    if (c.failingTotals) {
      engine_.InjectFailure("GetScanTotals", ERROR_ACCESS_DENIED);
    }
    std::u16string url;
    ASSERT_EQ(BuildIpmRequestUrl(url, c.element), 0);
    auto pairs = PairsOf(url);
    EXPECT_EQ(pairs.contains(u"p_inf") && pairs.contains(u"p_wnf"), c.detections) << crt::Utf16ToUtf8(url);
    for (const std::u16string& key : totals) {
      EXPECT_EQ(pairs.contains(key), c.scanTotals) << crt::Utf16ToUtf8(key) << " " << c.element;
    }
    if (c.detections) {
      EXPECT_EQ(pairs[u"p_inf"] + u"," + pairs[u"p_wnf"], u"7,2");
    }
    if (c.scanTotals) {
      EXPECT_EQ(pairs[u"p_sim"] + u"," + pairs[u"p_som"] + u"," + pairs[u"p_wim"] + u"," + pairs[u"p_fsm"], u"1,5,4,0");
    }
  }
}

TEST_F(IpmEncodedAddressTest, TheMachinesAndProductsKeysComeFromTheirSources) {
  UsePlainForm();
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/OtherProducts", u"Zemro Cleanup"), 0u);
  suite::util::SetLanDevices(3, 2, 1);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  auto pairs = PairsOf(url);
  EXPECT_EQ(pairs[u"p_adp"], u"Zemro%20Cleanup");
  // The three counts are joined in the order Windows, Mac, Android, so a mix-up would change
  // "321".
  EXPECT_EQ(pairs[u"p_wdc"] + pairs[u"p_mdc"] + pairs[u"p_adc"], u"321");
  EXPECT_FALSE(pairs.contains(u"p_aff")) << "no theme module is loaded";

  // The same counts now come with an error, and the keys are left out altogether instead of being
  // sent as 0. An empty computer name likewise drops p_cnm.
  suite::util::SetLanDevices(3, 2, 1, ERROR_NOT_READY);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ComputerName", u""), 0u);
  ASSERT_EQ(BuildIpmRequestUrl(url, 8), 0);
  pairs = PairsOf(url);
  for (const char16_t* key : {u"p_wdc", u"p_mdc", u"p_adc", u"p_cnm"}) {
    EXPECT_FALSE(pairs.contains(key)) << crt::Utf16ToUtf8(url);
  }
}

}  // namespace
