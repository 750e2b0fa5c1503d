/*
 * Shows small HTML pages holding traffic charts over the simulated engine and reads back the
 * lines, legend and message each chart keeps. A test sets provider state and samples first, then
 * shows the page, which attaches the behaviour and fills the chart. After that it sends an event
 * to the window or lets an engine change arrive, and checks what was added. Where it matters that
 * no engine call was made, the test clears the engine's journal and looks through what was logged
 * since.
 */
#include "pages/statistics/ZmBehav_RealTimeTraficChart.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "StatisticsTesting.h"
#include "behaviors/pushchart/CKdwPushChart.h"
#include "hlengine/ElementApi.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "pages/LoadResString.h"
#include "pages/statistics/StatisticsChangeWatcher.h"
#include "win32/testing/MessagePump.h"

namespace statistics::testing {
namespace {

// The two label spans supply the line names, and only the first carries an IDS, so a language
// change can rename one and not the other. Text in extra lands inside the chart's own tag, as the
// bare no_legend attribute does.
std::string ChartPage(const char* provider, const char* extra = "") {
  return std::string(
             "<style>.chart { behavior: ZmBehav_RealTimeTraficChart }</style>"
             "<span id='line1_desc' IDS='2149'>Scanned</span><span id='line2_desc'>Found</span>"
             "<div id='box'><div id='chart' class='chart' p='1' zm_provider='") +
         provider + "' " + extra + "></div></div><span id='count'>-</span>";
}

class ZmBehav_RealTimeTraficChartTest : public StatisticsTest {
 protected:
  // The raw pointer is taken before the move, since the application holds the behaviour
  // afterwards. Linking has to come before a page is shown, because elements get their behaviours
  // then.
  ZmBehav_RealTimeTraficChartTest() {
    auto chart = std::make_unique<ZmBehav_RealTimeTraficChart>(app_);
    behavior_ = chart.get();
    app_.LinkGlobalBehavior(std::move(chart));
    SetProviderState("WebShield", 3);
  }
  CKdwPushChart* Chart(const char* selector = "#chart") const { return behavior_->ChartOf(Find(selector)); }
  static std::u16string String(UINT id) {
    std::u16string text;
    LoadResString(text, id);
    return text;
  }
  void Notify(AppEvent event) { window_.SendNotification(event, 0); }

