#pragma once

// A remote-content handlers' host whose addresses are "https://ipm.example/?e=<element>" unless a test sets an
// error, and which records the popups and tasks it is handed.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crt/Utf.h"
#include "notify/alerts/RemoteContentAlertHost.h"
#include "notify/core/PopupSink.h"
#include "notify/core/ZmPopupParams.h"

namespace alerttest {

class RecordingRemoteContentAlertHost final : public RemoteContentAlertHost, public PopupSink {
 public:
  int BuildRemoteContentUrl(int32_t element, std::u16string& url) override {
    if (urlError != 0) {
      return urlError;
    }
    url = u"https://ipm.example/?e=" + crt::Utf8ToUtf16(std::to_string(element));
    return 0;
  }
  // The host takes the popups itself.
  PopupSink& Popups() override { return *this; }
  void ShowOrQueue(const ZmPopupParams& request) override { shownPopups.push_back(request.Clone()); }
  bool PostRemoteToasterTask(int32_t element, const std::u16string& urlSuffix) override {
    remoteToasterTasks.emplace_back(element, urlSuffix);
    return true;
  }
  void OpenSkipfastPage() override { ++skipfastPageOpenings; }

  int urlError = 0;

  std::vector<std::unique_ptr<ZmPopupParams>> shownPopups;
  std::vector<std::pair<int32_t, std::u16string>> remoteToasterTasks;
  int skipfastPageOpenings = 0;
};

}  // namespace alerttest
