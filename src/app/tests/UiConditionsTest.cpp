/*
 * Evaluates single keywords and whole expressions with "&" and "|" against a simulated engine, its
 * settings, the registry and the operating system facts. A keyword can be a feature, a system or
 * settings check, or a list of editions, optionally inverted by a leading "!". The product state
 * remembers what the engine said about a component until it is refreshed, so the order of install,
 * question and refresh matters in these tests. Recorded setting reads and the engine's journal
 * show which questions were really asked.
 */
#include "app/base/conditions/UiConditions.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "app/base/conditions/OperatingSystemRules.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "registry/Registry.h"
#include "registry/ServiceManager.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/OsFacts.h"

namespace {

// The path as the read log stores it, without the scheme that the setting's URL carries elsewhere.
constexpr const char* kBetaRead = "zemro5/Common/BetaRepository";

class UiConditionsTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    suite::util::ResetUtil();
  }
  void TearDown() override { suite::util::ResetUtil(); }

  void SetEdition(int32_t edition) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", edition), ERROR_SUCCESS);
    product_.Refresh(*engine_.core());
  }
  // The value written for the component is the extra number that the engine reports along with it;
  // 0 is the ordinary case.
  static void InstallComponent(const std::u16string& component, int32_t extra = 0) {
    ASSERT_EQ(kdw::settings::SetProperty((u"zemrocfg://enginesim/Components/" + component).c_str(), extra),
              ERROR_SUCCESS);
  }
  static void Set(const char16_t* url, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty(url, value), ERROR_SUCCESS);
  }
  // Supplies both halves that "fw_enabled" needs. It does not refresh, so an answer already
  // remembered for the component stays in force.
  void EnableFirewall() {
    InstallComponent(u"zis_cmp_fw");
    Set(u"zemrocfg://zemro5/Firewall/Enabled", 1);
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
  // Looks through the reads recorded since the last ClearRecordedReads, so a test clears them
  // before the expression it wants to observe.
  static bool BetaWasRead() {
    const std::vector<std::string> reads = suite::settings::RecordedReads();
    return std::find(reads.begin(), reads.end(), kBetaRead) != reads.end();
  }

  // Takes the text as one keyword and does not split it at "&" or "|"; Conditions below takes a
  // whole expression.
  bool Condition(const char16_t* keyword) { return EvaluateUiCondition(keyword, context_); }
  bool Conditions(const char16_t* conditions) { return EvaluateUiConditions(conditions, context_); }

  Zm5_EngineInterfaces engine_;
  ProductState product_;
  CZemroUtil util_;
  // The callback lets conditions read UI values from the engine. It uses engine_ when called,
  // while the core pointer stays null until a test sets it.
  UiConditionContext context_{product_, nullptr, util_, [this](LPCWSTR name, void* buffer, DWORD size) {
                                return static_cast<int>(engine_.core()->GetUIValue(name, buffer, size));
                              }};
};

TEST_F(UiConditionsTest, EmptyKeywordsNegationAndOperatorsAlone) {
  context_.core = engine_.core();
  EXPECT_TRUE(Condition(nullptr));
  EXPECT_TRUE(Condition(u""));
  EXPECT_TRUE(Condition(u"!")) << "the empty rest is no edition, and that is inverted";
  // An expression without any keyword is false, although an empty keyword by itself is true.
  EXPECT_FALSE(Conditions(u"&"));
  EXPECT_FALSE(Conditions(u"|&"));
  EXPECT_FALSE(Conditions(u""));
  EXPECT_FALSE(Conditions(nullptr));
}

TEST_F(UiConditionsTest, EditionListsAgainstTheInstalledEdition) {
  context_.core = engine_.core();
  const struct {
    int32_t edition;
    bool proOrSuite;
  } rows[] = {{1, false}, {2, true}, {3, true}, {12, false}};
  for (const auto& row : rows) {
    SetEdition(row.edition);
    EXPECT_EQ(Condition(u"pro_zm;suite"), row.proOrSuite) << row.edition;
    // The "!" inverts the whole list and not just its first entry: for edition 3 the list matches
    // through "suite", so the inverted form is false.
    EXPECT_EQ(Condition(u"!pro_zm;suite"), !row.proOrSuite) << row.edition;
    EXPECT_EQ(Conditions(u"pro_zm|suite"), row.proOrSuite) << row.edition;
  }
  SetEdition(2);
  EXPECT_FALSE(Condition(u"Pro_zm")) << "keywords keep their case";
  EXPECT_TRUE(Condition(u"!!pro_zm")) << "only one \"!\" is taken: \"!pro_zm\" is no edition";
  // A list that contains only the separator matches no edition.
  EXPECT_FALSE(Condition(u";"));
}

