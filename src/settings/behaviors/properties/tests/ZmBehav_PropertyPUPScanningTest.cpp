/*
 * Ties one checkbox to the ScanPUP property of several shields, read and written through the core
 * of a test application. Attaching shows the stored setting in the box, a state change writes it
 * back at once, and a store_value command writes it on demand. The tests call these handlers
 * themselves, so attached must follow the SetShield whose value it is to show.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyPUPScanning.h"

#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "PropertyPage.h"
#include "app/object/tests/AppInterfaces.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

using settings::testing::PropertyPage;

class ZmBehav_PropertyPUPScanningTest : public adaptertest::AdapterTest {
 protected:
  void SetShield(const char16_t* shield, int32_t on) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetProviderPropertyInt(
                  shield, u"zemrocfg://***ProviderINI***/Common/ScanPUP", on),
              0u);
  }
  int32_t Shield(const char16_t* shield) const {
    // -1 is neither of the stored values 0 and 1, so a read that leaves it untouched fails the
    // comparison.
    int32_t on = -1;
    apptest::Context(*app_).Core()->GetProviderPropertyInt(shield, u"zemrocfg://***ProviderINI***/Common/ScanPUP", &on);
    return on;
  }
  bool Checked() const { return page_.Find(u"pup").get_state(STATE_CHECKED); }
  BOOL Toggle(bool checked) {
    const UINT state = STATE_CHECKED;
    // The first argument sets bits and the second clears them, so the checked bit goes into
    // exactly one of the two.
    page_.Find(u"pup").set_state(checked ? state : 0, checked ? 0 : state);
    BEHAVIOR_EVENT_PARAMS toggled;
    toggled.cmd = BUTTON_STATE_CHANGED;
    toggled.heTarget = page_.Find(u"pup");
    return pup_.handle_event(page_.Find(u"pup"), toggled);
  }

  PropertyPage page_{"switches.htm"};
  ZmBehav_PropertyPUPScanning pup_{*app_};
};

TEST_F(ZmBehav_PropertyPUPScanningTest, AttachingShowsTheSwitchAndAToggleStoresItAtOnce) {
  struct Case {
    int32_t webShield;
    bool shown;
    bool toggledTo;
  };
  // Each toggle goes to the opposite of the preset, 1 to 0 and 0 to 1, so the value found in
  // WebShield cannot be a leftover of SetShield.
  for (const Case& c : {Case{1, true, false}, Case{0, false, true}}) {
    SetShield(u"WebShield", c.webShield);
    pup_.attached(page_.Find(u"pup"));
    EXPECT_EQ(Checked(), c.shown) << c.webShield;
    Toggle(c.toggledTo);
    EXPECT_EQ(Shield(u"FileSystemShield"), c.toggledTo ? 1 : 0) << "stored without a page save";
    EXPECT_EQ(Shield(u"WebShield"), c.toggledTo ? 1 : 0);
  }
}

TEST_F(ZmBehav_PropertyPUPScanningTest, OnlyACommandWithStoreValueAsItsThirdTokenStoresTheSwitch) {
  struct Case {
    const char16_t* command;
    bool handled;
  };
  // The storing command has to come last: it turns the setting to 0, while the rows before it
  // expect to find 1.
  const Case cases[] = {
      {u"behavior:ZmBehav_PropertyPUPScanning", false},
      {u"behavior:ZmBehav_PropertyPUPScanning:other", false},
      {u"behavior:ZmBehav_PropertyPUPScanning:store_value", true},
  };
  SetShield(u"EmailShield", 1);
  pup_.attached(page_.Find(u"pup"));
  // The box now differs from the stored 1. No event is passed to pup_, so only a command can bring
  // the 0 into the setting.
  page_.Find(u"pup").set_state(0, STATE_CHECKED);
  for (const Case& c : cases) {
    ZmHtm_Command command(c.command);
    EXPECT_EQ(pup_.OnHtmCommand(command), c.handled);
    EXPECT_EQ(Shield(u"EmailShield"), c.handled ? 0 : 1);
  }
}

}  // namespace
