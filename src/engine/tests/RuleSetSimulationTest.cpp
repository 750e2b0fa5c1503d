// The simulated firewall's application rules: the groups and applications of the prefix's seed file, a stored
// rule read back, the settings' applications outside the set, and failures injected per operation, all
// journaled.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "com/Guid.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "enginesim/DataLibraryControl.h"

namespace {

// These GUIDs appear again as text in kSeed and in the journal lines the tests look for, so a
// change here has to be made there too.
constexpr GUID kBrowsers = com::GuidLiteral("5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01");
constexpr GUID kEmpty = com::GuidLiteral("5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02");
constexpr GUID kBrowser = com::GuidLiteral("6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01");
constexpr GUID kMail = com::GuidLiteral("2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02");

// browser.exe states each field the tests read, while mail.exe has only a GUID and a name and the
// second group has no applications key, so the left-out cases are covered by the same seed. Being
// a raw string, the doubled backslashes reach the JSON parser as they stand and become single ones
// there.
constexpr const char* kSeed = R"({"groups": [
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01", "name": "Browsers",
   "applications": ["6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02"]},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02", "name": "Empty"}],
 "applications": [
  {"guid": "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "name": "browser.exe", "path": "C:\\Apps\\browser.exe",
   "rule": 2, "catchAll": 1, "localPorts": "", "remotePorts": "80,443"},
  {"guid": "2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02", "name": "mail.exe"}]})";

class RuleSetSimulationTest : public ::testing::Test {
 protected:
  RuleSetSimulationTest() = default;

