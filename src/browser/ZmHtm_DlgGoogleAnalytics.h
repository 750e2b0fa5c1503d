#pragma once

// The remote-content dialog the application opens for an element's analytics address: its content is never
// counted as arrived, so the dialog neither shows nor sizes itself for it; the time-out only starts once the
// content's document has loaded.

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"

class ZmHtm_DlgGoogleAnalytics : public ZmHtm_DlgRemoteContent {
 public:
  // The page that holds the content, and its window flags.
  static constexpr const char16_t* kPage = u"IDR_HTM_GOOGLE_ANALYTICS_DUMMY";
  static constexpr UINT kWindowFlags = 131;

  explicit ZmHtm_DlgGoogleAnalytics(LPCWSTR contentUrl);
  ~ZmHtm_DlgGoogleAnalytics() override;

  void OnDocumentLoaded(UINT uid) override;
};