TEST_F(UiConditionsTest, BlanksBelongToTheKeywords) {
  context_.core = engine_.core();
  SetEdition(2);
  // Both keywords are true by themselves from here on, so a false result below can come only from
  // the blanks.
  Set(u"zemrocfg://zemro5/Common/BetaRepository", 1);
  EXPECT_TRUE(Conditions(u"pro_zm&beta"));
  EXPECT_FALSE(Conditions(u"pro_zm & beta"));
  EXPECT_FALSE(Conditions(u"pro_zm &beta"));
  EXPECT_TRUE(Conditions(u"pro_zm |beta")) << "\"pro_zm \" is false, \"beta\" is read";
}

TEST_F(UiConditionsTest, AFeatureNeedsItsComponentAndItsSetting) {
  context_.core = engine_.core();
  EXPECT_TRUE(Condition(u"!fw_enabled")) << "no firewall component";
  Set(u"zemrocfg://zemro5/Firewall/Enabled", 1);
  EXPECT_FALSE(Condition(u"fw_enabled")) << "the setting alone";
  EnableFirewall();
  // The question above made the product state remember the firewall as not installed; without this
  // refresh the new component would go unnoticed.
  product_.Refresh(*engine_.core());
  EXPECT_TRUE(Condition(u"fw_enabled"));
  Set(u"zemrocfg://zemro5/Firewall/Enabled", 2);
  EXPECT_FALSE(Condition(u"fw_enabled")) << "only 1 is on";
  // Needs no refresh, because nothing has asked about this component yet.
  InstallComponent(u"zis_cmp_dustranger");
  Set(u"zemrocfg://zemro5/DustRanger/Enabled", 1);
  EXPECT_FALSE(Condition(u"dustranger_enabled")) << "both settings are needed";
  Set(u"zemrocfg://zemro5/DustRanger/ComponentEnabled", 1);
  EXPECT_TRUE(Condition(u"dustranger_enabled"));
  EXPECT_FALSE(Condition(u"unknown_enabled")) << "no feature of that name: an edition list";
  context_.core = nullptr;
  // Forgets the remembered components; otherwise the earlier positive answer would hide that the
  // core is missing.
  product_.Refresh(*engine_.core());
  EXPECT_FALSE(Condition(u"dustranger_enabled")) << "without the engine no component is installed";
}

TEST_F(UiConditionsTest, OperandsAreEvaluatedOnlyWhileTheyCanChangeTheResult) {
  context_.core = engine_.core();
  EnableFirewall();
  // Clears the log so that the next check sees only reads caused by the following expression.
  suite::settings::ClearRecordedReads();
  // The firewall is on and already decides the "|", so "beta" must not be read; with "&" below it
  // has to be.
  EXPECT_TRUE(Conditions(u"fw_enabled|beta"));
  EXPECT_FALSE(BetaWasRead());
  EXPECT_FALSE(Conditions(u"fw_enabled&beta"));
  EXPECT_TRUE(BetaWasRead()) << "the firewall is on, so \"beta\" decides";
  Set(u"zemrocfg://zemro5/Firewall/Enabled", 0);
  suite::settings::ClearRecordedReads();
  EXPECT_FALSE(Conditions(u"fw_enabled&beta"));
  EXPECT_FALSE(BetaWasRead());
  // The setting for "beta" is not set, so the first part is false and "!beta" makes the whole
  // expression true.
  EXPECT_TRUE(Conditions(u"fw_enabled&beta|!beta")) << "left to right: (off & beta) | !beta";
}

