/*
 * Contexts nest per thread: Enter keeps the previously current context in outer_ and Exit puts it
 * back, so they must be left in the reverse order of entering.
 */
#include "PageContext.h"

namespace webview::fake {
namespace {

thread_local PageContext* current = nullptr;

}  // namespace

PageContext::PageContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame)
    : browser_(std::move(browser)), frame_(std::move(frame)) {}

PageContext* PageContext::PageOf(const CefRefPtr<CefV8Context>& context) {
  if (auto* page = dynamic_cast<PageContext*>(context.get())) {
    return page;
  }
  auto* reference = dynamic_cast<ContextReference*>(context.get());
  return reference != nullptr ? reference->Page() : nullptr;
}

bool PageContext::Enter() {
  outer_ = current;
  current = this;
  return true;
}

bool PageContext::Exit() {
  // With B entered inside A, A's Exit returns false and changes nothing until B has been left.
  if (current != this) {
    return false;
  }
  current = outer_.get();
  outer_ = nullptr;
  return true;
}

}  // namespace webview::fake

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  using webview::fake::current;
  return current != nullptr ? new webview::fake::ContextReference(current) : nullptr;
}
