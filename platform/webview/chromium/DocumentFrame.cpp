/*
 * Forwards calls to the wrapped frame, except that the address is answered from the copy given at
 * construction and so outlasts the frame's later navigations.
 */
#include "DocumentFrame.h"

#include <utility>

namespace webview::chromium {

// The frame must not be null, since the forwarding methods dereference it unchecked.
DocumentFrame::DocumentFrame(CefRefPtr<CefFrame> frame, CefString url)
    : frame_(std::move(frame)), url_(std::move(url)) {}

bool DocumentFrame::IsValid() { return frame_->IsValid(); }

bool DocumentFrame::IsMain() { return frame_->IsMain(); }

CefString DocumentFrame::GetName() { return frame_->GetName(); }

int64_t DocumentFrame::GetIdentifier() { return frame_->GetIdentifier(); }

CefRefPtr<CefFrame> DocumentFrame::GetParent() { return frame_->GetParent(); }

CefRefPtr<CefBrowser> DocumentFrame::GetBrowser() { return frame_->GetBrowser(); }

void DocumentFrame::LoadURL(const CefString& url) { frame_->LoadURL(url); }

void DocumentFrame::ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) {
  frame_->ExecuteJavaScript(code, scriptUrl, startLine);
}

}  // namespace webview::chromium