TEST_F(UiConditionsTest, TheEngineIsAskedOncePerComponent) {
  context_.core = engine_.core();
  EnableFirewall();
  // Drops the entries from loading the engine, so the comparison below covers only the component
  // questions.
  ClearJournal();
  EXPECT_TRUE(Conditions(u"fw_enabled&!snx_enabled"));
  EXPECT_TRUE(Condition(u"fw_enabled"));
  EXPECT_TRUE(Condition(u"!snx_enabled"));
  int32_t extra = 0;
  EXPECT_TRUE(IsAnyComponentInstalled(u"zis_cmp_snx;zis_cmp_fw", &extra, context_));
  // Each component was needed three times, twice in conditions and once in the list, yet it
  // appears once; the negative answer is remembered too.
  EXPECT_EQ(Journal(), "GetComponentState(zis_cmp_fw) -> 1\nGetComponentState(zis_cmp_snx) -> 0\n");
}

TEST_F(UiConditionsTest, AnyComponentOfAList) {
  context_.core = engine_.core();
  // A value no component here has, so it shows whether the call wrote to it: an empty list leaves
  // -5, a failed search sets 0.
  int32_t extra = -5;
  EXPECT_TRUE(IsAnyComponentInstalled(u"", &extra, context_));
  EXPECT_TRUE(IsAnyComponentInstalled(nullptr, nullptr, context_));
  EXPECT_TRUE(IsAnyComponentInstalled(u";;", &extra, context_)) << "a list of no items";
  EXPECT_EQ(extra, -5);
  EXPECT_FALSE(IsAnyComponentInstalled(u"zis_cmp_bpc;zis_cmp_fw", &extra, context_));
  EXPECT_EQ(extra, 0);
  // Forgets that the firewall was missing. It can come before the installation because the
  // component is asked about again only by the next call.
  product_.Refresh(*engine_.core());
  InstallComponent(u"zis_cmp_fw", 7);
  EXPECT_TRUE(IsAnyComponentInstalled(u"zis_cmp_bpc;zis_cmp_fw", &extra, context_));
  EXPECT_NE(extra, 0) << "the extra value of the installed component";
  // This component has not been asked about, so no refresh is needed; its 0 must replace the
  // number left by the firewall.
  InstallComponent(u"zis_cmp_swhealth");
  EXPECT_TRUE(IsAnyComponentInstalled(u"zis_cmp_swhealth", &extra, context_));
  EXPECT_EQ(extra, 0);
}

// A keyword with its answer before and after one change to the system or the settings.
struct KeywordRow {
  const char16_t* keyword;
  bool before;
  std::function<void()> change;
  bool after;
};

