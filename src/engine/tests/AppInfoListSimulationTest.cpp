// The simulated firewall's lists of applications by kind: seeded in the prefix, replaced between reads by the
// test control or a scenario step, an unreadable entry, a list the firewall cannot give, and every read and
// release journaled.

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "com/Guid.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"

namespace {

// The two GUIDs differ only in their last byte, 0x11 and 0x12, which Firsts prints as 17 and 18.
constexpr GUID kFirst = com::GuidLiteral("e1f20304-0506-4708-890a-0b0c0d0e0f11");
constexpr GUID kSecond = com::GuidLiteral("e1f20304-0506-4708-890a-0b0c0d0e0f12");

// There is no list of allowed applications here, which the tests rely on. The second blocked entry
// is counted but cannot be read. In the raw string each double backslash is the JSON escape for a
// single one.
constexpr const char* kSeed = R"({"blocked": [
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f11", "path": "C:\\Bad\\bad.exe", "icon": "C:\\Bad\\bad.ico",
   "pathType": 1},
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f12", "unreadable": true}],
 "cleanup": [{"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f12", "path": "C:\\Gone\\gone.exe", "pathType": 512}]})";

// Gives each test an engine loaded on a prefix that already holds the seed. Tests change the lists
// through Change or a scenario file and read them back through firewall_, releasing each list they
// get.
class AppInfoListSimulationTest : public ::testing::Test {
 protected:
  AppInfoListSimulationTest() {
    // Written in the constructor so that the file is in place before SetUp loads the engine.
    engine_.Prefix().Write(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\applists.json", kSeed);
  }
  void SetUp() override {
    ASSERT_TRUE(engine_.Load());
    firewall_ = engine_.Firewall();
    ASSERT_NE(firewall_, nullptr);
  }

  // Calls the test control exported by the loaded library. The step names the list to replace, the
  // description is its new content as JSON, and the result is 0 or an error code.
  uint32_t Change(const char* step, const char* description) const {
    return engine_.Control<enginesim::ChangeApplicationListsFunction>(enginesim::kChangeApplicationListsExport)(
        step, description);
  }
  // The GUIDs' first words of the readable entries, "-" for an unreadable one.
  static std::string Firsts(const Zfw::CZfwAppInfoList& list) {
    // Each entry adds the last byte of its GUID in decimal, or "-", and then a space, so the
    // seeded blocked list reads "17 - " and an empty list reads "".
    std::string text;
    for (DWORD index = 0; index < list.Count(); ++index) {
      _EAppPathType type{};
      GUID guid{};
      LPCWSTR path = nullptr;
      LPCWSTR icon = nullptr;
      LPCWSTR third = nullptr;
      text += list.Get(index, &type, &guid, &path, &icon, &third) ? std::to_string(guid.Data4[7]) : "-";
      text += " ";
    }
    return text;
  }

  enginetest::LoadedEngine engine_;
  IZemroFirewall* firewall_ = nullptr;
};

TEST_F(AppInfoListSimulationTest, TheSeedGivesTheEntriesAndAListLeftOutIsNone) {
  Zfw::CZfwAppInfoList* blocked = firewall_->GetBlockedApplications(3);
  ASSERT_NE(blocked, nullptr);
  ASSERT_EQ(blocked->Count(), 2u);
  _EAppPathType type{};
  GUID guid{};
  LPCWSTR path = nullptr;
  LPCWSTR icon = nullptr;
  LPCWSTR third = nullptr;
  ASSERT_TRUE(blocked->Get(0, &type, &guid, &path, &icon, &third));
  EXPECT_EQ(guid, kFirst);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(std::u16string(path), u"C:\\Bad\\bad.exe");
  EXPECT_EQ(std::u16string(icon), u"C:\\Bad\\bad.ico");
  EXPECT_EQ(std::u16string(third), u"");
  // Cleared because the successful read above left kFirst in it; otherwise the check below could
  // not tell an untouched value from a written one.
  guid = {};
  EXPECT_FALSE(blocked->Get(1, &type, &guid, &path, &icon, &third));
  EXPECT_EQ(guid, GUID{}) << "a failed read leaves the out-values alone";
  // Index 2 is one past the end of a list of two, and is refused in the same way as the unreadable
  // entry.
  EXPECT_FALSE(blocked->Get(2, &type, &guid, &path, &icon, &third));
  blocked->Release();

  // A list missing from the seed comes back as null rather than as an empty list, and the journal
  // shows this read with 1168.
  EXPECT_EQ(firewall_->GetAllowedApplications(3), nullptr);
  Zfw::CZfwAppInfoList* cleanup = firewall_->GetApplicationList(0xff00);
  ASSERT_NE(cleanup, nullptr);
  ASSERT_TRUE(cleanup->Get(0, &type, &guid, &path, &icon, &third));
  EXPECT_EQ(guid, kSecond);
  EXPECT_EQ(type, eAppPath_CleanupSuggested);
  cleanup->Release();
  // The journal writes the argument in decimal, so 0xff00 appears as 65280.
  EXPECT_NE(engine_.Journal().find("Firewall::GetApplicationList(65280) -> 0\n"), std::string::npos)
      << engine_.Journal();
  EXPECT_NE(engine_.Journal().find("Firewall::ReleaseAppInfoList(1) -> 0\n"), std::string::npos) << engine_.Journal();
  EXPECT_NE(engine_.Journal().find("Firewall::GetAllowedApplications(3) -> 1168\n"), std::string::npos)
      << engine_.Journal();
}

// One change made through the test control, with the status it must return and the blocked list
// that must be read afterwards.
struct ChangeCase {
  const char* step;
  const char* description;
  uint32_t status;
  // What GetBlockedApplications reads afterwards (Firsts), "none" for no list.
  const char* blocked;
};

class ChangeTest : public AppInfoListSimulationTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, ReplacesTheListTheNextReadGets) {
  // Taken before the change and read after it, to show that a replacement does not reach into a
  // list the caller still holds.
  Zfw::CZfwAppInfoList* held = firewall_->GetBlockedApplications(3);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Change(GetParam().step, GetParam().description), GetParam().status);
  EXPECT_EQ(Firsts(*held), "17 - ") << "a list handed out keeps its entries";
  held->Release();
  Zfw::CZfwAppInfoList* blocked = firewall_->GetBlockedApplications(3);
  // Null becomes "none" so that a missing list stays distinct from an empty one, which Firsts
  // gives as "".
  EXPECT_EQ(blocked != nullptr ? Firsts(*blocked) : "none", GetParam().blocked);
  if (blocked != nullptr) {
    blocked->Release();
  }
}

