// The simulated firewall's rule-set changes: applications made, stored, moved and deleted, groups made, renamed
// and deleted, each journaled, with the engine's refusals (a module path it knows, an undeletable group) and
// injected failures.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "com/Guid.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "enginesim/DataLibraryControl.h"

namespace {

// These four GUIDs repeat the ones in kSeed and must change together with them.
constexpr GUID kBrowsers = com::GuidLiteral("5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01");
constexpr GUID kKept = com::GuidLiteral("5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02");
constexpr GUID kBrowser = com::GuidLiteral("6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01");
constexpr GUID kMail = com::GuidLiteral("2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02");

// The seed has one group with both applications and one empty group marked undeletable. The tests
// count on these numbers: 2 and 0 members, 2 groups.
constexpr const char* kSeed = R"({"groups": [
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01", "name": "Browsers",
   "applications": ["6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02"]},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02", "name": "Kept", "undeletable": true}],
 "applications": [
  {"guid": "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "name": "browser.exe", "path": "C:\\Apps\\Browser.exe"},
  {"guid": "2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02", "name": "mail.exe", "path": "C:\\Apps\\mail.exe"}]})";

class RuleSetChangeSimulationTest : public ::testing::Test {
 protected:
  // The rules are written in the constructor because it runs before SetUp, which loads the engine
  // that reads them.
  RuleSetChangeSimulationTest() {
    engine_.Prefix().Write(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\rules.json", kSeed);
  }
  void SetUp() override {
    ASSERT_TRUE(engine_.Load());
    firewall_ = engine_.Firewall();
    ASSERT_NE(firewall_, nullptr);
  }

  // OpenApplication takes a GUID as four 32-bit words in memory order, so its 16 bytes are copied
  // over unchanged. The result is null for an application the firewall does not hold; otherwise
  // the caller must release it.
  Zfw::CZfwApplication* Open(const GUID& guid) const {
    DWORD words[4];
    std::memcpy(words, &guid, sizeof words);
    return firewall_->OpenApplication(words[0], words[1], words[2], words[3]);
  }
  // Opens the group anew for each count and releases it again. The 99 stands for a group that
  // cannot be opened, a number no test expects as a count.
  DWORD Members(const GUID& group) const {
    Zfw::CZfwAppGroup* opened = firewall_->OpenAppGroup(group);
    if (opened == nullptr) {
      return 99;
    }
    const DWORD count = opened->GetNumberOfApps();
    firewall_->ReleaseAppGroup(opened);
    return count;
  }
  // A new application of that path, stored; its GUID, or nothing with the store's answer in `status`.
  GUID StoreNew(const char16_t* path, DWORD& status) const {
    Zfw::CZfwApplication* created = firewall_->CreateApplication(u"", u"");
    EXPECT_NE(created, nullptr);
    created->SetModulePathName(path);
    created->SetName(u"Tool", nullptr);
    status = firewall_->StoreApplication(created);
    // The GUID is taken before the release, after which the object must no longer be used. It is
    // returned even when storing failed, so that a test can check that nothing is held under it.
    const GUID guid = created->Guid();
    firewall_->ReleaseApplication(created);
    return guid;
  }

  enginetest::LoadedEngine engine_;
  IZemroFirewall* firewall_ = nullptr;
};

// Creating only hands out an object with a GUID; until it is stored the firewall neither opens it
// nor lets it join a group. The values are read back through a second object, opened after the
// first was released, so they must come from the firewall. Joining brings the group from 2 members
// to 3, and joining twice is refused.
TEST_F(RuleSetChangeSimulationTest, ACreatedApplicationIsHeldOnceStoredAndJoinsAGroup) {
  Zfw::CZfwApplication* created = firewall_->CreateApplication(u"", u"");
  ASSERT_NE(created, nullptr);
  const GUID guid = created->Guid();
  EXPECT_EQ(Open(guid), nullptr) << "not the firewall's before it is stored";
  EXPECT_EQ(firewall_->AddAppToGroup(kBrowsers, guid), ERROR_NOT_FOUND);
  created->SetSimpleRulePosition(static_cast<eFW_SimpleRule>(4), static_cast<eFW_CatchAllRule>(2), u"", u"");
  created->SetModulePathName(u"C:\\Tools\\tool.exe");
  created->SetName(u"The tool", nullptr);
  ASSERT_EQ(firewall_->StoreApplication(created), 0u);
  firewall_->ReleaseApplication(created);

  Zfw::CZfwApplication* stored = Open(guid);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::u16string(stored->Name()), u"The tool");
  EXPECT_EQ(std::u16string(stored->GetModulePathName()), u"C:\\Tools\\tool.exe");
  EXPECT_EQ(stored->GetSimpleRulePosition(), 4);
  EXPECT_EQ(stored->GetCatchAllAnswer(), 2);
  firewall_->ReleaseApplication(stored);
  EXPECT_EQ(firewall_->AddAppToGroup(kBrowsers, guid), 0u);
  EXPECT_EQ(firewall_->AddAppToGroup(kBrowsers, guid), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Members(kBrowsers), 3u);
  // Both arguments are empty texts, so only the blank between them is left in the journal line.
  EXPECT_NE(engine_.Journal().find("Firewall::CreateApplication( ) -> 0\n"), std::string::npos) << engine_.Journal();
}

