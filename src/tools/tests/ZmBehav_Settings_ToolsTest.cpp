// The tools page of the settings over the simulated engine: the boxes shown from their settings, the switches
// (the switch's own name deciding), the firewall and browser clean-up extras, the one restart request and the
// guest limit.

#include "tools/ZmBehav_Settings_Tools.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/EngineTypes.h"
#include "pages/testing/PageTest.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"

namespace {

constexpr char16_t kShredder[] = u"zemrocfg://zemro5/Shredder/Enabled";
constexpr char16_t kSandbox[] = u"zemrocfg://zemro5/Sandbox/Enabled";
constexpr char16_t kRescueDisk[] = u"zemrocfg://zemro5/RescueDisk/Enabled";
constexpr char16_t kFirewall[] = u"zemrocfg://zemro5/Firewall/Enabled";
constexpr char16_t kBrowserCleanup[] = u"zemrocfg://zemro5/BrowserCleanup/Enabled";
constexpr char16_t kScheduledMode[] = u"zemrocfg://zemro5/BrowserCleanup/ScheduledMode";

// One box of each kind the page has; the last has no setting of its own.
std::string Page(const char* rootAttributes = "") {
  // rootAttributes is pasted into the root's opening tag. The ids do not always match the names:
  // fw_switch is named stop, and unnamed has no name at all. The sandbox button sits one div
  // deeper than the others.
  return std::string("<div id='tools' style='behavior: ZmBehav_Settings_Tools' ") + rootAttributes + ">" +
         "<p id='reboot' hidden>Restart</p>"
         "<div class='box' id='shredder' property='zemrocfg://zemro5/Shredder/Enabled'>"
         "<button class='flat_btn' id='shredder_settings'/><a id='shredder_on' name='start'/>"
         "<a id='shredder_off' name='stop'/></div>"
         "<div class='box' id='sandbox' property='zemrocfg://zemro5/Sandbox/Enabled'>"
         "<div><button class='flat_btn' id='sandbox_settings'/></div><a id='sandbox_on' name='start'/></div>"
         "<div class='box' id='rescue' property='zemrocfg://zemro5/RescueDisk/Enabled'>"
         "<button class='flat_btn' id='rescue_settings'/></div>"
         "<div class='box' id='fw' property='zemrocfg://zemro5/Firewall/Enabled'>"
         "<button class='flat_btn' id='fw_settings'/><a id='fw_switch' name='stop'/><a id='fw_start' name='start'/>"
         "</div>"
         "<div class='box' id='bcu' property='zemrocfg://zemro5/BrowserCleanup/Enabled'>"
         "<a id='bcu_on' name='start'/><a id='bcu_off' name='stop'/></div>"
         "<div class='box' id='plain'><a id='plain_on' name='start'/><a id='unnamed'/></div></div>";
}

class ZmBehav_Settings_ToolsTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  ZmBehav_Settings_ToolsTest() {
    auto behavior = std::make_unique<ZmBehav_Settings_Tools>(app_);
    // Taken before the move, which hands the unique_ptr over; the tests keep calling the behaviour
    // through this pointer.
    tools_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    win32::ClearRecorders();
  }
  ~ZmBehav_Settings_ToolsTest() override {
    // The guest flag is set through a free function, not held by the fixture, so it is put back
    // here to keep a guest test from affecting the next one.
    suite::util::SetGuest(false);
    win32::ClearRecorders();
  }

  // A failed ASSERT leaves only this helper, not the calling test, which runs on with the setting
  // unwritten.
  void Set(const char16_t* url, int32_t value) const { ASSERT_EQ(engine_.Core().SetPropertyInt(url, value), 0u); }
  int32_t Setting(const char16_t* url) const {
    // Starts at -1 so that a read which writes nothing cannot pass for 0 or 1.
    int32_t value = -1;
    engine_.Core().GetPropertyInt(url, &value);
    return value;
  }
  bool Press(const char16_t* command, const char* target) {
    return tools_->OnCommand(command, Find("#tools"), Find(target));
  }
  // True only when the element's state and an empty disabled attribute agree. False can mean that
  // just one of them is missing, which is why a test also checks the attribute for <absent>.
  bool Disabled(const char* button) const {
    return Find(button).get_state(STATE_DISABLED) && Attribute(button, "disabled") == u"";
  }
  // The notice counts as shown once the hidden attribute is gone; an empty hidden still counts as
  // hidden.
  bool NoticeShown() const { return Attribute("#reboot", "hidden") == u"<absent>"; }

  ZmBehav_Settings_Tools* tools_ = nullptr;
};

