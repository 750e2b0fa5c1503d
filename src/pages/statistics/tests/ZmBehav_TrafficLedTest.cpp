/*
 * Tests the traffic LEDs together with the twinkling LEDs they light, on pages over the simulated
 * engine and a manual clock. A statistics event makes each traffic element read its provider's
 * figures; the firewall's element then blinks the status LED, while a shield's element fills the
 * counter and last-object texts. The blink shows in the my_val attribute and ends by a timer,
 * whereas the traffic attribute lasts as long as traffic flows, so tests check the two apart. When
 * a provider's figures cannot be read, an error text takes the place of the element's parent
 * content.
 */
#include "pages/statistics/ZmBehav_TrafficLed.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "StatisticsTesting.h"
#include "hlengine/ElementApi.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "pages/LoadResString.h"
#include "pages/statistics/StatisticsChangeWatcher.h"
#include "pages/statistics/ZmBehav_TwinkleLed.h"
#include "win32/testing/MessagePump.h"

namespace statistics::testing {
namespace {

// Each traffic element sits in a box of its own, because an error replaces the content of the
// parent and would otherwise wipe out its neighbours. The last two texts start with old values, so
// a test can tell whether they were overwritten or left alone.
constexpr char kLeds[] =
    "<style>.led { behavior: ZmBehav_TwinkleLed } .traffic { behavior: ZmBehav_TrafficLed }</style>"
    "<div id='fwbox'><span id='fwled' class='traffic' zm_provider='Firewall'/></div>"
    "<span id='status_fw_ico' class='led' my_val='off'/>"
    "<span id='other_led' class='led'/>"
    "<div id='webbox'><span id='webled' class='traffic' zm_provider='WebShield'/></div>"
    "<p><span id='count'>-</span></p>"
    "<p id='scanned_parent'><span id='last_scanned'>old scan</span></p>"
    "<p id='infected_parent'><span id='last_infected'>old threat</span></p>";

class ZmBehav_TrafficLedTest : public StatisticsTest {
 protected:
  // Both behaviours are linked before any page is shown. The pointer to the twinkling one is taken
  // before the move, so that tests can blink an LED directly.
  ZmBehav_TrafficLedTest() {
    auto twinkle = std::make_unique<ZmBehav_TwinkleLed>();
    twinkle_ = twinkle.get();
    app_.LinkGlobalBehavior(std::move(twinkle));
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_TrafficLed>(app_));
    SetProviderState("WebShield", 3);
  }
  void Notify(AppEvent event) { window_.SendNotification(event, 0); }
  // Moves the manual clock and then dispatches pending messages, so that timers now due have run
  // before the next check.
  void Elapse(uint64_t milliseconds) {
    clock_.Advance(milliseconds);
    win32::testing::DispatchPending();
  }
  // Builds the text an error box shows: string 186 followed by the suite's text for the code.
  std::u16string ErrorText(DWORD code) {
    std::u16string text;
    LoadResString(text, 186);
    return text + GetErrorText(app_.Util(), code);
  }

