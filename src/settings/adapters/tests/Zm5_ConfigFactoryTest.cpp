/*
 * Checks that the factory turns the RW definition of a page element into the right settings
 * adapter. A definition is a colon-separated text whose first field, the type word, selects a
 * table row and so the class, and whose second field is the path. The fixture loads a small page
 * into an engine window, finds the element and hands it to the factory together with an optional
 * initial value, context and overriding definition. The tests then compare the dynamic class, key,
 * path and other initialised state of the adapter that comes back. Nothing is loaded from or saved
 * to the settings themselves.
 */
#include "settings/adapters/Zm5_ConfigFactory.h"

#include <set>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "app/base/testing/OfflineContext.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/EngineWindow.h"
#include "settings/adapters/ZmCfg_AccountName.h"
#include "settings/adapters/ZmCfg_BlackWhiteList.h"
#include "settings/adapters/ZmCfg_BoottimeSched.h"
#include "settings/adapters/ZmCfg_DustRanger.h"
#include "settings/adapters/ZmCfg_FirewallFriends.h"
#include "settings/adapters/ZmCfg_FirewallPacktRules.h"
#include "settings/adapters/ZmCfg_FirewallProfileList.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"
#include "settings/adapters/ZmCfg_HardenedMode.h"
#include "settings/adapters/ZmCfg_HardenedModeProperty.h"
#include "settings/adapters/ZmCfg_Password.h"
#include "settings/adapters/ZmCfg_ProviderProperty.h"
#include "settings/adapters/ZmCfg_Proxy.h"
#include "settings/adapters/ZmCfg_RegInt.h"
#include "settings/adapters/ZmCfg_ScanOnWrite.h"
#include "settings/adapters/ZmCfg_ScanSensitivity.h"
#include "settings/adapters/ZmCfg_TaskProperty.h"
#include "settings/adapters/ZmCfg_TheWindow.h"
#include "settings/adapters/ZmCfg_Webrep_SandmoorList.h"
#include "settings/adapters/ZmCfg_ZrcPassword.h"
#include "settings/adapters/sandbox/SandmoorDesktopHost.h"
#include "settings/adapters/sandbox/ZmCfg_SdmoorClipboard.h"
#include "settings/adapters/sandbox/ZmCfg_SdmoorHotkey.h"
#include "settings/adapters/sandbox/ZmCfg_SnxStorage.h"

namespace {

using hlengine::testing::EngineWindow;

// A desktop that nothing is applied to: these tests only make adapters.
class NoDesktop final : public SandmoorDesktopHost {
 public:
  bool CreateSandmoorBrowserShortcut(bool) override { return false; }
  bool RegisterSandmoorHotKey(int, int, int, int, int, BYTE) override { return false; }
};

class Zm5_ConfigFactoryTest : public ::testing::Test {
 protected:
  // Puts the attributes unchanged into the tag of a fresh text input, so a caller can also add
  // RW_CONVERT or leave RW out altogether. Each call replaces the page in the window. A null
  // definition makes the factory read the RW attribute; the initial value is always null here.
  std::unique_ptr<ZmCfg_Item> CreateFor(const char* attributes, LPCWSTR context = nullptr,
                                        LPCWSTR definition = nullptr) {
    window_.Load(std::string("<html><body><input id=bound type=text ") + attributes + "></body></html>");
    return factory_.Create(window_.Find(u"#bound"), nullptr, context, definition);
  }

