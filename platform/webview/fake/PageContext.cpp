#include "PageContext.h"

namespace webview::fake {
namespace {

thread_local CefV8Context* current = nullptr;

}  // namespace

PageContext::PageContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame)
    : browser_(std::move(browser)), frame_(std::move(frame)) {}

bool PageContext::Enter() {
  outer_ = current;
  current = this;
  return true;
}

bool PageContext::Exit() {
  if (current != this) {
    return false;
  }
  current = outer_.get();
  outer_ = nullptr;
  return true;
}

}  // namespace webview::fake

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() { return webview::fake::current; }
