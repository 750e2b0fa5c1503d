// The client data of the clean-up requests over an installation in the prefix: what the client mode decides, the
// registry's installation id, partner and debug flag, the settings, the user's SID, the engine's version and the
// server address of "browsercleanup.ini".

#include "browsercleanup/ClientData.h"

#include <cctype>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/ClientIdentity.h"
#include "crt/Utf.h"
#include "fs/Profile.h"
#include "suite/settings/Settings.h"

namespace bcutest {
namespace {

using browsercleanup::BuildClientData;

// The helpers work on the raw registry and on the finished tree, so the tests see what is stored
// and sent rather than what the product's readers make of it. StoredGuid and Text give marked
// texts for missing things, which keeps a missing value apart from an empty one.
class ClientDataTest : public BrowserCleanupEngineTest {
 protected:
  // size is in bytes and, for text, includes the terminator. A failed ASSERT_EQ leaves just this
  // helper, not the calling test.
  static void SetCleanupValue(const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, browsercleanup::kCleanupKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    RegCloseKey(key);
  }
  static std::u16string StoredGuid() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, browsercleanup::kCleanupKeyPath, 0, KEY_READ, &key) != 0) {
      return u"<no key>";
    }
    char16_t text[64] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    const LSTATUS result = RegQueryValueExW(key, u"BCU_GUID", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return result == 0 && type == REG_SZ ? std::u16string(text) : u"<no value>";
  }
  static std::string Text(const JsonTree& data, const char16_t* key) {
    return crt::Utf16ToUtf8(data.get<std::u16string>(key, u"<absent>"));
  }
};

TEST_F(ClientDataTest, TheClientModeDecidesPriorityLogAndClientAndTheKeysKeepTheirOrder) {
  struct Row {
    int32_t mode;
    const char* priority;
    const char* logName;
  };
  // The order is part of what is compared: the loop below collects the 22 keys in the tree's own
  // order.
  const std::vector<std::u16string> order = {
      u"guid",      u"partnerID",          u"productLanguage", u"osLanguage",      u"osType",     u"location",
      u"version",   u"zemro_guid",         u"zemro_pguid",     u"zemro_midex",     u"zemro_auid", u"zemro_uuid",
      u"m_userSid", u"m_backendURL",       u"isStandalone",    u"isDebug",         u"priority",   u"logFileName",
      u"logPath",   u"silentmode_enabled", u"bcuclient",       u"isFullIntegrated"};
  for (const Row& row : {Row{0, "10", "Zemro-Browser-Cleanup.log"}, Row{1, "10", "Zemro-Browser-Cleanup.log"},
                         Row{2, "0", "Zemro-Browser-Cleanup-silent.log"}}) {
    SCOPED_TRACE(row.mode);
    // Without an engine the version is the empty text, not an absent key.
    const JsonTree data = BuildClientData(row.mode, nullptr);
    std::vector<std::u16string> keys;
    for (const auto& [key, value] : data) {
      keys.push_back(key);
    }
    EXPECT_EQ(keys, order);
    EXPECT_EQ(Text(data, u"priority"), row.priority);
    EXPECT_EQ(Text(data, u"logFileName"), row.logName);
    EXPECT_EQ(Text(data, u"logPath"), std::string("C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\") + row.logName);
    EXPECT_EQ(Text(data, u"bcuclient"), std::to_string(row.mode));
    EXPECT_EQ(Text(data, u"isStandalone"), "false");
    EXPECT_EQ(Text(data, u"isDebug"), "false");
    // ScheduledMode is untouched here and counts as enabled.
    EXPECT_EQ(Text(data, u"silentmode_enabled"), "true");
    EXPECT_EQ(Text(data, u"isFullIntegrated"), "true");
    EXPECT_EQ(Text(data, u"partnerID"), "zemrobcl");
    // The SID is built from the Unix user id: user 1000 gives S-1-22-1-1000.
    EXPECT_EQ(Text(data, u"m_userSid"), "S-1-22-1-" + std::to_string(::getuid()));
    EXPECT_EQ(Text(data, u"version"), "") << "no engine interface";
    EXPECT_EQ(Text(data, u"zemro_auid"), "");
    EXPECT_EQ(Text(data, u"osLanguage"), "en-us");
    EXPECT_EQ(Text(data, u"location"), "en-us");
    EXPECT_EQ(Text(data, u"productLanguage"), "en");
  }
}

TEST_F(ClientDataTest, TheDebugFlagScheduledModeAndAccountComeFromRegistryAndSettings) {
  const DWORD debug = 1;
  SetCleanupValue(u"Debug", REG_DWORD, &debug, sizeof debug);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/BrowserCleanup/ScheduledMode", 0), 0u);
  // The two account ids get different values, so that swapping zemro_auid and zemro_uuid would
  // show.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/AccountUID", u"uid-1"), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/AccountUserID", u"user-2"), 0u);
  const JsonTree data = BuildClientData(0, nullptr);
  EXPECT_EQ(Text(data, u"isDebug"), "true");
  EXPECT_EQ(Text(data, u"silentmode_enabled"), "false");
  EXPECT_EQ(Text(data, u"zemro_auid"), "uid-1");
  EXPECT_EQ(Text(data, u"zemro_uuid"), "user-2");
}

TEST_F(ClientDataTest, AnEmptyOrMissingPartnerIsTheDefaultPartner) {
  EXPECT_EQ(browsercleanup::GetPartnerId(), u"zemrobcl") << "no key";
  // One terminator, 2 bytes, is how an empty text is stored; it counts like a missing value.
  SetCleanupValue(u"PartnerID", REG_SZ, u"", sizeof(char16_t));
  EXPECT_EQ(browsercleanup::GetPartnerId(), u"zemrobcl");
  // Four letters and the terminator, 10 bytes.
  SetCleanupValue(u"PartnerID", REG_SZ, u"acme", 5 * sizeof(char16_t));
  EXPECT_EQ(browsercleanup::GetPartnerId(), u"acme");
  EXPECT_EQ(Text(BuildClientData(2, nullptr), u"partnerID"), "acme");
}

TEST_F(ClientDataTest, TheInstallationIdIsMadeOnceAndReadBackUnchanged) {
  // The first call finds no value, makes one and stores it; the later calls must return that same
  // text.
  const std::u16string guid = browsercleanup::GetBcuGuid();
  ASSERT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), u'{');
  EXPECT_EQ(guid.back(), u'}');
  // The hex digits are upper case; braces, hyphens and decimal digits pass the check as well.
  for (const char16_t unit : guid) {
    EXPECT_FALSE(unit >= u'a' && unit <= u'z') << crt::Utf16ToUtf8(guid);
  }
  EXPECT_EQ(StoredGuid(), guid);
  EXPECT_EQ(browsercleanup::GetBcuGuid(), guid);
  EXPECT_EQ(Text(BuildClientData(1, nullptr), u"guid"), crt::Utf16ToUtf8(guid));
  // A new GUID differs from the stored one, so the equality above comes from reading back and not
  // from a constant.
  EXPECT_NE(browsercleanup::CreateGuidString(), guid);
}

