#pragma once

#include "webview/CefBrowser.h"
#include "webview/CefV8.h"

namespace webview::fake {

// The script context of a page on the render side; current while a render-side hook or native call runs in it.
// It stops being valid when its page goes.
class PageContext final : public CefV8Context {
 public:
  PageContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);

  // The page behind a context or behind any reference to it; null for another kind of context.
  static PageContext* PageOf(const CefRefPtr<CefV8Context>& context);

  bool IsValid() override { return valid_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefFrame> GetFrame() override { return frame_; }
  CefRefPtr<CefV8Value> GetGlobal() override { return global_; }
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override { return PageOf(that) == this; }

  void Invalidate() { valid_ = false; }

 private:
  const CefRefPtr<CefBrowser> browser_;
  const CefRefPtr<CefFrame> frame_;
  const CefRefPtr<CefV8Value> global_ = CefV8Value::CreateObject(nullptr);
  CefRefPtr<PageContext> outer_;
  bool valid_ = true;
  IMPLEMENT_REFCOUNTING(PageContext);
};

// One more reference to a page's context: the library hands out a new one for every request of the current
// context, so references to one page differ in address and agree in IsSame.
class ContextReference final : public CefV8Context {
 public:
  explicit ContextReference(CefRefPtr<PageContext> page) : page_(std::move(page)) {}

  PageContext* Page() const { return page_.get(); }
  bool IsValid() override { return page_->IsValid(); }
  CefRefPtr<CefBrowser> GetBrowser() override { return page_->GetBrowser(); }
  CefRefPtr<CefFrame> GetFrame() override { return page_->GetFrame(); }
  CefRefPtr<CefV8Value> GetGlobal() override { return page_->GetGlobal(); }
  bool Enter() override { return page_->Enter(); }
  bool Exit() override { return page_->Exit(); }
  bool IsSame(CefRefPtr<CefV8Context> that) override { return page_->IsSame(that); }

 private:
  const CefRefPtr<PageContext> page_;
  IMPLEMENT_REFCOUNTING(ContextReference);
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