// The first case gives the entries in the order described, 18 before 17. The doubly nested array
// is the form a scenario step's arguments take, and gives the same kind of list. "[]" leaves an
// empty list and "null" leaves none. A malformed GUID or an unknown step is refused and the seeded
// list stays, while a change to the allowed list succeeds without touching the blocked one.
INSTANTIATE_TEST_SUITE_P(
    Steps, ChangeTest,
    ::testing::Values(ChangeCase{"SetBlockedApplications",
                                 R"([{"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f12", "path": "b"},)"
                                 R"( {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f11", "path": "a"}])",
                                 0, "18 17 "},
                      ChangeCase{"SetBlockedApplications", R"([[{"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f11"}]])", 0,
                                 "17 "},
                      ChangeCase{"SetBlockedApplications", "[]", 0, ""},
                      ChangeCase{"SetBlockedApplications", "null", 0, "none"},
                      ChangeCase{"SetBlockedApplications", R"([{"guid": "x"}])", ERROR_INVALID_PARAMETER, "17 - "},
                      ChangeCase{"SetAllowedApplications", "[]", 0, "17 - "},
                      ChangeCase{"SetSomethingElse", "[]", ERROR_INVALID_PARAMETER, "17 - "}));

TEST_F(AppInfoListSimulationTest, AnInjectedFailureGivesNoList) {
  // Both lists are in the seed, so a null result can only come from the injected failure.
  engine_.InjectFailure("Firewall::GetApplicationList", 5);
  EXPECT_EQ(firewall_->GetApplicationList(0xff00), nullptr);
  engine_.InjectFailure("Firewall::GetBlockedApplications", 5);
  EXPECT_EQ(firewall_->GetBlockedApplications(3), nullptr);
}

TEST_F(AppInfoListSimulationTest, AScenarioStepReplacesAList) {
  // The scenario is written before the sink is registered, so the step is there to be found when
  // notifications start. Its arguments hold one element, the new list, hence the double brackets.
  engine_.Prefix().Write(
      std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json",
      R"([{"afterMs": 0, "slot": "SetCleanupApplications",)"
      R"( "arguments": [[{"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f11", "path": "C:\\x.exe"}]]}])");
  IZemroCore* core = nullptr;
  core = engine_.Core();
  ASSERT_NE(core, nullptr);
  ZmSilentNotificationSink sink;
  ASSERT_EQ(core->RegisterNotification(&sink, 0, 0), 0u);
  // The step runs on the engine's own thread; its journal line follows the change.
  while (engine_.Journal().find("ApplicationLists:SetCleanupApplications(") == std::string::npos) {
    // Reading before the journal line appears could still get the seeded cleanup list, which
    // Firsts would give as "18 " instead of "17 ".
    std::this_thread::yield();
  }
  Zfw::CZfwAppInfoList* cleanup = firewall_->GetApplicationList(0xff00);
  ASSERT_NE(cleanup, nullptr);
  EXPECT_EQ(Firsts(*cleanup), "17 ");
  cleanup->Release();
}

}  // namespace