TEST_F(ClientDataTest, TheVersionIsTheEnginesProgramVersion) {
  // 0x0A is 10, 0x0B is 11 and 0x0C0D is 3085, the last three parts of the version text.
  ASSERT_EQ(engine_.core()->SetPropertyInt(u"zemrocfg://enginesim/State/VersionWord", 0x0A0B0C0D), 0u);
  EXPECT_EQ(browsercleanup::GetProgramVersionText(engine_.core()), u"2015.10.11.3085");
  EXPECT_EQ(Text(BuildClientData(0, engine_.core()), u"version"), "2015.10.11.3085");
  // A word of 0 counts as no version, with the same empty result as a null engine.
  ASSERT_EQ(engine_.core()->SetPropertyInt(u"zemrocfg://enginesim/State/VersionWord", 0), 0u);
  EXPECT_EQ(browsercleanup::GetProgramVersionText(engine_.core()), u"");
  EXPECT_EQ(browsercleanup::GetProgramVersionText(nullptr), u"");
}

TEST_F(ClientDataTest, ANonEmptyServerUrlReplacesTheBuiltInAddress) {
  const std::u16string builtIn = browsercleanup::GetBackendUrl();
  EXPECT_EQ(builtIn.rfind(u"https://", 0), 0u);
  const std::u16string ini = std::u16string(apptest::kProgramFolder) + u"\\browsercleanup.ini";
  // An empty entry is treated like no entry, which keeps the built-in address.
  ASSERT_TRUE(WritePrivateProfileStringW(u"App", u"ServerURL", u"", ini.c_str()));
  EXPECT_EQ(browsercleanup::GetBackendUrl(), builtIn);
  // The new address shows up in the next client data, so the file is read again and the address is
  // not kept from the first call.
  ASSERT_TRUE(WritePrivateProfileStringW(u"App", u"ServerURL", u"https://bcu.example/api", ini.c_str()));
  EXPECT_EQ(Text(BuildClientData(0, nullptr), u"m_backendURL"), "https://bcu.example/api");
}

}  // namespace
}  // namespace bcutest