struct KnownPathCase {
  const char16_t* path;
  DWORD status;
};

// Takes over the seeded rules and the loaded engine from the fixture, and adds the path and the
// expected answer as its parameter.
class KnownPathTest : public RuleSetChangeSimulationTest, public ::testing::WithParamInterface<KnownPathCase> {};

TEST_P(KnownPathTest, AModulePathTheFirewallKnowsIsRefused) {
  // Starts at a value that no case expects, so an answer that was never written would show.
  DWORD status = 99;
  const GUID guid = StoreNew(GetParam().path, status);
  EXPECT_EQ(status, GetParam().status);
  Zfw::CZfwApplication* opened = Open(guid);
  // Storing and holding must agree: a refused application cannot be opened by its GUID, an
  // accepted one can.
  EXPECT_EQ(opened != nullptr, status == 0u);
  if (opened != nullptr) {
    firewall_->ReleaseApplication(opened);
  }
}

// The second path differs from the seeded one only in case, which shows that paths are compared
// without regard to it.
INSTANTIATE_TEST_SUITE_P(Paths, KnownPathTest,
                         ::testing::Values(KnownPathCase{u"C:\\Apps\\Browser.exe", ERROR_ALREADY_EXISTS},
                                           KnownPathCase{u"c:\\apps\\MAIL.EXE", ERROR_ALREADY_EXISTS},
                                           KnownPathCase{u"C:\\Apps\\other.exe", 0}));