  // The seed is written before the engine is loaded, so the rules are in place whenever the engine
  // first reads them. Each test calls this itself instead of SetUp, because the seed may differ.
  // The return type must stay void, as the ASSERT macros leave the function with a plain return.
  void Load(const std::string& seed = kSeed) {
    engine_.Prefix().Write(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\rules.json", seed);
    ASSERT_TRUE(engine_.Load());
    firewall_ = engine_.Firewall();
    ASSERT_NE(firewall_, nullptr);
  }
  // OpenApplication takes the GUID as four 32-bit words in memory order, and memcpy splits it
  // without breaking the aliasing rules. On a little-endian machine kBrowser gives 0x6f1c2a10,
  // 0x4e5f3b4d, 0x1d0c9b8a and 0x014a3f2e. The result is null when the open fails; otherwise the
  // caller hands it back with ReleaseApplication.
  Zfw::CZfwApplication* Open(const GUID& guid) const {
    DWORD words[4];
    std::memcpy(words, &guid, sizeof words);
    return firewall_->OpenApplication(words[0], words[1], words[2], words[3]);
  }
  DWORD GroupCount() const {
    // 99 is a count no test expects, so a call that answers 0 without writing the count is
    // noticed.
    DWORD count = 99;
    EXPECT_EQ(firewall_->GetAppGroupCount(&count), 0u);
    return count;
  }

  enginetest::LoadedEngine engine_;
  // Borrowed from engine_ and null until Load has run.
  IZemroFirewall* firewall_ = nullptr;
};

TEST_F(RuleSetSimulationTest, TheSeedFileGivesTheGroupsAndTheirApplications) {
  Load();
  ASSERT_EQ(GroupCount(), 2u);
  GUID groups[2];
  ASSERT_EQ(firewall_->GetAppGroupGuids(groups, 2), 0u);
  EXPECT_EQ(groups[0], kBrowsers);
  EXPECT_EQ(groups[1], kEmpty);
  Zfw::CZfwAppGroup* group = firewall_->OpenAppGroup(kBrowsers);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(std::u16string(group->Name()), u"Browsers");
  EXPECT_EQ(group->Guid(), kBrowsers);
  EXPECT_EQ(group->GetNumberOfApps(), 2u);
  firewall_->ReleaseAppGroup(group);
  GUID members[2];
  ASSERT_EQ(firewall_->GetGroupAppGuids(kBrowsers, members, 2), 0u);
  // The members come in the order of the group's list in the seed, where the mail program is
  // second.
  EXPECT_EQ(members[1], kMail);

  Zfw::CZfwApplication* browser = Open(kBrowser);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(std::u16string(browser->Name()), u"browser.exe");
  EXPECT_EQ(std::u16string(browser->GetModulePathName()), u"C:\\Apps\\browser.exe");
  EXPECT_EQ(browser->GetSimpleRulePosition(), 2);
  EXPECT_EQ(browser->GetCatchAllAnswer(), 1);
  EXPECT_EQ(std::u16string(browser->GetLocalPortSpec()), u"");
  EXPECT_EQ(std::u16string(browser->GetRemotePortSpec()), u"80,443");
  firewall_->ReleaseApplication(browser);
  Zfw::CZfwApplication* mail = Open(kMail);
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->GetSimpleRulePosition(), 3) << "left out in the seed: the default level";
  // The seed leaves out catchAll for mail.exe as well, and its default is to follow the mode.
  EXPECT_EQ(mail->GetCatchAllAnswer(), eFW_CatchAll_FollowMode);
  firewall_->ReleaseApplication(mail);
  // The journal also holds the other calls made so far, so the line is searched for instead of
  // comparing the whole text.
  EXPECT_NE(engine_.Journal().find("Firewall::OpenAppGroup({5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01}) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

// Adds a parameter to the fixture, so that each unusable seed runs as a test of its own with a
// newly loaded engine.
class UnreadableSeedTest : public RuleSetSimulationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableSeedTest, GivesNoRulesAtAll) {
  Load(GetParam());
  EXPECT_EQ(GroupCount(), 0u);
  // The last seed lists this very GUID in a well-formed entry, so null here shows that one bad
  // entry discards the whole set.
  EXPECT_EQ(Open(kBrowser), nullptr);
}

// In order: no text, broken JSON, a missing applications key, a group whose GUID does not parse,
// and a good application followed by one whose rule is text instead of a number. The last two raw
// strings have no comma between them and form a single seed.
INSTANTIATE_TEST_SUITE_P(
    Seeds, UnreadableSeedTest,
    ::testing::Values(
        "", "{", R"({"groups": []})", R"({"groups": [{"guid": "x"}], "applications": []})",
        R"({"groups": [], "applications": [{"guid": "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "name": "a.exe"},)"
        R"( {"guid": "2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02", "rule": "high"}]})"));

TEST_F(RuleSetSimulationTest, AStoredRuleIsWhatTheNextOpenReads) {
  Load();
  Zfw::CZfwApplication* browser = Open(kBrowser);
  ASSERT_NE(browser, nullptr);
  // The values differ from the seed's 2, 1, empty and "80,443", so the later checks cannot pass on
  // the old rule. The quotation marks show that the port text comes back unchanged.
  browser->SetSimpleRulePosition(static_cast<eFW_SimpleRule>(5), static_cast<eFW_CatchAllRule>(3), u"8080",
                                 u"\"quoted\"");
  EXPECT_EQ(firewall_->StoreApplication(browser), 0u);
  firewall_->ReleaseApplication(browser);
  // Opened anew after the release, so that the values come from the stored rule and not from the
  // object that was changed.
  browser = Open(kBrowser);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->GetSimpleRulePosition(), 5);
  EXPECT_EQ(browser->GetCatchAllAnswer(), 3);
  EXPECT_EQ(std::u16string(browser->GetLocalPortSpec()), u"8080");
  EXPECT_EQ(std::u16string(browser->GetRemotePortSpec()), u"\"quoted\"");
  firewall_->ReleaseApplication(browser);
  EXPECT_NE(
      engine_.Journal().find("Firewall::StoreApplication({6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01} rule=5 catchAll=3 "
                             "local=8080 remote=\"quoted\") -> 0\n"),
      std::string::npos)
      << engine_.Journal();
}

