/*
 * Feeds a two-line chart widget from the log's statistics. attached makes the element's record in
 * charts_, creates the widget, adds its lines and loads the first samples through Refresh; each
 * later statistics change reaches OnChannelNotify, which calls Refresh again. Refresh asks whether
 * the provider runs, and AddSamples picks the firewall or shield call and reduces its counters to
 * chart values. A call that fails on a change ends the widget and puts an error text on the page.
 * detached drops the record and gives back the change watcher if it was acquired.
 */
#include "pages/statistics/ZmBehav_RealTimeTraficChart.h"

#include <vector>

#include "behaviors/pushchart/CKdwPushChart.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/ProviderStateRecord.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "pages/LoadResString.h"
#include "pages/statistics/ProviderActivityView.h"
#include "pages/statistics/ShieldStatisticsCalls.h"
#include "pages/statistics/StatisticsChangeWatcher.h"
#include "pages/statistics/StatisticsErrorText.h"

namespace {

// Behaviour events.
constexpr UINT kChartSubscription = 0x100;
constexpr DWORD kProviderRunning = 3;
constexpr char kChartMarkup[] = "<widget type=\"CKdwPushChart\" tabindex=\"-1\"/>";

struct LineStyle {
  COLORREF colour;
  int width;
  bool filled;
};

struct ChartStyle {
  LineStyle lines[2];
  uint16_t step;
};

// A COLORREF holds blue, green and red from its high to its low byte: 0x0000E0 is a red of 224,
// and 0xFFC042 has blue 255, green 192 and red 66.
constexpr ChartStyle kFirewallStyle = {{{0x00FF66, 1, true}, {0xFF6600, 2, false}}, 5};
constexpr ChartStyle kShieldStyle = {{{0xFFC042, 1, true}, {0x0000E0, 3, false}}, 6};
constexpr const char* kLineNames[] = {"#line1_desc", "#line2_desc"};

std::u16string LanguageString(UINT id) {
  std::u16string text;
  LoadResString(text, id);
  return text;
}

int64_t LowWord(uint64_t value) { return static_cast<uint32_t>(value); }

// Adds three neighbouring counters from `first` on, so 0 and 3 give the two lines. Only the low 32
// bits of each count, and the sum wraps at 32 bits as well: 0xFFFFFFFF + 1 + 1 gives 1.
int64_t FirewallSum(const FirewallStatisticsSample& sample, size_t first) {
  return static_cast<uint32_t>(LowWord(sample.values[first]) + LowWord(sample.values[first + 1]) +
                               LowWord(sample.values[first + 2]));
}

// Reads the low 32 bits as a signed number and drops the sign: 0xFFFFFFFF is -1 and gives 1. The
// absolute value is taken in 64 bits, so even the lowest 32-bit number, -2147483648, has a valid
// result.
int64_t ShieldValue(uint64_t value) { return std::llabs(static_cast<int32_t>(static_cast<uint32_t>(value))); }

}  // namespace

ZmBehav_RealTimeTraficChart::ZmBehav_RealTimeTraficChart(ZmAppContext& context)
    : ZmBehav("ZmBehav_RealTimeTraficChart", kChartSubscription), context_(context) {}

CKdwPushChart* ZmBehav_RealTimeTraficChart::ChartOf(HELEMENT element) const {
  const auto found = charts_.find(element);
  return found != charts_.end() ? found->second.chart : nullptr;
}

// Without core or log no record is made, so later notifications and detached find nothing to do
// for this element. The subscriptions come after that check.
void ZmBehav_RealTimeTraficChart::attached(HELEMENT element) {
  if (context_.Core() == nullptr || context_.Log() == nullptr) {
    return;
  }
  SubscribeToNotification(AppEvent::kStatisticsChanged, element);
  SubscribeToNotification(AppEvent::kLanguageChanged, element);
  htmlayout::dom::element host(element);
  // The reference stays valid while other elements attach, since a std::map does not move its
  // entries.
  Chart& chart = charts_[element];
  const char16_t* provider = host.get_attribute("zm_provider");
  chart.provider = provider != nullptr ? provider : u"";
  if (chart.provider != kFirewallProvider) {
    chart.shield = context_.Core()->GetProvider(chart.provider.c_str());
  }
  host.set_html(kChartMarkup);
  const htmlayout::dom::element widget = host.child(0);
  // The cast gives null when the widget's object is not a push chart. The record then stays
  // without a chart and `watching` stays false, so detached releases nothing.
  chart.chart =
      widget.is_valid() ? dynamic_cast<CKdwPushChart*>(static_cast<CWnd*>(GetElementObject(widget))) : nullptr;
  if (chart.chart == nullptr) {
    return;
  }
  const ChartStyle& style = chart.provider == kFirewallProvider ? kFirewallStyle : kShieldStyle;
  if (host.get_attribute("no_legend") != nullptr) {
    chart.chart->legend = false;
  }
  for (int line = 0; line < 2; ++line) {
    const htmlayout::dom::element name = host.root().find_first(kLineNames[line]);
    const std::u16string text = name.is_valid() ? name.text() : std::u16string();
    chart.chart->AddLine(line, style.lines[line].colour, style.lines[line].width, style.lines[line].filled, 0,
                         text.c_str());
  }
  chart.chart->visiblePoints = -1;
  chart.chart->step = style.step;
  const DWORD result = Refresh(element, true);
  // A failed first load shows no error here; `filled` stays false, and the next change asks for
  // the full initial count again instead of one sample. A provider that is not running also
  // answers 0 and so counts as filled.
  chart.filled = result == 0 && chart.chart != nullptr;
  // Each Acquire is paired with one Release in detached, and `watching` records that it is owed.
  StatisticsChangeWatcher::Acquire(context_.Log(), context_.MainWindowHandle());
  chart.watching = true;
}

