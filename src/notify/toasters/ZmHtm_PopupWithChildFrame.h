#pragma once

// A toaster whose visible content is a second document loaded into its "content_frame": remote content
// named by an element number or an address, or the request's own text. It shows itself once that document
// has arrived, sized to it, and closes when it does not come within 15 seconds or has no body.

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "notify/toasters/ZmHtm_Popup.h"

inline constexpr UINT_PTR kContentTimer = 50000;
inline constexpr UINT kContentTimeoutMs = 15000;
// The address that answers with the request's body text.
inline constexpr std::u16string_view kExtensionBodyAddress = u"res:HTML_FROM_EXTENSION_DLL";

class ZmHtm_PopupWithChildFrame : public ZmHtm_Popup {
 public:
  bool KeepsFactoryWhenShownAgain() const override { return true; }
  bool IsWaitingForContent() const override { return Current() != nullptr && !contentLoaded_; }
  // Sizes the frame to its document's body, the window to the frame, and shows the toaster.
  virtual void SizeToContent();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  void OnDocumentLoaded(UINT uid) override;
  LRESULT OnLoadData(NMHL_LOAD_DATA& request) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

  bool IsContentLoaded() const { return contentLoaded_; }

 private:
  htmlayout::dom::element ContentFrame() const;
  htmlayout::dom::element FrameDocument() const;
  void OnContentArrived();
  void LoadContent();
  void OnContentTimeout();

  bool contentLoaded_ = false;
  bool waitingForContent_ = true;
};
