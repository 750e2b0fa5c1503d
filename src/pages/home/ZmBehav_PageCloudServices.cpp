/*
 * Shows the state of the engine's cloud services as attributes on one element. Attach, the timer
 * and notifications all lead to OnChannelNotify, which asks the engine afresh and keeps no copy of
 * the answers. The service check comes first, and the connection and the two settings are read
 * only when the service is not stopped.
 */
#include "pages/home/ZmBehav_PageCloudServices.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"

namespace {

bool PropertyOn(IZemroCore& core, const char16_t* url) {
  int32_t value = 0;
  // A setting that cannot be read counts as off.
  return core.GetPropertyInt(url, &value) == 0 && value != 0;
}

bool ServiceStopped(IZemroCore& core) {
  // Zeroed so that whatever GetStatus leaves unwritten reads as a clear flag.
  std::array<BYTE, kStatusRecordSize> record{};
  core.GetStatus(record.data(), kStatusRecordSize);
  uint32_t flags = 0;
  std::memcpy(&flags, record.data() + kStatusWordOffset, sizeof(flags));
  return (flags & kStatusServiceStopped) != 0;
}

bool ConnectionEstablished(IZemroCore& core) {
  std::array<BYTE, kCloudConnectionRecordSize> record{};
  // A failed call and a zero first word both show as "dead".
  if (core.GetCloudConnectionState(record.data(), kCloudConnectionRecordSize) != 0) {
    return false;
  }
  uint32_t first = 0;
  std::memcpy(&first, record.data(), sizeof(first));
  return first != 0;
}

const char16_t* Enabled(bool on) { return on ? u"enabled" : u"disabled"; }

}  // namespace

ZmBehav_PageCloudServices::ZmBehav_PageCloudServices(ZmAppContext& context)
    : ZmBehav("ZmBehav_PageCloudServices", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context) {}

void ZmBehav_PageCloudServices::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kProtectionChanged, element);
  htmlayout::dom::element(element).set_timer(kRefreshMilliseconds, kRefreshTimer);
  // Called directly so that the attributes are there at once, not only after the first two-second
  // tick.
  OnChannelNotify(element, AppEvent::kStatusChanged);
}

BOOL ZmBehav_PageCloudServices::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  if (params.timerId == kRefreshTimer) {
    OnChannelNotify(element, AppEvent::kStatusChanged);
    return TRUE;
  }
  return ZmBehav::handle_timer(element, params);
}

void ZmBehav_PageCloudServices::OnChannelNotify(HELEMENT element, AppEvent event) {
  htmlayout::dom::element page(element);
  if (event == AppEvent::kStatusChanged || event == AppEvent::kProtectionChanged) {
    IZemroCore* core = context_.Core();
    // The null test has to come first, because ServiceStopped takes the core by reference. A
    // missing core is shown like a stopped service.
    if (core == nullptr || ServiceStopped(*core)) {
      // Only "service" changes here; the other three attributes keep their values from the last
      // refresh.
      page.set_attribute("service", u"stopped");
    } else {
      ShowCloudState(element, *core);
    }
  }
  page.update();
}

void ZmBehav_PageCloudServices::ShowCloudState(HELEMENT element, IZemroCore& core) {
  htmlayout::dom::element page(element);
  // A service found running again takes back an earlier "stopped".
  page.remove_attribute("service");
  page.set_attribute("connection", ConnectionEstablished(core) ? u"established" : u"dead");
  page.set_attribute("streaming_updateds", Enabled(PropertyOn(core, settings_keys::kStreamingUpdates)));
  page.set_attribute("rep_service", Enabled(PropertyOn(core, settings_keys::kReputationServices)));
}