  ZmBehav_TwinkleLed* twinkle_ = nullptr;
};

TEST_F(ZmBehav_TrafficLedTest, ALedIsOnFor180Milliseconds) {
  Show(kLeds);
  twinkle_->OnChannelNotify(Find("#other_led"), AppEvent::kTrafficBlink);
  EXPECT_EQ(Attribute("#other_led", "my_val"), u"on");
  Elapse(179);
  EXPECT_EQ(Attribute("#other_led", "my_val"), u"on");
  Elapse(1);
  EXPECT_EQ(Attribute("#other_led", "my_val"), u"off") << "event 10040 switched it off";
}

// The status LED lights at 0 ms and is due off at 180. The other LED lights at 100 and is due off
// at 280. The repeated blink at 100 must not move the first deadline to 280, so the checks fall at
// 180 and 280.
TEST_F(ZmBehav_TrafficLedTest, ABlinkWhileLitChangesNothingAndLedsBlinkOnTheirOwn) {
  Show(kLeds);
  twinkle_->Blink(Find("#fwled"), "status_fw_ico");
  Elapse(100);
  twinkle_->Blink(Find("#fwled"), "other_led");
  twinkle_->Blink(Find("#fwled"), "status_fw_ico");
  EXPECT_EQ(Attribute("#status_fw_ico", "my_val"), u"on") << "the second blink did not switch it off";
  Elapse(80);
  EXPECT_EQ(Attribute("#status_fw_ico", "my_val"), u"off") << "the first blink's timer was kept";
  EXPECT_EQ(Attribute("#other_led", "my_val"), u"on") << "the other LED keeps its own time";
  Elapse(100);
  EXPECT_EQ(Attribute("#other_led", "my_val"), u"off");
  twinkle_->Blink(Find("#fwled"), "status_fw_ico");
  EXPECT_EQ(Attribute("#status_fw_ico", "my_val"), u"on") << "after the off switch it lights again";
}

struct FirewallCase {
  const char* sample;
  const char16_t* expected;
  bool flowing;
};

TEST_F(ZmBehav_TrafficLedTest, FirewallTrafficBlinksTheFirewallLed) {
  // The last sample stops after its first figure, and that figure alone still counts as traffic.
  const FirewallCase cases[] = {
      {"Firewall;1;0;0;0;0;0;0", u"off", false},
      {"Firewall;1;0;0;0;0;0;1", u"on", true},
      {"Firewall;1;5", u"on", true},
  };
  for (const FirewallCase& test : cases) {
    Show(
        "<style>.led { behavior: ZmBehav_TwinkleLed } .traffic { behavior: ZmBehav_TrafficLed }</style>"
        "<div><span id='fwled' class='traffic' zm_provider='Firewall'/></div>"
        "<span id='status_fw_ico' class='led' my_val='off'/><span id='count'>-</span>");
    // Written after the page is shown, so the LED learns of this sample from the event below.
    WriteSamples(std::string(test.sample) + "\n");
    Notify(AppEvent::kStatisticsChanged);
    EXPECT_EQ(Attribute("#status_fw_ico", "my_val"), test.expected) << test.sample;
    EXPECT_EQ(Find("#status_fw_ico").get_attribute("traffic") != nullptr, test.flowing) << test.sample;
    EXPECT_EQ(Text("#count"), u"-") << "the firewall fills no counters";
    Elapse(180);
    EXPECT_EQ(Find("#status_fw_ico").get_attribute("traffic") != nullptr, test.flowing)
        << test.sample << ": the LED rests lit between blinks while traffic flows";
  }
}

// The page shows the flow as it opens, before any change arrives, and without a blink.
TEST_F(ZmBehav_TrafficLedTest, TheFirewallLedRestsLitOnlyWhileTrafficFlows) {
  WriteSamples("Firewall;1;0;0;7;0;0;0\n");
  Show(kLeds);
  EXPECT_NE(Find("#status_fw_ico").get_attribute("traffic"), nullptr);
  EXPECT_EQ(Attribute("#status_fw_ico", "my_val"), u"off");
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_NE(Find("#status_fw_ico").get_attribute("traffic"), nullptr);
  // Lets the blink from the event above run out, so that the final off also shows that the empty
  // sample started no new blink.
  Elapse(180);
  WriteSamples("Firewall;1;0;0;0;0;0;0\n");
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(Find("#status_fw_ico").get_attribute("traffic"), nullptr);
  EXPECT_EQ(Attribute("#status_fw_ico", "my_val"), u"off");
}

TEST_F(ZmBehav_TrafficLedTest, AShieldFillsItsCountersAndLastObjects) {
  // No last scanned object is stored at first, so its parent is disabled and its old text kept
  // until an entry appears further down.
  SetStoreEntry("enginesim/ProviderActivity", "WebShield.FirstCounter", u"12");
  SetStoreEntry("enginesim/ProviderActivity", "WebShield.SecondCounter", u"3");
  SetStoreEntry("enginesim/ProviderActivity", "WebShield.LastInfected", u"http://bad.example/");
  Show(kLeds);
  // Clears what opening the page logged, so the count covers this one event.
  engine_.ClearJournal();
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(CallCount("GetWebShieldStatistics"), 1u);
  EXPECT_EQ(Text("#count"), u"12 / 3");
  EXPECT_TRUE(Find("#scanned_parent").get_state(STATE_DISABLED)) << "no last scanned object";
  EXPECT_EQ(Text("#last_scanned"), u"old scan") << "the text stays";
  EXPECT_FALSE(Find("#infected_parent").get_state(STATE_DISABLED));
  EXPECT_EQ(Text("#last_infected"), u"http://bad.example/");
  SetStoreEntry("enginesim/ProviderActivity", "WebShield.LastScanned", u"C:\\a.txt");
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_FALSE(Find("#scanned_parent").get_state(STATE_DISABLED));
  EXPECT_EQ(Text("#last_scanned"), u"C:\\a.txt");
}

TEST_F(ZmBehav_TrafficLedTest, AProviderOutsideTheTableMakesNoCallButFillsTheCount) {
  // Only the first counter is stored; the missing second one shows as 0, giving 4 / 0.
  SetStoreEntry("enginesim/ProviderActivity", "OddShield.FirstCounter", u"4");
  SetProviderState("OddShield", 3);
  Show(
      "<style>.traffic { behavior: ZmBehav_TrafficLed }</style>"
      "<div id='box'><span id='odd' class='traffic' zm_provider='OddShield'/></div><span id='count'>-</span>");
  engine_.ClearJournal();
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(engine_.Journal().find("Statistics("), std::string::npos) << engine_.Journal();
  EXPECT_NE(Find("#odd").is_valid(), false) << "no error replaced the LED";
  EXPECT_EQ(Text("#count"), u"4 / 0");
}

// The error replaces the whole content of the box, so the LED element itself is gone afterwards.
TEST_F(ZmBehav_TrafficLedTest, AFailingCallShowsTheErrorInTheParent) {
  Show(kLeds);
  InjectFailure("GetWebShieldStatistics", 5);
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(Text("#webbox"), ErrorText(5));
  EXPECT_FALSE(Find("#webled").is_valid());
}

TEST_F(ZmBehav_TrafficLedTest, WithoutTheLogCode6IsShown) {
  Show(kLeds);
  // Taken away after the page is open, so the elements meet the missing log on the next event.
  // Both providers need it, so both boxes show the error.
  app_.log = nullptr;
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(Text("#fwbox"), ErrorText(ZmBehav_TrafficLed::kNoLogError));
  EXPECT_EQ(Text("#webbox"), ErrorText(ZmBehav_TrafficLed::kNoLogError));
}

TEST_F(ZmBehav_TrafficLedTest, AnEngineChangeReachesTheLedsThroughTheOneWatcher) {
  Show(kLeds);
  EXPECT_TRUE(StatisticsChangeWatcher::IsRunning());
  // The blink has to come from the engine's own message here, not from a notification sent by the
  // test. The sample leads to a WM_APP message at the owner window, and dispatching it reaches the
  // LEDs.
  AddSample("Firewall;1;0;0;7;0;0;0");
  MSG message;
  ASSERT_GT(GetMessageW(&message, owner_, WM_APP, WM_APP), 0);
  EXPECT_EQ(message.wParam, 3u);
  DispatchMessageW(&message);
  EXPECT_EQ(Attribute("#status_fw_ico", "my_val"), u"on");
  // Dropping the class takes the style rule away and detaches the behaviour. The watcher runs
  // until the last traffic element has detached.
  HTMLayoutSetAttributeByName(Find("#fwled"), "class", u"");
  EXPECT_TRUE(StatisticsChangeWatcher::IsRunning()) << "the web shield's LED still uses it";
  HTMLayoutSetAttributeByName(Find("#webled"), "class", u"");
  EXPECT_FALSE(StatisticsChangeWatcher::IsRunning()) << "the last detach ended it";
}

}  // namespace
}  // namespace statistics::testing