void ZmBehav_RealTimeTraficChart::detached(HELEMENT element) {
  if (const auto found = charts_.find(element); found != charts_.end()) {
    if (found->second.watching) {
      StatisticsChangeWatcher::Release();
    }
    charts_.erase(found);
  }
  ZmBehav::detached(element);
}

void ZmBehav_RealTimeTraficChart::OnChannelNotify(HELEMENT element, AppEvent event) {
  const auto found = charts_.find(element);
  if (found == charts_.end()) {
    return;
  }
  Chart& chart = found->second;
  if (event == AppEvent::kLanguageChanged) {
    if (chart.chart != nullptr) {
      RenameLines(element, *chart.chart);
      chart.chart->SetMessage(LanguageString(kNoDataString).c_str());
    }
    return;
  }
  if (event != AppEvent::kStatisticsChanged) {
    return;
  }
  // Until a load has succeeded, every change repeats the initial one.
  const DWORD result = context_.Log() == nullptr ? kNoLogError : Refresh(element, !chart.filled);
  chart.filled = result == 0 && chart.chart != nullptr;
  if (result == 0) {
    return;
  }
  // The pointer is cleared with the window, so a later Refresh stops at its null check and answers
  // 0; the error is not raised again on each change.
  if (chart.chart != nullptr) {
    chart.chart->DestroyWindow();
    chart.chart = nullptr;
  }
  htmlayout::dom::element host(element);
  host.remove_attribute("p");
  ShowStatisticsError(host.parent(), context_.Util(), result);
}

// The "IDS" attribute of a description element holds the string id of its line's name. A missing
// element or an id of 0 leaves that line's name as it was.
void ZmBehav_RealTimeTraficChart::RenameLines(HELEMENT element, CKdwPushChart& chart) const {
  for (size_t line = 0; line < 2; ++line) {
    const htmlayout::dom::element name = htmlayout::dom::element(element).root().find_first(kLineNames[line]);
    const UINT id = name.is_valid() ? _wtoi(name.get_attribute("IDS")) : 0;
    if (id != 0) {
      chart.SetLineName(line, LanguageString(id).c_str());
    }
  }
}

// The firewall is asked through its own interface, a shield through its provider's state record. A
// missing interface or a failed state call counts as not running.
bool ZmBehav_RealTimeTraficChart::IsProviderRunning(const Chart& chart) const {
  if (chart.provider == kFirewallProvider) {
    IZemroFirewall* firewall = context_.Firewall();
    return firewall != nullptr && firewall->IsEnabled() != 0;
  }
  ProviderStateRecord record{};
  return chart.shield != nullptr && chart.shield->GetState(&record) == 0 && record.state == kProviderRunning;
}

// Needs a log and a chart, both checked by Refresh. One call fetches all `count` samples, and each
// gives one value per line. Values are added only when the call answered 0, so a failure leaves
// the chart's data as it was, and the chart scrolls once after the whole batch.
DWORD ZmBehav_RealTimeTraficChart::AddSamples(Chart& chart, DWORD count) const {
  IZemroLog* log = context_.Log();
  DWORD result = 0;
  if (chart.provider == kFirewallProvider) {
    std::vector<FirewallStatisticsSample> samples(count);
    result = log->GetFirewallStatistics(samples.data(), count);
    for (const FirewallStatisticsSample& sample : samples) {
      if (result == 0) {
        chart.chart->AddValue(FirewallSum(sample, 0), 0);
        chart.chart->AddValue(FirewallSum(sample, 3), 1);
      }
    }
  } else if (const ShieldStatisticsCall call = ShieldStatisticsCallOf(chart.provider)) {
    std::vector<ShieldStatisticsSample> samples(count);
    result = (log->*call)(samples.data(), count);
    for (const ShieldStatisticsSample& sample : samples) {
      if (result == 0) {
        chart.chart->AddValue(ShieldValue(sample.first), 0);
        chart.chart->AddValue(ShieldValue(sample.second), 1);
      }
    }
  } else {
    // A provider name without a statistics call is not an error: the chart shows the no-data
    // message, and 0 keeps OnChannelNotify from destroying it.
    chart.chart->SetMessage(LanguageString(kNoDataString).c_str());
    return 0;
  }
  if (result == 0) {
    chart.chart->ScrollChart();
  }
  return result;
}

DWORD ZmBehav_RealTimeTraficChart::Refresh(HELEMENT element, bool initial) {
  const auto found = charts_.find(element);
  if (context_.Log() == nullptr || found == charts_.end() || found->second.chart == nullptr) {
    return 0;
  }
  Chart& chart = found->second;
  DWORD result = 0;
  if (!IsProviderRunning(chart)) {
    chart.chart->SetMessage(LanguageString(kNoDataString).c_str());
  } else {
    result = AddSamples(chart, initial ? kInitialSamples : 1);
  }
  // The activity is filled even when the provider is stopped or the statistics call failed, as it
  // comes from the provider and not from the samples.
  if (chart.provider != kFirewallProvider && chart.shield != nullptr) {
    ShowProviderActivity(htmlayout::dom::element(element).root(), chart.shield);
  }
  return result;
}