  ZmBehav_RealTimeTraficChart* behavior_ = nullptr;
};

// Index 0 of each array is for the first line and index 1 for the second.
struct StyleCase {
  const char* provider;
  COLORREF colours[2];
  int widths[2];
  bool fills[2];
  uint16_t step;
};

TEST_F(ZmBehav_RealTimeTraficChartTest, LinesColoursAndStepsFollowTheProvider) {
  const StyleCase cases[] = {
      {"Firewall", {0x00FF66, 0xFF6600}, {1, 2}, {true, false}, 5},
      {"WebShield", {0xFFC042, 0x0000E0}, {1, 3}, {true, false}, 6},
  };
  for (const StyleCase& test : cases) {
    // Showing a page replaces the one before it, so the chart is looked up again for each case.
    Show(ChartPage(test.provider));
    CKdwPushChart* chart = Chart();
    ASSERT_NE(chart, nullptr) << test.provider;
    ASSERT_EQ(chart->lines.size(), 2u);
    for (size_t line = 0; line < 2; ++line) {
      EXPECT_EQ(chart->lines[line]->colour, test.colours[line]) << test.provider << line;
      EXPECT_EQ(chart->lines[line]->width, test.widths[line]) << test.provider << line;
      EXPECT_EQ(chart->lines[line]->fill, test.fills[line]) << test.provider << line;
    }
    EXPECT_EQ(chart->lines[0]->name, u"Scanned");
    EXPECT_EQ(chart->lines[1]->name, u"Found");
    EXPECT_EQ(chart->step, test.step);
    EXPECT_EQ(chart->visiblePoints, -1);
    EXPECT_TRUE(chart->legend);
  }
  Show(ChartPage("WebShield", "no_legend"));
  ASSERT_NE(Chart(), nullptr);
  EXPECT_FALSE(Chart()->legend);
}

TEST_F(ZmBehav_RealTimeTraficChartTest, FiveHundredSamplesOnAttachThenOnePerChange) {
  WriteSamples("WebShield;1;4;1\nWebShield;2;4294967295;2\n");
  Show(ChartPage("WebShield"));
  ASSERT_NE(Chart(), nullptr);
  ASSERT_EQ(Chart()->lines[0]->values.size(), 500u);
  EXPECT_EQ(Chart()->lines[0]->values[498], 4);
  EXPECT_EQ(Chart()->lines[0]->values[499], 1) << "0xFFFFFFFF adds 1";
  EXPECT_EQ(Chart()->lines[1]->values[499], 2);
  AddSample("WebShield;3;9;0");
  Notify(AppEvent::kStatisticsChanged);
  ASSERT_EQ(Chart()->lines[0]->values.size(), 501u);
  EXPECT_EQ(Chart()->lines[0]->values[500], 9);
}

TEST_F(ZmBehav_RealTimeTraficChartTest, FirewallSumsWrapAt32Bits) {
  WriteSamples("Firewall;1;4294967295;2;4294967296;1;1;1\n");
  Show(ChartPage("Firewall"));
  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(Chart()->lines[0]->values.back(), 1) << "0xFFFFFFFF + 2 + 0 wraps to 1";
  EXPECT_EQ(Chart()->lines[1]->values.back(), 3);
  EXPECT_EQ(Text("#count"), u"-") << "the firewall fills no counters";
}

TEST_F(ZmBehav_RealTimeTraficChartTest, FirewallOffShowsNoDataAndFillsNothing) {
  // The firewall goes off before the page is shown, because the chart takes its first samples as
  // it attaches.
  SetFirewallEnabled(false);
  Show(ChartPage("Firewall"));
  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(Chart()->message, String(ZmBehav_RealTimeTraficChart::kNoDataString));
  EXPECT_FALSE(Chart()->showLines);
  EXPECT_TRUE(Chart()->lines[0]->values.empty());
}

TEST_F(ZmBehav_RealTimeTraficChartTest, AFailingCallReplacesTheChartForGood) {
  Show(ChartPage("WebShield"));
  ASSERT_NE(Chart(), nullptr);
  // The handle is kept now because the chart can no longer be asked for it after the failure, and
  // its window has to be gone too.
  const HWND chartWindow = Chart()->GetSafeHwnd();
  InjectFailure("GetWebShieldStatistics", 5);
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(Chart(), nullptr);
  EXPECT_FALSE(IsWindow(chartWindow));
  EXPECT_EQ(Text("#box"), String(186) + GetErrorText(app_.Util(), 5));
  engine_.ClearJournal();
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(CallCount("GetWebShieldStatistics"), 0u) << "later events do nothing";
}

TEST_F(ZmBehav_RealTimeTraficChartTest, ALanguageChangeRenamesLinesFromTheirIds) {
  Show(ChartPage("WebShield"));
  ASSERT_NE(Chart(), nullptr);
  Notify(AppEvent::kLanguageChanged);
  EXPECT_EQ(Chart()->lines[0]->name, String(2149));
  EXPECT_EQ(Chart()->lines[1]->name, u"Found") << "no IDS, no rename";
  EXPECT_EQ(Chart()->message, String(ZmBehav_RealTimeTraficChart::kNoDataString));
}

TEST_F(ZmBehav_RealTimeTraficChartTest, AProviderOutsideTheTableShowsNoDataWithoutACall) {
  SetProviderState("OddShield", 3);
  // Cleared before the page is shown, so that a call made while attaching would be found. The
  // search text matches any logged call whose name ends in Statistics.
  engine_.ClearJournal();
  Show(ChartPage("OddShield"));
  ASSERT_NE(Chart(), nullptr);
  EXPECT_EQ(engine_.Journal().find("Statistics("), std::string::npos);
  EXPECT_EQ(Chart()->message, String(ZmBehav_RealTimeTraficChart::kNoDataString));
  EXPECT_TRUE(Chart()->lines[0]->values.empty());
}

TEST_F(ZmBehav_RealTimeTraficChartTest, TwoChartsKeepTheirOwnLinesAndOneChangeAddsOneSampleToEach) {
  WriteSamples("WebShield;1;4;1\nFirewall;1;1;0;0;0;0;0\n");
  Show(
      "<style>.chart { behavior: ZmBehav_RealTimeTraficChart }</style>"
      "<div><div id='web' class='chart' zm_provider='WebShield'></div></div>"
      "<div><div id='fw' class='chart' zm_provider='Firewall'></div></div>");
  ASSERT_NE(Chart("#web"), nullptr);
  ASSERT_NE(Chart("#fw"), nullptr);
  EXPECT_EQ(Chart("#web")->step, 6);
  EXPECT_EQ(Chart("#fw")->step, 5);
  // No event is sent by hand here: the new sample makes the engine's change arrive as a WM_APP
  // message at the owner window. It is a WebShield sample, yet the firewall chart gains a point as
  // well, since one change makes both charts sample again.
  AddSample("WebShield;2;8;0");
  MSG message;
  ASSERT_GT(GetMessageW(&message, owner_, WM_APP, WM_APP), 0);
  DispatchMessageW(&message);
  win32::testing::DispatchPending();
  EXPECT_EQ(Chart("#web")->lines[0]->values.size(), 501u);
  EXPECT_EQ(Chart("#web")->lines[0]->values.back(), 8);
  EXPECT_EQ(Chart("#fw")->lines[0]->values.size(), 501u);
  // Without the class the style rule no longer applies, so the behaviour detaches. The watcher is
  // shared and must outlive this first detach, then end with the second.
  HTMLayoutSetAttributeByName(Find("#web"), "class", u"");
  EXPECT_TRUE(StatisticsChangeWatcher::IsRunning());
  Notify(AppEvent::kStatisticsChanged);
  EXPECT_EQ(Chart("#fw")->lines[0]->values.size(), 502u) << "detaching one leaves the other";
  HTMLayoutSetAttributeByName(Find("#fw"), "class", u"");
  EXPECT_FALSE(StatisticsChangeWatcher::IsRunning());
}

}  // namespace
}  // namespace statistics::testing