// Status and button follow different rules: 2 gives status off with a usable button, 0 gives off
// with a disabled one. The settings are stored before Show, so the opening page already reads
// them.
TEST_F(ZmBehav_Settings_ToolsTest, EachBoxShowsItsSettingAndOnlyZeroDisablesItsButton) {
  ConnectEngine(pagetest::kFirewall);
  Set(kShredder, 2);
  Set(kSandbox, 0);
  Set(kFirewall, 1);
  Show(Page());
  EXPECT_EQ(Attribute("#shredder", "status"), u"off") << "anything but 1 is off";
  EXPECT_FALSE(Disabled("#shredder_settings"));
  EXPECT_EQ(Attribute("#shredder_settings", "disabled"), u"<absent>");
  EXPECT_EQ(Attribute("#sandbox", "status"), u"off");
  EXPECT_TRUE(Disabled("#sandbox_settings")) << "the first button inside the box, however deep";
  EXPECT_EQ(Attribute("#rescue", "status"), u"on") << "a setting never written reads as on";
  EXPECT_FALSE(Disabled("#rescue_settings"));
  EXPECT_EQ(Attribute("#fw", "status"), u"on");
  EXPECT_EQ(Attribute("#plain", "status"), u"<absent>") << "a box without a setting is left alone";
  EXPECT_FALSE(NoticeShown());
}

TEST_F(ZmBehav_Settings_ToolsTest, TheInstalledComponentsProtectionShieldsAndFirewallGroupsRefreshThePage) {
  Show(Page());
  for (const AppEvent group : {AppEvent::kStatusChanged, AppEvent::kProtectionChanged, AppEvent::kShieldsChanged,
                               AppEvent::kFirewallChanged}) {
    // Each round goes to 0 and back to 1, so the next group starts from on and has to bring about
    // the change itself.
    Set(kSandbox, 0);
    window_.SendNotification(group, 0);
    EXPECT_EQ(Attribute("#sandbox", "status"), u"off") << EventCode(group);
    EXPECT_TRUE(Disabled("#sandbox_settings")) << EventCode(group);
    Set(kSandbox, 1);
    window_.SendNotification(group, 0);
    EXPECT_EQ(Attribute("#sandbox", "status"), u"on") << EventCode(group);
    EXPECT_FALSE(Disabled("#sandbox_settings")) << EventCode(group);
  }
  // The box still shows on from the last round; the setting is now 0, so a refresh would turn it
  // off.
  Set(kSandbox, 0);
  window_.SendNotification(AppEvent::kScanProgress, 0);
  EXPECT_EQ(Attribute("#sandbox", "status"), u"on") << "not subscribed to other groups";
}

TEST_F(ZmBehav_Settings_ToolsTest, TheSwitchsOwnNameDecidesNotTheCommandWord) {
  ConnectEngine(pagetest::kFirewall);
  Show(Page());
  // Cleared after Show, so the counts below cover the presses alone.
  engine_.ClearJournal();
  // The word ends in on, but fw_switch is named stop, so the firewall goes off; the later press
  // pairs an off word with a start switch and turns it on.
  EXPECT_TRUE(Press(u"tools_fw_on", "#fw_switch"));
  EXPECT_EQ(Attribute("#fw", "status"), u"off");
  EXPECT_EQ(Setting(kFirewall), 0);
  EXPECT_EQ(CallCount("Firewall::Disable"), 1u);
  EXPECT_NE(engine_.Journal().find("Firewall::Disable(1) -> 0"), std::string::npos);
  EXPECT_EQ(CallCount("Firewall::Enable"), 0u);
  EXPECT_TRUE(Press(u"activepro_firewall_off", "#fw_start"));
  EXPECT_EQ(Attribute("#fw", "status"), u"on");
  EXPECT_EQ(Setting(kFirewall), 1);
  EXPECT_NE(engine_.Journal().find("Firewall::Enable(1) -> 0"), std::string::npos);
  // A plain stop or start overrides the name: both presses hit the same switch, named stop, yet
  // the second writes 1.
  EXPECT_TRUE(Press(u"stop", "#shredder_off"));
  EXPECT_EQ(Setting(kShredder), 0);
  EXPECT_TRUE(Press(u"start", "#shredder_off")) << "a plain word is what it says";
  EXPECT_EQ(Setting(kShredder), 1);
}

TEST_F(ZmBehav_Settings_ToolsTest, WordsThatAreNoSwitchOrSwitchesWithoutANameAreNotHandled) {
  Show(Page());
  engine_.ClearJournal();
  // Here the word is known but the element has no name to give the direction; in the next press
  // the name is there but the word is unknown.
  EXPECT_FALSE(Press(u"tools_shredder_on", "#unnamed"));
  EXPECT_FALSE(Press(u"tools_unknown_on", "#shredder_on"));
  EXPECT_FALSE(Press(u"settings", "#shredder_settings"));
  // Being handled and having an effect are separate: the press returns true, yet no setting is
  // written and no restart asked for.
  EXPECT_TRUE(Press(u"start", "#plain_on")) << "handled, though its box names no setting";
  EXPECT_EQ(CallCount("SetPropertyInt"), 0u);
  EXPECT_EQ(CallCount("RequestReboot"), 0u);
  EXPECT_FALSE(NoticeShown());
}

