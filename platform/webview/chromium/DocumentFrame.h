#pragma once

#include "webview/CefBrowser.h"

namespace webview::chromium {

// A frame as the render side sees it from one document's script context: the frame itself in everything but its
// address, which stays that document's. Chromium may tell a frame's next commit while calls of the document before
// still wait for the renderer thread; the program judges each by the address of the document that made it.
class DocumentFrame final : public CefFrame {
 public:
  DocumentFrame(CefRefPtr<CefFrame> frame, CefString url);

  bool IsValid() override;
  bool IsMain() override;
  CefString GetName() override;
  int64_t GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) override;

 private:
  const CefRefPtr<CefFrame> frame_;
  const CefString url_;
  IMPLEMENT_REFCOUNTING(DocumentFrame);
};

}  // namespace webview::chromium