// The group object stays open during the removals and its count falls from 2 to 1 to 0, so it
// follows the firewall's state and is no snapshot. An application taken out of its group is still
// known, which lets it join the other one. Undeletable does not mean closed to new members.
TEST_F(RuleSetChangeSimulationTest, AnOpenedGroupCountsItsMembersAsTheyChange) {
  Zfw::CZfwAppGroup* group = firewall_->OpenAppGroup(kBrowsers);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(firewall_->RemoveAppFromGroup(kBrowsers, kBrowser), 0u);
  EXPECT_EQ(group->GetNumberOfApps(), 1u);
  EXPECT_EQ(firewall_->RemoveAppFromGroup(kBrowsers, kBrowser), ERROR_NOT_FOUND) << "no member any more";
  EXPECT_EQ(firewall_->RemoveAppFromGroup(kBrowsers, kMail), 0u);
  EXPECT_EQ(group->GetNumberOfApps(), 0u);
  firewall_->ReleaseAppGroup(group);
  EXPECT_EQ(firewall_->AddAppToGroup(kKept, kBrowser), 0u);
  EXPECT_EQ(Members(kKept), 1u);
  EXPECT_NE(engine_.Journal().find("Firewall::RemoveAppFromGroup({5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01} "
                                   "{6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01}) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

// Deleting the application also takes it out of Browsers, whose count falls from 2 to 1 without a
// call to RemoveAppFromGroup. A second deletion finds nothing.
TEST_F(RuleSetChangeSimulationTest, ADeletedApplicationLeavesItsGroups) {
  EXPECT_EQ(firewall_->DeleteApplication(kBrowser), 0u);
  EXPECT_EQ(Open(kBrowser), nullptr);
  EXPECT_EQ(Members(kBrowsers), 1u);
  EXPECT_EQ(firewall_->DeleteApplication(kBrowser), ERROR_NOT_FOUND);
}

// Unlike an application, a group is held as soon as it is created: the count is 3, two from the
// seed and this one, with no store call. A new name also takes effect at once, and its markup is
// kept as plain characters.
TEST_F(RuleSetChangeSimulationTest, AGroupIsMadeRenamedAndDeleted) {
  Zfw::CZfwAppGroup* created = firewall_->CreateAppGroup(u"New group", u"");
  ASSERT_NE(created, nullptr);
  const GUID guid = created->Guid();
  EXPECT_EQ(created->GetNumberOfApps(), 0u);
  firewall_->ReleaseAppGroup(created);
  DWORD count = 0;
  ASSERT_EQ(firewall_->GetAppGroupCount(&count), 0u);
  EXPECT_EQ(count, 3u);

  Zfw::CZfwAppGroup* opened = firewall_->OpenAppGroup(guid);
  ASSERT_NE(opened, nullptr);
  opened->SetName(u"<b>Renamed</b>", nullptr);
  EXPECT_EQ(std::u16string(opened->Name()), u"<b>Renamed</b>");
  firewall_->ReleaseAppGroup(opened);
  // The group is opened a second time so that the name comes from the firewall and not from the
  // object that was just renamed.
  opened = firewall_->OpenAppGroup(guid);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(std::u16string(opened->Name()), u"<b>Renamed</b>") << "the firewall holds the name at once";
  firewall_->ReleaseAppGroup(opened);

  EXPECT_EQ(firewall_->DeleteAppGroup(guid), 0u);
  EXPECT_EQ(firewall_->OpenAppGroup(guid), nullptr);
  EXPECT_EQ(firewall_->DeleteAppGroup(guid), ERROR_NOT_FOUND);
  EXPECT_EQ(firewall_->SaveRules(), 0u);
  EXPECT_NE(engine_.Journal().find("AppGroup::SetName("), std::string::npos) << engine_.Journal();
  EXPECT_NE(engine_.Journal().find("Firewall::SaveRules() -> 0\n"), std::string::npos) << engine_.Journal();
}

// The seed's undeletable mark gives ERROR_ACCESS_DENIED, while the injected failure returns
// exactly the number it was given. Browsers could otherwise be deleted, so its 2 members prove
// that the failed call changed nothing.
TEST_F(RuleSetChangeSimulationTest, AGroupDeletionIsRefusedByTheSeedOrByAnInjectedFailure) {
  EXPECT_EQ(firewall_->DeleteAppGroup(kKept), ERROR_ACCESS_DENIED);
  engine_.InjectFailure("Firewall::DeleteAppGroup", 1359);
  EXPECT_EQ(firewall_->DeleteAppGroup(kBrowsers), 1359u);
  EXPECT_EQ(Members(kBrowsers), 2u) << "both groups are still there";
  EXPECT_EQ(Members(kKept), 0u);
}

// Failures are injected by the name a call has in the journal. Calls that return an object answer
// with null, the others with the injected number, and none may leave a partial change behind.
TEST_F(RuleSetChangeSimulationTest, EachChangeCanFail) {
  engine_.InjectFailure("Firewall::CreateApplication", 8);
  EXPECT_EQ(firewall_->CreateApplication(u"", u""), nullptr);
  engine_.InjectFailure("Firewall::CreateAppGroup", 8);
  EXPECT_EQ(firewall_->CreateAppGroup(u"x", u""), nullptr);
  engine_.InjectFailure("Firewall::AddAppToGroup", 5);
  EXPECT_EQ(firewall_->AddAppToGroup(kKept, kBrowser), 5u);
  engine_.InjectFailure("Firewall::RemoveAppFromGroup", 5);
  EXPECT_EQ(firewall_->RemoveAppFromGroup(kBrowsers, kBrowser), 5u);
  engine_.InjectFailure("Firewall::DeleteApplication", 5);
  EXPECT_EQ(firewall_->DeleteApplication(kBrowser), 5u);
  engine_.InjectFailure("Firewall::SaveRules", 5);
  EXPECT_EQ(firewall_->SaveRules(), 5u);
  // The counts are still the seed's 2 and 0, so the refused joining, removal and deletion all left
  // the groups alone.
  EXPECT_EQ(Members(kBrowsers), 2u) << "no refused change took effect";
  EXPECT_EQ(Members(kKept), 0u);
  Zfw::CZfwAppGroup* group = firewall_->OpenAppGroup(kKept);
  ASSERT_NE(group, nullptr);
  // The answer of SetName is not looked at here; the refusal shows in the name, which must still
  // be the seed's.
  engine_.InjectFailure("AppGroup::SetName", 5);
  group->SetName(u"Other", nullptr);
  EXPECT_EQ(std::u16string(group->Name()), u"Kept");
  firewall_->ReleaseAppGroup(group);
}

}  // namespace