TEST_F(ZmBehav_Settings_ToolsTest, SwitchingTheBrowserCleanUpAlsoSetsItsScheduledMode) {
  Show(Page());
  EXPECT_TRUE(Press(u"tools_brwcleanup_on", "#bcu_on"));
  EXPECT_EQ(Setting(kBrowserCleanup), 1);
  EXPECT_EQ(Setting(kScheduledMode), 1);
  EXPECT_TRUE(Press(u"tools_brwcleanup_off", "#bcu_off"));
  EXPECT_EQ(Setting(kBrowserCleanup), 0);
  EXPECT_EQ(Setting(kScheduledMode), 0);
  // ScheduledMode stands at 0 from the press before, so a write of 1 by the shredder switch would
  // show.
  EXPECT_TRUE(Press(u"tools_shredder_on", "#shredder_on"));
  EXPECT_EQ(Setting(kScheduledMode), 0) << "only the browser clean-up's own switch";
}

TEST_F(ZmBehav_Settings_ToolsTest, TheFirstSwitchAsksForTheRestartOnceAndEveryLaterRefreshKeepsTheNotice) {
  Show(Page());
  engine_.ClearJournal();
  EXPECT_TRUE(Press(u"tools_shredder_off", "#shredder_off"));
  EXPECT_TRUE(NoticeShown());
  EXPECT_TRUE(Press(u"tools_sandbox_on", "#sandbox_on"));
  EXPECT_EQ(CallCount("RequestReboot"), 1u);
  // A page opened again starts with the notice hidden; the behaviour remembers the request.
  Show(Page());
  EXPECT_TRUE(NoticeShown());
  // Hides the notice by hand, so that only the refresh after the event can bring it back.
  Find("#reboot").set_attribute("hidden", u"");
  window_.SendNotification(AppEvent::kFirewallChanged, 0);
  EXPECT_TRUE(NoticeShown());
  EXPECT_TRUE(Press(u"tools_shredder_on", "#shredder_on"));
  // Still one request after three presses, a reopened page and an event.
  EXPECT_EQ(CallCount("RequestReboot"), 1u);
}

// The attribute holds back both the request and the notice, on presses and on a later refresh,
// while the setting is written as usual.
TEST_F(ZmBehav_Settings_ToolsTest, ARootThatSaysSoNeverAsksForTheRestart) {
  Show(Page("dont_request_reboot='1'"));
  engine_.ClearJournal();
  EXPECT_TRUE(Press(u"tools_shredder_off", "#shredder_off"));
  EXPECT_TRUE(Press(u"tools_shredder_on", "#shredder_on"));
  EXPECT_EQ(Setting(kShredder), 1);
  EXPECT_EQ(CallCount("RequestReboot"), 0u);
  EXPECT_FALSE(NoticeShown());
  window_.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_FALSE(NoticeShown());
}

TEST_F(ZmBehav_Settings_ToolsTest, AGuestTheLimitRefusesChangesNothing) {
  Show(Page());
  engine_.ClearJournal();
  suite::util::SetGuest(true);
  // Both the prefixed and the plain word are refused, so the guest check comes before either form
  // takes effect.
  EXPECT_FALSE(Press(u"tools_shredder_off", "#shredder_off"));
  EXPECT_FALSE(Press(u"stop", "#shredder_off"));
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 2u) << "the limit shows its refusal each time";
  EXPECT_EQ(Attribute("#shredder", "status"), u"on");
  EXPECT_EQ(CallCount("SetPropertyInt"), 0u);
  EXPECT_EQ(CallCount("RequestReboot"), 0u);
  EXPECT_FALSE(NoticeShown());
  // The guest flag stays set; turning this limit off is enough to let the press through. Set uses
  // SetPropertyInt as well, so it stands after the zero count.
  Set(u"zemrocfg://zemro5/Common/LimitAccessForGuestAccount", 0);
  EXPECT_TRUE(Press(u"tools_shredder_off", "#shredder_off")) << "guests unlimited";
  EXPECT_EQ(Setting(kShredder), 0);
}

// ConnectEngine is not called here, so the journal must stay free of Firewall:: calls; the
// setting, the status and the restart request do not depend on that interface.
TEST_F(ZmBehav_Settings_ToolsTest, WithoutTheFirewallInterfaceTheSettingIsStillWrittenAndTheNoticeShown) {
  Show(Page());
  engine_.ClearJournal();
  EXPECT_TRUE(Press(u"tools_fw_off", "#fw_switch"));
  EXPECT_EQ(Setting(kFirewall), 0);
  EXPECT_EQ(Attribute("#fw", "status"), u"off");
  EXPECT_EQ(engine_.Journal().find("Firewall::"), std::string::npos);
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(CallCount("RequestReboot"), 1u);
}

}  // namespace
