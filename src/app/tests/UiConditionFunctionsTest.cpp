/*
 * Asks the named condition functions for their answers against a simulated engine, small HTML
 * pages and replaceable operating system facts. Each test prepares the engine's settings, points
 * the context at the engine core and calls Answer, which also checks that an element's reference
 * count is unchanged. Answers that depend on the engine are repeated with a failing call or
 * without a core, where they mostly fall back to false. Components and editions reach the answers
 * through the product state, which the tests refresh after changing them.
 */
#include "app/base/conditions/UiConditionFunctions.h"

#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/testing/TestPage.h"
#include "registry/Registry.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/OsFacts.h"

namespace {

using hlengine::testing::TestPage;

// The combo boxes' values are their texts here, where no control is attached.
constexpr const char* kProxyPage =
    "<html><body><div id=\"proxy_server\"></div><div id=\"auth_type\">%s</div><div id=\"proxy_type\">%s</div>"
    "<p id=\"owner\">settings</p></body></html>";

// Works because a handle here is a pointer to the simulated HTML engine's own element object; the
// handle must not be null.
uint32_t HandlesOf(HELEMENT element) { return reinterpret_cast<hlengine::Element*>(element)->Handles(); }

class UiConditionFunctionsTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    suite::util::ResetUtil();
  }
  void TearDown() override { suite::util::ResetUtil(); }

  static void SetState(const std::u16string& key, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty((u"zemrocfg://enginesim/State/" + key).c_str(), value), ERROR_SUCCESS);
  }
  // The refresh carries the new edition into the product state, and also covers components
  // installed before the call.
  void SetEdition(int32_t edition) {
    SetState(u"Edition", edition);
    product_.Refresh(*engine_.core());
  }
  // Does not refresh the product state; a test does that itself afterwards, directly or through
  // SetEdition.
  static void InstallComponent(const std::u16string& component) {
    ASSERT_EQ(kdw::settings::SetProperty((u"zemrocfg://enginesim/Components/" + component).c_str(), 0), ERROR_SUCCESS);
  }
  static void SetMachineDword(const char16_t* keyPath, const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise, so a test can write the same value
    // twice.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // EXPECT and not ASSERT, so that a failed write still reaches the line that closes the key.
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void ClearJournal() const {
    // The journal belongs to the loaded simulator library, so it is cleared through that library's
    // export.
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }

  // The answer for `element`, whose reference count must be the same afterwards.
  bool Answer(const char16_t* function, HELEMENT element = nullptr) {
    const uint32_t handles = element != nullptr ? HandlesOf(element) : 0;
    const bool answer = AnswerUiConditionFunction(function, element, context_);
    if (element != nullptr) {
      EXPECT_EQ(HandlesOf(element), handles) << "the element's reference is given back";
    }
    return answer;
  }

  Zm5_EngineInterfaces engine_;
  ProductState product_;
  CZemroUtil util_;
  // The core starts null: a test that needs the engine sets it, and others use the null to stand
  // for a missing engine.
  UiConditionContext context_{product_, nullptr, util_, {}};
};

TEST_F(UiConditionFunctionsTest, NullAndUnknownFunctionsAreTrue) {
  context_.core = engine_.core();
  const TestPage page("<html><body><p id=owner>x</p></body></html>");
  EXPECT_TRUE(Answer(nullptr, page.Find(u"#owner")));
  // A name without a match counts as true, so a misspelt, differently cased or incomplete name
  // does not make its condition fail.
  EXPECT_TRUE(Answer(u"is_premium()", page.Find(u"#owner")));
  EXPECT_TRUE(Answer(u"IS_SNX_LOADED()")) << "names keep their case";
  EXPECT_TRUE(Answer(u"is_snx_loaded")) << "the \"()\" belongs to the name";
}

