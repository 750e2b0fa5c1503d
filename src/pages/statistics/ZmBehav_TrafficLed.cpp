#include "pages/statistics/ZmBehav_TrafficLed.h"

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

bool AnyTraffic(const FirewallStatisticsSample& sample) {
  for (const uint64_t value : sample.values) {
    if (value != 0) {
      return true;
    }
  }
  return false;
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
  StatisticsChangeWatcher::Acquire(context_.Log(), context_.MainWindowHandle());
}

void ZmBehav_TrafficLed::detached(HELEMENT element) {
  if (providers_.erase(element) != 0) {
    StatisticsChangeWatcher::Release();
  }
  ZmBehav_TwinkleLed::detached(element);
}

BOOL ZmBehav_TrafficLed::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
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
    FirewallStatisticsSample sample{};
    const DWORD result = log->GetFirewallStatistics(&sample, 1);
    if (result == 0 && AnyTraffic(sample)) {
      Blink(element, kFirewallLed);
    }
    return result;
  }
  DWORD result = 0;
  if (const ShieldStatisticsCall call = ShieldStatisticsCallOf(provider->second.name)) {
    ShieldStatisticsSample sample{};
    result = (log->*call)(&sample, 1);
  }
  ShowProviderActivity(htmlayout::dom::element(element).root(), provider->second.shield);
  return result;
}
