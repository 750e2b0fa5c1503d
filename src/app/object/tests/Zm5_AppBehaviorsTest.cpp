/*
 * Checks how the application finds page behaviours by name, before and after InitBehaviors
 * registers them. One table of names drives two tests: beforehand none of them may be found, and
 * afterwards each must lead to an object that bears that name. The later tests compare event
 * subscription masks and ask the entry ZmBehav_Factory for objects made for a single element,
 * which picks the kind through its behavior_instance attribute. Apart from the first test,
 * InitBehaviors has to run before FindBehavior, because the names in the table are unknown until
 * then.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/tests/Zm5_AppFixture.h"
#include "behaviors/ZmBehav.h"
#include "behaviors/ZmBehav_V_Grid.h"
#include "hlengine/DomElement.h"

namespace {

using htmlayout::dom::element;

// Every behaviour the pages name, in the order the application registers them.
constexpr const char* kBehaviorNames[] = {
    "ZmBehav_PageScan",
    "ZmBehav_SmartScan",
    "ZmBehav_ExplorerScans",
    "ZmBehav_V_Grid",
    "path",
    "ZmBehav_Flash",
    "ZmBehav_Grid",
    "ZmBehav_PageFwConnections",
    "ZmBehav_RealTimeTraficChart",
    "ZmBehav_FW_Slider",
    "ZmBehav_PropertySlider",
    "ZmBehav_PropertyControl",
    "ZmBehav_PropertyCheckboxGroup",
    "ZmBehav_PropertyList",
    "ZmBehav_PropertyListTree",
    "ZmBehav_PropertyListExclud",
    "ZmBehav_PropertyListAlerts",
    "ZmBehav_PropertyListSSL",
    "ZmBehav_PropertyListFWAddresses",
    "ZmBehav_PropertyListFWPacketRules",
    "ZmBehav_PropertyListSandmoor",
    "ZmBehav_PropertyScheduler",
    "ZmBehav_PropertySSaver",
    "ZmBehav_PropertySnxBorder",
    "ZmBehav_PropertySnxCopyLimit",
    "ZmBehav_PropertyVirusAction",
    "ZmBehav_SettingsLanguages",
    "ZmBehav_PageProvider",
    "ZmBehav_FwSwitch",
    "ZmBehav_PageShields",
    "ZmBehav_PageStatistics",
    "ZmBehav_PageUpdate",
    "ZmBehav_PageSandbox",
    "ZmBehav_PageSnxCheckReboot",
    "ZmBehav_FW_IPAddress",
    "ZmBehav_TaskBar",
    "popup",
    "dropdown",
    "ZmBehav_Factory",
    "ZmBehav_PageScanLog",
    "ZmBehav_PageFwUtilities",
    "ZmBehav_PropertyProxySettings",
    "ZmBehav_FW_ListApp",
    "ZmBehav_FW_ColumnResizer",
    "ZmBehav_FW_Log",
    "hyperlink",
    "ZmBehav_Version",
    "ZmBehav_Password",
    "Zm_Button",
    "form_ex",
    "ZmBehav_Validation",
    "ZmBehav_ComboboxEx",
    "ZmBehav_GA",
    "ZmBehav_VirusFound",
    "ZmBehav_AutoSnxMalware",
    "ZmBehav_SnxTaskBar",
    "ZmBehav_SnxScan",
    "ZmBehav_ScanProgress",
    "ZmBehav_Clock",
    "ZmBehav_SMDesktopIcon",
    "ZmBehav_SM_Desktop",
    "ZmBehav_SsaverScanPopup",
    "ZmBehav_RCResponse",
    "ZmBehav_RemoteAssistance",
    "ZmBehav_PopupDataExchange",
    "ZmBehav_PageCloudServices",
    "hover-popup",
    "ZmBehav_GlobalExclusions",
    "ZmBehav_PageHome",
    "ZmBehav_Shredder",
    "ZmBehav_PagePatchMgmt",
    "ZmBehav_PageSecurity",
    "shell-icon",
    "ZmBehav_Tunnelix",
    "ZmBehav_RemoteContent",
    "ZmBehav_WordWrap",
    "ZmBehav_PopupHideForSSID",
    "ZmBehav_RescueDisc",
    "ZmBehav_Accordion",
    "ZmBehav_FW_Cleanup",
    "ZmBehav_FW_BlockedAppList",
    "ZmBehav_TwinkleLed",
    "ZmBehav_TrafficLed",
    "ZmBehav_Shields",
    "ZmBehav_Settings_Tools",
    "ZmBehav_PageHeader",
    "ZmBehav_PageMarket",
    "ZmBehav_PageAccount",
    "ZmBehav_PropertyListFileExclusions",
    "ZmBehav_SpecialScanList",
    "ZmBehav_RoundProgress",
    "ZmBehav_Skipfast",
    "ZmBehav_HomeNetworkSecurity",
    "SmartScanResultsViruses",
    "BrowserCleanupFrame",
    "SmartScanResultsUpdater",
    "ZmBehav_PropertyPUPScanning",
    "ZmBehav_ProgressAnim",
};

class Zm5_AppBehaviorsTest : public apptest::Zm5_AppFixture {};

// InitBehaviors is deliberately not called here. The lookup of "accesskeys" proves that
// FindBehavior itself works at this point, so the null answers above it mean "not registered" and
// not "lookup unavailable".
TEST_F(Zm5_AppBehaviorsTest, BeforeRegistrationOnlyTheBuiltInBehavioursAreFound) {
  for (const char* name : kBehaviorNames) {
    EXPECT_EQ(app_->FindBehavior(name), nullptr) << name;
  }
  EXPECT_NE(app_->FindBehavior("accesskeys"), nullptr);
}

TEST_F(Zm5_AppBehaviorsTest, AfterRegistrationEachNameFindsABehaviourOfThatName) {
  // The count is written out here and again after the loop, so adding or dropping a behaviour
  // means changing the table and both numbers together.
  ASSERT_EQ(std::size(kBehaviorNames), 98u);
  app_->InitBehaviors();
  // Holds object addresses, so a repeat is counted once. As each object must also bear the name it
  // was found by, a name listed twice in the table would show up as 97 here.
  std::set<const htmlui::GlobalBehavior*> found;
  for (const char* name : kBehaviorNames) {
    const htmlui::GlobalBehavior* behavior = app_->FindBehavior(name);
    // Stops the test on a missing behaviour, because the next line calls through the pointer.
    ASSERT_NE(behavior, nullptr) << name;
    EXPECT_STREQ(behavior->Name(), name);
    found.insert(behavior);
  }
  EXPECT_EQ(found.size(), 98u) << "one object per name";
  EXPECT_NE(app_->FindBehavior("accesskeys"), nullptr) << "the built-in ones stay behind the new ones";
  EXPECT_EQ(app_->FindBehavior("ZmBehav_BrowserCleanup"), nullptr) << "added by start-up when installed";
}

TEST_F(Zm5_AppBehaviorsTest, BehavioursTakeTheSubscriptionsPagesRelyOn) {
  app_->InitBehaviors();
  // The masks are compared whole, so a bit too many fails just like a bit too few: 0x307 demands
  // 0x100, 0x200 and the three lowest bits, and nothing else.
  const struct {
    const char* name;
    UINT mask;
  } rows[] = {
      {"ZmBehav_PropertyList", 0x307},    {"ZmBehav_PropertyListTree", 0x307}, {"ZmBehav_PropertyListSandmoor", 0x307},
      {"ZmBehav_PageScanLog", 0x12F},     {"ZmBehav_PageSandbox", 0x100},      {"ZmBehav_PropertyCheckboxGroup", 0x200},
      {"ZmBehav_PageFwUtilities", 0x102}, {"ZmBehav_FW_Log", 0x106},           {"ZmBehav_FW_Slider", 0x301},
      {"ZmBehav_FW_IPAddress", 0x105},    {"ZmBehav_FW_ColumnResizer", 0x20},  {"ZmBehav_FW_ListApp", 0x107},
      {"ZmBehav_Factory", 0x100},         {"ZmBehav_PageScan", 0x300},         {"path", 0x40},
      {"ZmBehav_RemoteContent", 0x110},   {"ZmBehav_PageMarket", 0x110},       {"ZmBehav_RCResponse", 0x100},
      {"ZmBehav_SMDesktopIcon", 0x41},    {"ZmBehav_SM_Desktop", 0x101}};
  for (const auto& row : rows) {
    // The lookup returns the GlobalBehavior side of the object, while the mask sits in its
    // event_handler side, hence the cast. A null result covers both an unknown name and an object
    // that handles no events, and the assertion stops the test for either.
    const auto* handler = dynamic_cast<const htmlayout::event_handler*>(app_->FindBehavior(row.name));
    ASSERT_NE(handler, nullptr) << row.name;
    EXPECT_EQ(handler->subscribed_to, row.mask) << row.name;
  }
}

TEST_F(Zm5_AppBehaviorsTest, TheFactoryGivesEachElementItsOwnGridByTheExactName) {
  app_->InitBehaviors();
  // The object registered under the grid's own name, kept to show that the factory does not hand
  // this one out.
  const htmlui::GlobalBehavior* shared = app_->FindBehavior("ZmBehav_V_Grid");
  element first = element::create("div");
  element second = element::create("div");
  // The attribute has to be set before the lookup, since the factory takes the wanted name from
  // the element it is given.
  first.set_attribute("behavior_instance", u"ZmBehav_V_Grid");
  second.set_attribute("behavior_instance", u"ZmBehav_V_Grid");
  // The name asked for is the factory's, yet the object that comes back is a grid.
  auto* firstGrid = dynamic_cast<ZmBehav_V_Grid*>(app_->FindBehavior("ZmBehav_Factory", first));
  auto* secondGrid = dynamic_cast<ZmBehav_V_Grid*>(app_->FindBehavior("ZmBehav_Factory", second));
  ASSERT_NE(firstGrid, nullptr);
  ASSERT_NE(secondGrid, nullptr);
  EXPECT_NE(firstGrid, shared);
  EXPECT_NE(firstGrid, secondGrid);
  EXPECT_STREQ(firstGrid->Name(), "ZmBehav_V_Grid");
  // Each goes with its element.
  firstGrid->detached(first);
  secondGrid->detached(second);

  // The name differs from the registered one in case alone, so a null answer shows that the
  // factory compares case.
  element lower = element::create("div");
  lower.set_attribute("behavior_instance", u"zmbehav_v_grid");
  EXPECT_EQ(app_->FindBehavior("ZmBehav_Factory", lower), nullptr);
  // An element without the attribute gets null as well, not some default behaviour.
  element bare = element::create("div");
  EXPECT_EQ(app_->FindBehavior("ZmBehav_Factory", bare), nullptr);
}

// ZmBehav_ScanResults does not appear in the table of registered names; this test obtains it
// through the factory.
TEST_F(Zm5_AppBehaviorsTest, TheFactoryMakesScanResultsPerElement) {
  app_->InitBehaviors();
  element results = element::create("div");
  results.set_attribute("behavior_instance", u"ZmBehav_ScanResults");
  // The cast goes to the common base ZmBehav, so it does not prove the kind; the name check below
  // does that.
  auto* made = dynamic_cast<ZmBehav*>(app_->FindBehavior("ZmBehav_Factory", results));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->Name(), "ZmBehav_ScanResults");
  // Ends the object's tie to its element, as for the grids above; the pointer is not used
  // afterwards.
  made->detached(results);
}

}  // namespace