TEST_F(RuleSetSimulationTest, AnApplicationOutsideTheSetIsReadFromTheSettingsButNotStored) {
  Load();
  // In little-endian memory the bytes of this GUID run from 01 to 10 (hexadecimal) without a gap,
  // so a swapped word or byte on the way through Open would show in the comparison below.
  const GUID outside = com::GuidLiteral("04030201-0605-0807-090a-0b0c0d0e0f10");
  // The setting's key is the GUID in braces, and its value serves as the application's name.
  ASSERT_EQ(firewall_->SetPropertyString(u"zemrocfg://Firewall/Applications/{04030201-0605-0807-090a-0b0c0d0e0f10}",
                                         u"C:\\Tools\\tool.exe", 0),
            0u);
  Zfw::CZfwApplication* tool = Open(outside);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(std::u16string(tool->Name()), u"C:\\Tools\\tool.exe");
  EXPECT_EQ(tool->Guid(), outside);
  // Only the seed's applications can be stored; the settings entry is enough to open this one but
  // not to save it.
  EXPECT_EQ(firewall_->StoreApplication(tool), ERROR_NOT_FOUND);
  firewall_->ReleaseApplication(tool);
}

TEST_F(RuleSetSimulationTest, EachOperationCanFailOrFindNothing) {
  Load();
  GUID guids[2];
  DWORD count = 0;
  EXPECT_EQ(firewall_->GetAppGroupGuids(guids, 1), ERROR_INSUFFICIENT_BUFFER) << "two groups, room for one";
  EXPECT_EQ(firewall_->GetGroupAppGuids(kBrowsers, guids, 1), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(firewall_->GetGroupAppGuids(kBrowser, guids, 2), ERROR_NOT_FOUND) << "an application is no group";
  EXPECT_EQ(firewall_->OpenAppGroup(kBrowser), nullptr);
  EXPECT_EQ(firewall_->GetAppGroupCount(nullptr), ERROR_INVALID_PARAMETER);

  // An injected failure is used up by one call: after the failed Open below, the next one succeeds
  // without any reset. The name must be the one the journal uses for the operation.
  engine_.InjectFailure("Firewall::GetAppGroupCount", 5);
  EXPECT_EQ(firewall_->GetAppGroupCount(&count), 5u);
  engine_.InjectFailure("Firewall::GetAppGroupGuids", 5);
  EXPECT_EQ(firewall_->GetAppGroupGuids(guids, 2), 5u);
  engine_.InjectFailure("Firewall::GetGroupAppGuids", 5);
  EXPECT_EQ(firewall_->GetGroupAppGuids(kBrowsers, guids, 2), 5u);
  engine_.InjectFailure("Firewall::OpenAppGroup", 5);
  EXPECT_EQ(firewall_->OpenAppGroup(kBrowsers), nullptr);
  engine_.InjectFailure("Firewall::OpenApplication", 5);
  EXPECT_EQ(Open(kBrowser), nullptr);
  Zfw::CZfwApplication* browser = Open(kBrowser);
  ASSERT_NE(browser, nullptr);
  browser->SetSimpleRulePosition(static_cast<eFW_SimpleRule>(1), static_cast<eFW_CatchAllRule>(1), u"", u"");
  engine_.InjectFailure("Firewall::StoreApplication", 5);
  EXPECT_EQ(firewall_->StoreApplication(browser), 5u);
  firewall_->ReleaseApplication(browser);
  // Reopened because the first object still carries the rule that was refused; the set must still
  // give the seed's 2.
  browser = Open(kBrowser);
  EXPECT_EQ(browser->GetSimpleRulePosition(), 2) << "a refused store changes nothing";
  firewall_->ReleaseApplication(browser);
  // OpenAppGroup can only answer null, so the injected code 5 is visible in the journal alone.
  EXPECT_NE(engine_.Journal().find("Firewall::OpenAppGroup({5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01}) -> 5\n"),
            std::string::npos)
      << engine_.Journal();
}

}  // namespace