  EngineWindow window_;
  apptest::OfflineContext application_;
  NoDesktop desktop_;
  // Declared last because it is built from application_ and desktop_: members are constructed in
  // this order and destroyed in reverse, so the factory is gone before either of them.
  Zm5_ConfigFactory factory_{application_, desktop_};
};

TEST_F(Zm5_ConfigFactoryTest, TheTableHoldsTheThirtySevenTypeWordsOnce) {
  const auto table = Zm5_ConfigFactory::Table();
  ASSERT_EQ(table.size(), 37u);
  std::set<std::u16string_view> words;
  for (const Zm5_ConfigFactory::Row& row : table) {
    // insert reports false in second when the word is already in the set, which names the
    // duplicate instead of merely giving a wrong total.
    EXPECT_TRUE(words.insert(row.typeWord).second) << crt::Utf16ToUtf8(std::u16string(row.typeWord));
  }
  EXPECT_EQ(table.front().typeWord, u"property");
  // The fixed positions pin the order of the table as well as its content, so moving a row fails
  // here even when every word is still present.
  EXPECT_EQ(table[32].typeWord, u"zrc_password");
  EXPECT_EQ(table.back().typeWord, u"dustranger");
  EXPECT_EQ(table[20].typeWord, u"white_list");
  EXPECT_EQ(table[21].typeWord, u"black_list");
  EXPECT_EQ(table[20].className, table[21].className) << "both lists share one class";
}

TEST_F(Zm5_ConfigFactoryTest, TheTypeWordChoosesTheClassAndThePathIsTheSecondField) {
  struct Case {
    const char* attributes;
    const std::type_info* type;
    std::u16string path;
  };
  // Empty fields are skipped: "property::path" and ":property:path:" split into the same two
  // fields as "property:path". Fields after the second do not reach the path, as "third:fourth"
  // shows. The placeholders between asterisks stay in the path unexpanded, because creating an
  // adapter does not resolve them.
  const Case cases[] = {
      {"RW=\"property:zemro5/Common/HardenedMode\"", &typeid(ZmCfg_Property), u"zemro5/Common/HardenedMode"},
      {"RW=\"property::zemro5/Common/HardenedMode\"", &typeid(ZmCfg_Property), u"zemro5/Common/HardenedMode"},
      {"RW=\":property:zemro5/Common/HardenedMode:\"", &typeid(ZmCfg_Property), u"zemro5/Common/HardenedMode"},
      {"RW=\"task_property:zemro5/***TaskGUID***/Areas:third:fourth\"", &typeid(ZmCfg_TaskProperty),
       u"zemro5/***TaskGUID***/Areas"},
      {"RW=\"provider_property:***ProviderINI***/Scan/Level\"", &typeid(ZmCfg_ProviderProperty),
       u"***ProviderINI***/Scan/Level"},
      {"RW=\"firewall_property:Firewall/Common/Mode\"", &typeid(ZmCfg_FirewallProperty), u"Firewall/Common/Mode"},
      {"RW=\"zrc_password:zemro5/RemoteAssistance/Password\"", &typeid(ZmCfg_ZrcPassword),
       u"zemro5/RemoteAssistance/Password"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ZmCfg_Item> adapter = CreateFor(c.attributes);
    ASSERT_NE(adapter, nullptr) << c.attributes;
    // typeid of the dereferenced pointer gives the dynamic class, so an adapter of a derived or a
    // base class would fail although it fits the same pointer.
    EXPECT_EQ(typeid(*adapter), *c.type) << c.attributes;
    EXPECT_EQ(adapter->Path(), c.path) << c.attributes;
    EXPECT_EQ(adapter->GetKey(), c.path) << c.attributes;
  }
}

TEST_F(Zm5_ConfigFactoryTest, TheSingleValueAdaptersAreMadeFromTheirWordsWithTheirOwnKeys) {
  struct Case {
    const char* attributes;
    const std::type_info* type;
    std::u16string key;
  };
  // The reg and acount_name adapters take the second field as their key. The others answer a fixed
  // key whatever follows the word: "password:zemro5/Common/Password" is keyed
  // RW_PASSWORD_PROPERTY, and "dustranger:ScanFrequency" is keyed RW_DUSTRANGER.
  const Case cases[] = {
      {"RW=\"reg:auto_open_scan_results\"", &typeid(ZmCfg_RegInt), u"auto_open_scan_results"},
      {"RW=\"acount_name:AccountName\"", &typeid(ZmCfg_AccountName), u"AccountName"},
      {"RW=\"password:zemro5/Common/Password\"", &typeid(ZmCfg_Password), u"RW_PASSWORD_PROPERTY"},
      {"RW=\"scan_on_write\"", &typeid(ZmCfg_ScanOnWrite), u"RW_SCAN_ON_WRITE"},
      {"RW=\"window:choice\"", &typeid(ZmCfg_TheWindow), u"RW_CFG_ITEM_THE_WINDOW"},
      {"RW=\"hardened_mode\"", &typeid(ZmCfg_HardenedMode), u"RW_HARDENED_MODE"},
      {"RW=\"dustranger:ScanFrequency\"", &typeid(ZmCfg_DustRanger), u"RW_DUSTRANGER"},
      {"RW=\"boottime_scan_schedule\"", &typeid(ZmCfg_BoottimeSched), u"RW_BOOTTIME_SCAN_SCHEDULE"},
      {"RW=\"scan_sensitivity\"", &typeid(ZmCfg_ScanSensitivity), u"RW_SCAN_SENSITIVITY"},
      {"RW=\"proxy_settings\"", &typeid(ZmCfg_Proxy), u"RW_PROXY_SETTINGS"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ZmCfg_Item> adapter = CreateFor(c.attributes);
    ASSERT_NE(adapter, nullptr) << c.attributes;
    EXPECT_EQ(typeid(*adapter), *c.type) << c.attributes;
    EXPECT_EQ(adapter->GetKey(), c.key) << c.attributes;
  }
}

TEST_F(Zm5_ConfigFactoryTest, TheListAdaptersAreMadeFromTheirWordsAndTheAntiSpamKeyFollowsTheWord) {
  struct Case {
    const char* attributes;
    const std::type_info* type;
    std::u16string key;
  };
  // Both spam lists are made by one class, so the type word has to tell them apart.
  // "black_list:RW_SPAM_WHITELIST" still gets the blacklist key, which proves that the second
  // field has no say in it.
  const Case cases[] = {
      {"RW=\"white_list\"", &typeid(ZmCfg_BlackWhiteList), u"RW_SPAM_WHITELIST"},
      {"RW=\"black_list\"", &typeid(ZmCfg_BlackWhiteList), u"RW_SPAM_BLACKLIST"},
      {"RW=\"black_list:RW_SPAM_WHITELIST\"", &typeid(ZmCfg_BlackWhiteList), u"RW_SPAM_BLACKLIST"},
      {"RW=\"webrep_sandmoor\"", &typeid(ZmCfg_Webrep_SandmoorList), u"RW_WEBREP_SANDMOOR"},
      {"RW=\"hardened_mode_property\"", &typeid(ZmCfg_HardenedModeProperty), u"RW_HARDENED_MODE_PROPERTY"},
      {"RW=\"firewall_profile_list\"", &typeid(ZmCfg_FirewallProfileList), u"RW_FW_PROFILES"},
      {"RW=\"fw_friends\"", &typeid(ZmCfg_FirewallFriends), u"RW_FW_FRIENDS"},
      {"RW=\"fw_packet_rules:x\"", &typeid(ZmCfg_FirewallPacktRules), u"RW_FW_PACKET_RULES"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ZmCfg_Item> adapter = CreateFor(c.attributes);
    ASSERT_NE(adapter, nullptr) << c.attributes;
    EXPECT_EQ(typeid(*adapter), *c.type) << c.attributes;
    EXPECT_EQ(adapter->GetKey(), c.key) << c.attributes;
  }
}

TEST_F(Zm5_ConfigFactoryTest, TheSandboxStorageAndSandmoorAdaptersKeyOnlyTheirOwnPaths) {
  struct Case {
    const char* attributes;
    const std::type_info* type;
    std::u16string key;
  };
  // These classes know their paths by name and put RW_ before a known one, so SNX_STORDRIVEFLAGS
  // becomes RW_SNX_STORDRIVEFLAGS. An unknown path such as "x" still yields an adapter of the
  // right class, but with an empty key, so callers cannot take a non-null result as proof of a
  // usable key.
  const Case cases[] = {
      {"RW=\"snx_storage:SNX_STORDRIVEFLAGS\"", &typeid(ZmCfg_SnxStorage), u"RW_SNX_STORDRIVEFLAGS"},
      {"RW=\"snx_storage:SNX_STORMOUNTFLAGS\"", &typeid(ZmCfg_SnxStorage), u"RW_SNX_STORMOUNTFLAGS"},
      {"RW=\"snx_storage:x\"", &typeid(ZmCfg_SnxStorage), u""},
      {"RW=\"sdmoor_hotkey:SDMOOR_HOTKEY\"", &typeid(ZmCfg_SdmoorHotkey), u"RW_SDMOOR_HOTKEY"},
      {"RW=\"sdmoor_hotkey:x\"", &typeid(ZmCfg_SdmoorHotkey), u""},
      {"RW=\"sdmoor_clipboard:SDMOOR_CLIPBOARD\"", &typeid(ZmCfg_SdmoorClipboard), u"RW_SDMOOR_CLIPBOARD"},
      {"RW=\"sdmoor_clipboard:x\"", &typeid(ZmCfg_SdmoorClipboard), u""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ZmCfg_Item> adapter = CreateFor(c.attributes);
    ASSERT_NE(adapter, nullptr) << c.attributes;
    EXPECT_EQ(typeid(*adapter), *c.type) << c.attributes;
    EXPECT_EQ(adapter->GetKey(), c.key) << c.attributes;
  }
}

TEST_F(Zm5_ConfigFactoryTest, UnknownMissingAndEmptyDefinitionsMakeNoAdapter) {
  // Type words match whole and with their case, so "Property" and "properties" are both unknown.
  // The empty text and ":::" contain no field at all, and the last entry has no RW attribute. Each
  // of them must give null rather than some default adapter.
  for (const char* attributes :
       {"RW=\"Property:x\"", "RW=\"PROPERTY:x\"", "RW=\"properties:x\"", "RW=\"\"", "RW=\":::\"", ""}) {
    EXPECT_EQ(CreateFor(attributes), nullptr) << attributes;
  }
}

TEST_F(Zm5_ConfigFactoryTest, ADefinitionReplacesTheAttributeAndContextAndConversionReachInit) {
  // The element says "reg" while the argument says "task_property", and the argument wins.
  // RW_CONVERT is still taken from the element, so an override replaces the definition alone.
  const std::unique_ptr<ZmCfg_Item> adapter = CreateFor("RW=\"reg\" RW_CONVERT=\"to_friendly_scan_areas\"", u"{TASK}",
                                                        u"task_property:zemro5/***TaskGUID***/Areas");
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->Type(), u"task_property");
  EXPECT_EQ(adapter->Context(), u"{TASK}");
  EXPECT_EQ(adapter->Convert(), u"to_friendly_scan_areas");

  // The factory gets a pointer to the raw value inside this object, so the object has to live at
  // least until Create returns.
  const json::value initial(std::u16string_view(u"start"));
  window_.Load("<html><body><p id=plain></p></body></html>");
  // The paragraph has no RW attribute, so the definition argument is enough by itself to make an
  // adapter. The null context passed here reads back as empty text.
  const std::unique_ptr<ZmCfg_Item> unbound =
      factory_.Create(window_.Find(u"#plain"), &initial.raw(), nullptr, u"property:zemro5/Common/X");
  ASSERT_NE(unbound, nullptr);
  EXPECT_EQ(unbound->Value().get_string(), u"start");
  EXPECT_EQ(unbound->Context(), u"");
}

TEST_F(Zm5_ConfigFactoryTest, CopyBetweenPropertyAdaptersKeepsTheTargetsConversionAndTakesTheCheckBoxFlags) {
  window_.Load(
      "<html><body><input id=box type=checkbox invert_value RW=\"property:zemro5/Common/A\">"
      "<input id=areas type=text RW=\"property:zemro5/Common/A\" RW_CONVERT=\"to_friendly_scan_areas\"></body></html>");
  const std::unique_ptr<ZmCfg_Item> box = factory_.Create(window_.Find(u"#box"), nullptr, nullptr, nullptr);
  const std::unique_ptr<ZmCfg_Item> areas = factory_.Create(window_.Find(u"#areas"), nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(areas, nullptr);
  // The two adapters differ in exactly what is tested: the source is an inverted check box without
  // conversion, the target a text input with one. After the copy the target has the source's two
  // flags and its own conversion.
  areas->Copy(box.get());
  EXPECT_EQ(areas->Convert(), u"to_friendly_scan_areas");
  // The flags belong to ZmCfg_Property, not to the base pointer. A cast to a reference throws on a
  // wrong class, which fails the test instead of yielding null.
  const auto& copied = dynamic_cast<const ZmCfg_Property&>(*areas);
  EXPECT_TRUE(copied.IsCheckbox());
  EXPECT_TRUE(copied.IsInverted());
}

}  // namespace
