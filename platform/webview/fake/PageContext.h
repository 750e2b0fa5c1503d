#pragma once

#include "webview/CefBrowser.h"
#include "webview/CefV8.h"

namespace webview::fake {

// The script context of a page on the render side; current while a render-side hook or native call runs in it.
class PageContext final : public CefV8Context {
 public:
  PageContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);

  bool IsValid() override { return true; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefFrame> GetFrame() override { return frame_; }
  CefRefPtr<CefV8Value> GetGlobal() override { return global_; }
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override { return that.get() == this; }

 private:
  const CefRefPtr<CefBrowser> browser_;
  const CefRefPtr<CefFrame> frame_;
  const CefRefPtr<CefV8Value> global_ = CefV8Value::CreateObject(nullptr);
  CefRefPtr<CefV8Context> outer_;
  IMPLEMENT_REFCOUNTING(PageContext);
};

// Enters a context for its lifetime.
class ContextScope {
 public:
  explicit ContextScope(CefRefPtr<CefV8Context> context) : context_(std::move(context)) { context_->Enter(); }
  ~ContextScope() { context_->Exit(); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  CefRefPtr<CefV8Context> context_;
};

}  // namespace webview::fake
