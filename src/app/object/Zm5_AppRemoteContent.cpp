#include "app/object/Zm5_App.h"

#include <string>

#include "app/object/PendingSteps.h"
#include "crt/Utf.h"
#include "remotecontent/IpmRequestUrl.h"

namespace {

constexpr int kNoRemoteContentUrl = 22;

int ShowGoogleAnalyticsDialog(const std::u16string& url, bool show) {
  app::RecordPendingStep("ShowGoogleAnalyticsDialog " + crt::Utf16ToUtf8(url) + (show ? " shown" : " hidden"));
  return 0;
}

}  // namespace

int Zm5_App::ShowRemoteContent(int32_t element, bool show) {
  std::u16string url;
  if (BuildIpmRequestUrl(url, element) != 0) {
    return kNoRemoteContentUrl;
  }
  return ShowGoogleAnalyticsDialog(url, show);
}
