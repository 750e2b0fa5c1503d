/*
 * Copies remote-content dialog requests, for the popup queue and for the working copy
 * ZmPopupManager shows, and can empty their texts.
 */
#include "notify/core/ZmRemoteContentDialogParams.h"

// A new field must be listed here, or copies start with its default.
ZmRemoteContentDialogParams::ZmRemoteContentDialogParams(const ZmRemoteContentDialogParams& other)
    : ZmPopupParams(other),
      url(other.url),
      visible(other.visible),
      elementId(other.elementId),
      urlSuffix(other.urlSuffix),
      noResult(other.noResult),
      resultDelivered(other.resultDelivered),
      dialogText(other.dialogText) {}

std::unique_ptr<ZmPopupParams> ZmRemoteContentDialogParams::Clone() const {
  return std::make_unique<ZmRemoteContentDialogParams>(*this);
}

void ZmRemoteContentDialogParams::DestroyTexts() {
  url.Empty();
  urlSuffix.Empty();
  dialogText.Empty();
}
