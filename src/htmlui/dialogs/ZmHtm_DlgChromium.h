#pragma once

// The remote-content dialog for content an embedded browser shows: the browser's ready message, not a
// second loaded document, tells that the content is there, and the browser sizes nothing of the page.
// The content's address is the dialog's "url" argument.

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"

class ZmHtm_DlgChromium : public ZmHtm_DlgRemoteContent {
 public:
  using ZmHtm_DlgRemoteContent::ZmHtm_DlgRemoteContent;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnRemoteContentReady() override;
  // The page's browser without an address of its own shows the dialog's "url" argument.
  LRESULT OnCreateControl(NMHL_CREATE_CONTROL& record) override;
};