// One question to the engine: the change is applied to cleared settings, then the function must
// give the answer.
struct EngineRow {
  const char16_t* function;
  // The call whose failure makes a true answer false.
  const char* operation;
  std::function<void()> change;
  bool answer;
};

TEST_F(UiConditionFunctionsTest, EngineAnswersAndTheirFailures) {
  // Builds a change that sets one state key; it captures by value, since the key and number are
  // needed after this call has returned.
  const auto state = [](const char16_t* key, int32_t value) { return [=] { SetState(key, value); }; };
  const auto none = [] {};
  // The two delete functions share one engine call but read different settings, so each is also
  // tried with the other's setting on. A value of 2 for the contents setting is not taken as on.
  const EngineRow rows[] = {
      {u"is_snx_delete_contents_enabled()", "GetSandboxDeleteState", none, false},
      {u"is_snx_delete_contents_enabled()", "GetSandboxDeleteState", state(u"SandboxDeleteContents", 1), true},
      {u"is_snx_delete_contents_enabled()", "GetSandboxDeleteState", state(u"SandboxDeleteContents", 2), false},
      {u"is_snx_delete_contents_enabled()", "GetSandboxDeleteState", state(u"SandboxBrowsersDeletePending", 1), false},
      {u"is_snx_webbrowsers_delete_pending()", "GetSandboxDeleteState", state(u"SandboxBrowsersDeletePending", 1),
       true},
      {u"is_snx_webbrowsers_delete_pending()", "GetSandboxDeleteState", state(u"SandboxDeleteContents", 1), false},
      {u"is_account_connection_on()", "GetPropertyString", none, false},
      {u"is_account_connection_on()", "GetPropertyString",
       [this] { engine_.core()->SetPropertyString(u"zemrocfg://zemro5/Common/AccountUID", u"A17"); }, true},
      {u"is_snx_loaded()", "OpenSandboxConfig", none, false},
      {u"is_snx_loaded()", "OpenSandboxConfig", state(u"SandboxLoaded", 1), true},
  };
  for (const EngineRow& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.function));
    // Settings outlast a row, so all of them are cleared first; otherwise the 1 of an earlier row
    // would answer for a later one.
    kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandboxDeleteContents", 0);
    kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandboxBrowsersDeletePending", 0);
    kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandboxLoaded", 0);
    engine_.core()->SetPropertyString(u"zemrocfg://zemro5/Common/AccountUID", u"");
    row.change();
    // Set again for each row because a row with a true answer leaves the core null.
    context_.core = engine_.core();
    EXPECT_EQ(Answer(row.function), row.answer);
    // Only a true answer can show the effect, since failure and a missing engine both give false.
    // The injected failure does not last: the fifth row expects true from the operation that was
    // made to fail in the second.
    if (row.answer) {
      InjectFailure(row.operation, ERROR_ACCESS_DENIED);
      EXPECT_FALSE(Answer(row.function)) << "a failing call";
      context_.core = nullptr;
      EXPECT_FALSE(Answer(row.function)) << "no engine";
    }
  }
}

TEST_F(UiConditionFunctionsTest, TheSandboxConfigurationIsClosedAgain) {
  context_.core = engine_.core();
  SetState(u"SandboxLoaded", 1);
  // Drops what loading the engine may have logged, so the whole journal can be compared.
  ClearJournal();
  EXPECT_TRUE(Answer(u"is_snx_loaded()"));
  // The handle 1 obtained by the open call must come back in the close call, even though the
  // function only wants to know whether opening works.
  EXPECT_EQ(Journal(), "OpenSandboxConfig() -> 0\nCloseSandboxConfig(1) -> 0\n");
}