TEST_F(UiConditionsTest, TheSystemAndSettingsKeywords) {
  context_.core = engine_.core();
  // Keeps the registered service alive after the change that adds it has returned; it would
  // otherwise be gone before the second check.
  std::vector<std::unique_ptr<registry::ScopedService>> services;
  const auto setProductType = [](const std::u16string& type) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\ProductOptions", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: "WinNT" gives (5 + 1) * 2 = 12.
    EXPECT_EQ(RegSetValueExW(key, u"ProductType", 0, REG_SZ, reinterpret_cast<const BYTE*>(type.c_str()),
                             static_cast<DWORD>((type.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  };
  const auto setUiValue = [this](const char16_t* name, int32_t value) {
    engine_.core()->SetUIValue(name, &value, sizeof value);
  };
  // The server types are recognised regardless of case, and both "LanmanNT" and "ServerNT" count
  // as servers. "none_guest", "no_servers", "client_only" and "autosandbox" start out true and are
  // switched off by their change.
  const KeywordRow rows[] = {
      {u"customer_products", false, [this] { SetEdition(12); }, true},
      {u"facebook_pair", false, [] { Set(u"zemrocfg://zemro5/Common/PairRegistration", 3); }, true},
      {u"debug_only", false, [&] { setUiValue(u"developer", 1); }, true},
      {u"debug_external", false, [&] { setUiValue(u"debug_mode", 1); }, true},
      {u"sbc_net_client", false,
       [&] { services.push_back(std::make_unique<registry::ScopedService>(u"zemro! Net Client Service")); }, true},
      {u"servers", false, [&] { setProductType(u"lanmannt"); }, true},
      {u"no_servers", true, [&] { setProductType(u"ServerNT"); }, false},
      {u"client_only", true, [&] { setProductType(u"LanmanNT"); }, false},
      {u"beta", false, [] { Set(u"zemrocfg://zemro5/Common/BetaRepository", 1); }, true},
      {u"show_feedback", false, [] { Set(u"zemrocfg://zemro5/Common/ShowFeedback", 1); }, true},
      {u"dustranger_compatible", false, [] { Set(u"zemrocfg://zemro5/DustRanger/Enabled", 1); }, true},
      {u"none_guest", true, [] { suite::util::SetGuest(true); }, false},
      {u"autosandbox", true,
       [this] {
         ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/UpToDate", 1), ERROR_SUCCESS);
         product_.Refresh(*engine_.core());
       },
       false},
  };
  for (const KeywordRow& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.keyword));
    // Only the product type is reset for each row; other changes remain, so a new row must not
    // depend on a setting that an earlier one altered.
    setProductType(u"WinNT");
    EXPECT_EQ(Condition(row.keyword), row.before);
    row.change();
    EXPECT_EQ(Condition(row.keyword), row.after);
  }
}

TEST_F(UiConditionsTest, GuestsPassWhenNotLimitedOrAdministrators) {
  context_.core = engine_.core();
  // Guests are limited by default here, so being a guest is enough to fail until one of the two
  // exceptions below applies.
  suite::util::SetGuest(true);
  EXPECT_FALSE(Condition(u"none_guest"));
  suite::util::SetAdmin(true);
  EXPECT_TRUE(Condition(u"none_guest"));
  // Takes the administrator right away again, so that the setting alone explains the next true
  // answer.
  suite::util::SetAdmin(false);
  Set(u"zemrocfg://zemro5/Common/LimitAccessForGuestAccount", 0);
  EXPECT_TRUE(Condition(u"none_guest"));
  // The stored setting is still 0, but without the core it cannot be read and the limit applies
  // again.
  context_.core = nullptr;
  EXPECT_FALSE(Condition(u"none_guest")) << "limited unless the engine says otherwise";
}

// The facts of one system, and whether the auto-sandbox is expected to be supported on it.
struct SystemRow {
  DWORD major;
  DWORD minor;
  const char16_t* servicePack;
  BYTE productType;
  bool is64Bit;
  bool autoSandbox;
};

TEST_F(UiConditionsTest, TheAutoSandboxRunsOnWorkstationsOfItsVersions) {
  // Servers and domain controllers fail at any version shown. On workstations 5.0 is too old, 5.1
  // needs Service Pack 2 and a 32-bit system, and 5.2 needs only the 32-bit system; the 6.1 and
  // 10.0 rows pass with 64 bits.
  const SystemRow rows[] = {
      {10, 0, u"", VER_NT_WORKSTATION, true, true},
      {6, 1, u"Service Pack 1", VER_NT_WORKSTATION, true, true},
      {6, 1, u"", VER_NT_SERVER, false, false},
      {6, 3, u"", VER_NT_DOMAIN_CONTROLLER, true, false},
      {5, 0, u"Service Pack 4", VER_NT_WORKSTATION, false, false},
      {5, 1, u"Service Pack 1", VER_NT_WORKSTATION, false, false},
      {5, 1, u"Service Pack 2", VER_NT_WORKSTATION, false, true},
      {5, 1, u"Service Pack 3", VER_NT_WORKSTATION, true, false},
      {5, 2, u"", VER_NT_WORKSTATION, false, true},
      {5, 2, u"", VER_NT_WORKSTATION, true, false},
  };
  for (const SystemRow& row : rows) {
    win32::OsFacts facts;
    facts.majorVersion = row.major;
    facts.minorVersion = row.minor;
    facts.servicePack = row.servicePack;
    facts.productType = row.productType;
    facts.is64BitWindows = row.is64Bit;
    // Replaces the system facts for this round only; IsAutoSandboxSupported takes no arguments and
    // depends on them.
    const win32::ScopedOsFacts installed(facts);
    // The product type is a BYTE, which a stream would print as a character, so the message
    // converts it to int.
    EXPECT_EQ(IsAutoSandboxSupported(), row.autoSandbox)
        << row.major << "." << row.minor << " type " << int{row.productType} << (row.is64Bit ? " 64-bit" : "");
  }
}

}  // namespace
