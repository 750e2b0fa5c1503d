/*
 * Builds the request address for an element and hands it to the presenter, whose answer goes back
 * to the caller.
 */
#include <string>

#include "app/object/Zm5_App.h"
#include "browser/RemoteContentPresenter.h"
#include "remotecontent/requests/IpmRequestUrl.h"

namespace {

constexpr int kNoRemoteContentUrl = 22;

}  // namespace

int Zm5_App::ShowRemoteContent(int32_t element, bool show) {
  std::u16string url;
  // A nonzero result means no address, so nothing is shown and the caller gets 22.
  if (BuildIpmRequestUrl(url, element) != 0) {
    return kNoRemoteContentUrl;
  }
  return remoteContent_->ShowGoogleAnalyticsDialog(url, show);
}