TEST_F(UiConditionFunctionsTest, NotEmptyReadsTheElementsSettingUnlessTheServiceIsStopped) {
  context_.core = engine_.core();
  const TestPage page(
      "<html><body><p id=\"bare\"></p><p id=\"empty\" is_not_empty_context=\"\"></p>"
      "<p id=\"named\" is_not_empty_context=\"zemrocfg://zemro5/Common/AccountUID\"></p>"
      "<p id=\"checked\" is_not_empty_context=\"zemrocfg://zemro5/Common/AccountUID\" check_service=\"true\"></p>"
      "</body></html>");
  // A missing attribute and an empty one both name no setting, and so count as empty.
  EXPECT_FALSE(Answer(u"is_not_empty()", page.Find(u"#bare")));
  EXPECT_FALSE(Answer(u"is_not_empty()", page.Find(u"#empty")));
  EXPECT_FALSE(Answer(u"is_not_empty()", page.Find(u"#named"))) << "never written";
  ASSERT_EQ(engine_.core()->SetPropertyString(u"zemrocfg://zemro5/Common/AccountUID", u"A17"), ERROR_SUCCESS);
  EXPECT_TRUE(Answer(u"is_not_empty()", page.Find(u"#named")));
  EXPECT_TRUE(Answer(u"is_not_empty()", page.Find(u"#checked")));
  // The stopped service affects only the element that asks for the check with
  // check_service="true"; the plain one still reads the setting.
  SetState(u"ServiceStopped", 1);
  EXPECT_TRUE(Answer(u"is_not_empty()", page.Find(u"#named")));
  EXPECT_FALSE(Answer(u"is_not_empty()", page.Find(u"#checked")));
  // The service is still stopped here, so the true answer comes from skipping the check and then
  // reading the stored "A17".
  InjectFailure("GetStatus", ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Answer(u"is_not_empty()", page.Find(u"#checked"))) << "an unreadable status skips the check";
  InjectFailure("GetPropertyString", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Answer(u"is_not_empty()", page.Find(u"#named")));
  EXPECT_FALSE(Answer(u"is_not_empty()")) << "no element";
}

// What the page shows for the proxy switch and its two combo boxes, with the answer expected once
// the shield is installed.
struct ProxyRow {
  bool checked;
  const char* authType;
  const char* proxyType;
  bool answer;
};

TEST_F(UiConditionFunctionsTest, AProxyWithAntispamAsksForNtlmOrSocks4OnlyWhileTheProxyIsOn) {
  // Either "NTLM" or "Socks4" is enough, the comparison is case-sensitive, and neither counts
  // while the proxy is unchecked.
  const ProxyRow rows[] = {
      {true, "NTLM", "HTTP", true},    {true, "Basic", "Socks4", true},  {true, "Basic", "HTTP", false},
      {true, "ntlm", "socks4", false}, {false, "NTLM", "Socks4", false},
  };
  context_.core = engine_.core();
  const auto page = [](const ProxyRow& row) {
    char markup[512];
    std::snprintf(markup, sizeof markup, kProxyPage, row.authType, row.proxyType);
    return std::string(markup);
  };
  {
    // Uses the first row, which answers true later, so the false here can come only from the
    // shield not being installed.
    const TestPage withoutShield(page(rows[0]));
    HTMLayoutSetElementState(withoutShield.Find(u"#proxy_server"), STATE_CHECKED, 0, FALSE);
    EXPECT_FALSE(Answer(u"is_setting_proxy_with_antispam()", withoutShield.Find(u"#owner"))) << "no anti-spam shield";
  }
  InstallComponent(u"zis_shl_spm");
  // The component just installed becomes visible to the condition through this refresh.
  product_.Refresh(*engine_.core());
  for (const ProxyRow& row : rows) {
    const TestPage proxyPage(page(row));
    if (row.checked) {
      HTMLayoutSetElementState(proxyPage.Find(u"#proxy_server"), STATE_CHECKED, 0, FALSE);
    }
    EXPECT_EQ(Answer(u"is_setting_proxy_with_antispam()", proxyPage.Find(u"#owner")), row.answer) << page(row);
  }
  EXPECT_FALSE(Answer(u"is_setting_proxy_with_antispam()")) << "no element";
  // The page and the installed shield would give true; the missing core alone turns the answer to
  // false.
  context_.core = nullptr;
  const TestPage proxyPage(page(rows[0]));
  HTMLayoutSetElementState(proxyPage.Find(u"#proxy_server"), STATE_CHECKED, 0, FALSE);
  EXPECT_FALSE(Answer(u"is_setting_proxy_with_antispam()", proxyPage.Find(u"#owner"))) << "no engine";
}

