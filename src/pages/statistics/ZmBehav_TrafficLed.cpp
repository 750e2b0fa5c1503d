/*
 * Keeps a provider's indicator up to date. attached records the element's provider in providers_,
 * marks the firewall's present traffic and acquires the change watcher. A statistics change then
 * comes through handle_event or OnChannelNotify to UpdateStatistics, whose failing answer is shown
 * as an error. For the firewall one sample sets the "traffic" mark and starts a blink, timed by
 * the base class; for other names the provider's activity is filled instead.
 */
#include "pages/statistics/ZmBehav_TrafficLed.h"

#include <string>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "pages/statistics/ProviderActivityView.h"
#include "pages/statistics/ShieldStatisticsCalls.h"
#include "pages/statistics/StatisticsChangeWatcher.h"
#include "pages/statistics/StatisticsErrorText.h"

namespace {

constexpr UINT kLedSubscription = 0x107;
constexpr char kFirewallLed[] = "status_fw_ico";

// One nonzero counter is enough; the amounts do not matter.
bool AnyTraffic(const FirewallStatisticsSample& sample) {
  for (const uint64_t value : sample.values) {
    if (value != 0) {
      return true;
    }
  }
  return false;
}

// The newest firewall sample: whether traffic flows; the call's answer.
DWORD ReadFirewallTraffic(IZemroLog& log, bool& flowing) {
  FirewallStatisticsSample sample{};
  const DWORD result = log.GetFirewallStatistics(&sample, 1);
  // A failed call reads as no traffic, whatever the sample holds.
  flowing = result == 0 && AnyTraffic(sample);
  return result;
}

// While traffic flows the LED rests lit ("traffic") and each blink dims it briefly, so that a look at the page
// finds it lit rather than between two 180 ms blinks.
void MarkTraffic(HELEMENT host, bool flowing) {
  htmlayout::dom::element led =
      htmlayout::dom::element(host).root().find_first((std::string("#") + kFirewallLed).c_str());
  if (!led.is_valid()) {
    return;
  }
  if (flowing) {
    led.set_attribute("traffic", u"");
  } else {
    led.remove_attribute("traffic");
  }
}

}  // namespace

ZmBehav_TrafficLed::ZmBehav_TrafficLed(ZmAppContext& context)
    : ZmBehav_TwinkleLed("ZmBehav_TrafficLed", kLedSubscription), context_(context) {}

void ZmBehav_TrafficLed::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kStatisticsChanged, element);
  Provider& provider = providers_[element];
  const char16_t* name = htmlayout::dom::element(element).get_attribute("zm_provider");
  provider.name = name != nullptr ? name : u"";
  IZemroCore* core = context_.Core();
  if (provider.name != kFirewallProvider && core != nullptr) {
    provider.shield = core->GetProvider(provider.name.c_str());
  }
  // The page shows whether traffic flows from the start, not only from the next change on.
  bool flowing = false;
  // A failing first read shows no error and leaves the mark alone; the next change asks again and
  // reports it.
  if (provider.name == kFirewallProvider && context_.Log() != nullptr &&
      ReadFirewallTraffic(*context_.Log(), flowing) == 0) {
    MarkTraffic(element, flowing);
  }
  StatisticsChangeWatcher::Acquire(context_.Log(), context_.MainWindowHandle());
}

void ZmBehav_TrafficLed::detached(HELEMENT element) {
  // attached makes the record and acquires the watcher together, so an erased record means one
  // Release is owed. An element without a record releases nothing.
  if (providers_.erase(element) != 0) {
    StatisticsChangeWatcher::Release();
  }
  ZmBehav_TwinkleLed::detached(element);
}

BOOL ZmBehav_TrafficLed::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // The event's target, not the element handling it, is the one updated. Other events must go on
  // to the base class, which ends a blink on its time-up event.
  if (event.cmd == kGroupNotificationEvent && event.reason == EventCode(AppEvent::kStatisticsChanged)) {
    OnChannelNotify(event.heTarget, AppEvent::kStatisticsChanged);
    return TRUE;
  }
  return ZmBehav_TwinkleLed::handle_event(element, event);
}

void ZmBehav_TrafficLed::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event != AppEvent::kStatisticsChanged) {
    return;
  }
  // UpdateStatistics answers 0 without a log, so a missing log has to become an error here to be
  // shown at all.
  const DWORD result = context_.Log() == nullptr ? kNoLogError : UpdateStatistics(element);
  if (result != 0) {
    ShowStatisticsError(htmlayout::dom::element(element).parent(), context_.Util(), result);
  }
}

DWORD ZmBehav_TrafficLed::UpdateStatistics(HELEMENT element) {
  IZemroLog* log = context_.Log();
  const auto provider = providers_.find(element);
  if (log == nullptr || provider == providers_.end()) {
    return 0;
  }
  if (provider->second.name == kFirewallProvider) {
    bool flowing = false;
    const DWORD result = ReadFirewallTraffic(*log, flowing);
    // On failure the mark keeps its last state and no blink starts.
    if (result != 0) {
      return result;
    }
    MarkTraffic(element, flowing);
    if (flowing) {
      Blink(element, kFirewallLed);
    }
    return result;
  }
  DWORD result = 0;
  if (const ShieldStatisticsCall call = ShieldStatisticsCallOf(provider->second.name)) {
    ShieldStatisticsSample sample{};
    // Only the call's answer is used, to report an error; the sample's values are dropped. A name
    // without a call keeps the 0.
    result = (log->*call)(&sample, 1);
  }
  // Runs after a failed call too, so the activity is refreshed even while an error is reported.
  ShowProviderActivity(htmlayout::dom::element(element).root(), provider->second.shield);
  return result;
}
