/*
 * Builds or reads popup parameters for the tray's messages and hands them to the popup sink, which
 * shows or queues them. Popups sent by other threads arrive as record pointers and are checked
 * first, while the remote and screen-saver toasters are assembled here. The browser warning goes
 * through the remote toaster and then stores the time that holds back the next one.
 */
#include "notify/core/TrayPopupRequests.h"

#include <memory>
#include <string>
#include <vector>

#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "crt/UiThread.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "notify/core/PopupDurations.h"
#include "notify/core/RecordSender.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "suite/settings/Settings.h"

namespace {

constexpr LRESULT kUnreadable = -1;
constexpr int32_t kLifeTimeByType = -1;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int32_t kDefaultWarningFrequencyHours = 168;
constexpr DWORD kCommonStore = 2;

constexpr char16_t kScreenSaverTask[] = u"{CB6AE6F8-D9A8-4794-B2BF-53A84058C58F}";
constexpr DWORD kLongestTaskLabel = 10000;
constexpr int32_t kProgressMessageType = 4;

// The cast trusts the message: nothing in the record tells its type, so each handler must name the
// one its message carries.
template <typename Record>
const Record* ReadableRecord(LPARAM record) {
  if (record == 0 || !notify::RecordComesFromThisProcess()) {
    return nullptr;
  }
  return reinterpret_cast<const Record*>(record);
}

}  // namespace

LRESULT TrayPopupRequests::ShowMessagePopup(LPARAM record) {
  crt::ExpectUiThread(__func__);
  const auto* request = ReadableRecord<ZmPopupMessageParams>(record);
  if (request == nullptr) {
    return kUnreadable;
  }
  // The life time is filled in on a copy, leaving the sender's record unchanged. Only -1 is
  // replaced; a value such as 0 or 30 is kept.
  ZmPopupMessageParams copy(*request);
  if (copy.lifeTimeSeconds == kLifeTimeByType) {
    copy.lifeTimeSeconds = GetPopupDurationByType(core_, copy.messageType);
  }
  popups_.ShowOrQueue(copy);
  return 0;
}

LRESULT TrayPopupRequests::ShowPopup(LPARAM record) {
  crt::ExpectUiThread(__func__);
  const auto* request = ReadableRecord<ZmPopupParams>(record);
  if (request == nullptr) {
    return kUnreadable;
  }
  popups_.ShowOrQueue(*request);
  return 0;
}

LRESULT TrayPopupRequests::ShowRemoteToaster(int32_t elementId, int32_t remoteKind) {
  crt::ExpectUiThread(__func__);
  if (elementId == 0 || remoteKind == 0) {
    return kUnreadable;
  }
  int32_t lifeTime = GetRemotePopupDuration(core_, elementId);
  // A negative duration means the element has none, and 20 seconds are used. A duration of 0 is
  // kept.
  if (lifeTime < 0) {
    lifeTime = kDefaultRemoteToasterSeconds;
  }
  const std::u16string element = crt::FormatW(u"%d", elementId);
  ZmPopupMessageParams request(u"", u"", kNoPopupMessageType, 0, CString(u"remote"), lifeTime,
                               u"IDR_HTM_TASKBAR_POPUP_REMOTE", element.c_str(), 0, nullptr,
                               host_.RemoteToasterFactory(remoteKind));
  request.deferrable = IsSpecialPopupType(remoteKind);
  if (elementId == kAlwaysShownRemoteElement) {
    // Must follow the assignment from the remote kind, which would otherwise overwrite it: element
    // 85 is never deferrable, whatever its kind.
    request.deferrable = 0;
    request.showInSilentMode = 1;
  }
  // Reported before the popup is handed over, so the event counts submissions, including popups
  // that are queued.
  host_.Tracker().TrackEvent(0, u"popup", (u"submitted: " + element).c_str(), u"");
  popups_.ShowOrQueue(request);
  return 0;
}

std::u16string TrayPopupRequests::ScreenSaverTaskLabel() const {
  std::vector<char16_t> label(kLongestTaskLabel, u'\0');
  if (core_ == nullptr ||
      core_->GetTaskPropertyString(kScreenSaverTask, settings_keys::kTaskLabel, label.data(), kLongestTaskLabel) != 0) {
    return {};
  }
  // Ends the text inside the buffer even if the engine filled all 10000 characters, since it is
  // read up to the first zero.
  label.back() = u'\0';
  return label.data();
}

LRESULT TrayPopupRequests::ShowScreenSaverScan(WPARAM number, const std::u16string& body) {
  crt::ExpectUiThread(__func__);
  // The conversion keeps the full width of WPARAM: 42 becomes the text 42, and values beyond 32
  // bits are not cut off.
  const std::u16string initParam = crt::Utf8ToUtf16(std::to_string(number));
  const ZmPopupMessageParams request(body.c_str(), u"", kProgressMessageType, 0, CString(initParam.c_str()), 0,
                                     u"IDR_HTM_TASKBAR_POPUP", u"", 0, nullptr, nullptr);
  popups_.ShowOrQueue(request);
  return 0;
}

LRESULT TrayPopupRequests::OnBrowserNotification(WPARAM started) {
  crt::ExpectUiThread(__func__);
  if (started != 1) {
    return 0;
  }
  const int64_t now = _time64(nullptr);
  if (OldBrowserWarningIsDue(now)) {
    ShowRemoteToaster(kOldBrowserElement, kOldBrowserRemoteKind);
    // The time is stored once the toaster has been submitted, so the interval runs from then and
    // not from when the user sees it.
    kdw::settings::SetProperty(settings_keys::kLastOldBrowserStart, now);
  }
  return 0;
}

bool TrayPopupRequests::OldBrowserWarningIsDue(int64_t now) {
  int64_t lastShown = 0;
  // Without a stored time the last showing counts as 0, which makes the first warning due at once.
  if (kdw::settings::GetProperty(settings_keys::kLastOldBrowserStart, &lastShown) != 0) {
    lastShown = 0;
  }
  int32_t enabled = 0;
  // The warning needs the engine and a setting of exactly 1; a failed read counts as switched off.
  if (core_ == nullptr || core_->GetPropertyInt(settings_keys::kShowOldBrowserWarning, &enabled) != 0 || enabled != 1) {
    return false;
  }
  int32_t frequencyHours = kDefaultWarningFrequencyHours;
  kdw::settings::GetProperty(kCommonStore, u"Common", u"OldIEVersionWarningFrequency", kDefaultWarningFrequencyHours,
                             &frequencyHours);
  // Both times are in seconds. The default of 168 hours gives 604800, so the warning is due from
  // the 604801st second after the last one.
  return now > lastShown + int64_t{frequencyHours} * kSecondsPerHour;
}