struct SystemRow {
  DWORD major;
  DWORD minor;
  bool xp;
  bool vista;
};

TEST_F(UiConditionFunctionsTest, SystemVersionsAndUac) {
  // Version 5.2 counts as XP together with 5.1, only 6.0 counts as Vista, and 10.0 is neither, so
  // the combined function is false there.
  const SystemRow rows[] = {{5, 1, true, false}, {5, 2, true, false}, {6, 0, false, true}, {10, 0, false, false}};
  for (const SystemRow& row : rows) {
    win32::OsFacts facts;
    facts.majorVersion = row.major;
    facts.minorVersion = row.minor;
    // The facts hold until the end of this round, so each row starts from the normal system again.
    const win32::ScopedOsFacts installed(facts);
    EXPECT_EQ(Answer(u"isWinXP()"), row.xp) << row.major << "." << row.minor;
    EXPECT_EQ(Answer(u"isWinVista()"), row.vista) << row.major << "." << row.minor;
    EXPECT_EQ(Answer(u"isWinXPOrVista()"), row.xp || row.vista) << row.major << "." << row.minor;
  }
  EXPECT_FALSE(Answer(u"is_uac_enabled()")) << "no policy key";
  constexpr const char16_t* kPolicies = u"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
  SetMachineDword(kPolicies, u"EnableLUA", 0);
  EXPECT_FALSE(Answer(u"is_uac_enabled()"));
  SetMachineDword(kPolicies, u"EnableLUA", 1);
  EXPECT_TRUE(Answer(u"is_uac_enabled()"));
  // EnableLUA is still 1 from the step before, so the false answer below is due to the version 5.1
  // alone.
  win32::OsFacts xp;
  xp.majorVersion = 5;
  xp.minorVersion = 1;
  const win32::ScopedOsFacts installed(xp);
  EXPECT_FALSE(Answer(u"is_uac_enabled()")) << "no UAC before 6.0";
}

// An edition and at most one component; a null component installs nothing.
struct BusinessRow {
  int32_t edition;
  const char16_t* component;
  bool answer;
};

class BusinessToolsTest : public UiConditionFunctionsTest, public ::testing::WithParamInterface<BusinessRow> {};

// Some components count in either edition tried, others depend on it: "zis_cmp_tunnelix" gives
// true with edition 2 and false with 14, and "zis_cmp_rescuedisk" true with 3 and false with 14.
INSTANTIATE_TEST_SUITE_P(Rows, BusinessToolsTest,
                         ::testing::Values(BusinessRow{2, nullptr, false}, BusinessRow{2, u"zis_fw", true},
                                           BusinessRow{14, u"zis_cmp_hds", true},
                                           BusinessRow{2, u"zis_cmp_tunnelix", true},
                                           BusinessRow{14, u"zis_cmp_tunnelix", false},
                                           BusinessRow{3, u"zis_cmp_rescuedisk", true},
                                           BusinessRow{14, u"zis_cmp_rescuedisk", false}));

TEST_P(BusinessToolsTest, ByComponentAndEdition) {
  context_.core = engine_.core();
  if (GetParam().component != nullptr) {
    InstallComponent(GetParam().component);
  }
  // Comes after the component is installed because its refresh has to cover both changes.
  SetEdition(GetParam().edition);
  EXPECT_EQ(Answer(u"isAnyBusinessTools()"), GetParam().answer);
}

}  // namespace
