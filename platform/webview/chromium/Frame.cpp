/*
 * Keeps what is known of one frame behind a mutex and passes navigations and scripts to its
 * browser as tasks on the UI thread. Once Detach has cleared the browser, the frame reports itself
 * invalid and drops such calls.
 */
#include "Frame.h"

#include <atomic>

#include "chromium/Browser.h"
#include "chromium/ReservedOrigin.h"
#include "fake/Runtime.h"

namespace webview::chromium {
namespace {

// Numbers start at 1 and are shared by all frames of the process, so a frame keeps its own even
// when its Chromium id changes.
int64_t NextIdentifier() {
  static std::atomic<int64_t> last{0};
  return ++last;
}

}  // namespace

Frame::Frame(Browser& browser, std::string chromiumId, CefRefPtr<CefFrame> parent)
    : browser_(&browser),
      identifier_(NextIdentifier()),
      parent_(std::move(parent)),
      chromiumId_(std::move(chromiumId)) {}

bool Frame::IsValid() {
  std::lock_guard lock(mutex_);
  return browser_ != nullptr;
}

CefString Frame::GetName() {
  std::lock_guard lock(mutex_);
  return CefString(name_);
}

CefString Frame::GetURL() {
  std::lock_guard lock(mutex_);
  // The address is stored as Chromium has it and translated back at each read.
  return CefString(FromChromium(url_));
}

CefRefPtr<CefBrowser> Frame::GetBrowser() {
  std::lock_guard lock(mutex_);
  return browser_;
}

void Frame::LoadURL(const CefString& url) {
  // The lock is held only while the reference is copied. The task then keeps browser and frame
  // alive until it runs, even if Detach comes in between.
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (browser) {
    fake::PostFunction(TID_UI, [browser, self = CefRefPtr<Frame>(this), url] {
      static_cast<Browser*>(browser.get())->Navigate(self, url.ToString());
    });
  }
}

void Frame::ExecuteJavaScript(const CefString& code, const CefString&, int) {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (browser) {
    fake::PostFunction(TID_UI, [browser, self = CefRefPtr<Frame>(this), code] {
      static_cast<Browser*>(browser.get())->Evaluate(self, code.ToString());
    });
  }
}

std::string Frame::ChromiumId() {
  std::lock_guard lock(mutex_);
  return chromiumId_;
}

void Frame::SetChromiumId(const std::string& id) {
  std::lock_guard lock(mutex_);
  chromiumId_ = id;
}

void Frame::SetUrl(const std::string& url) {
  std::lock_guard lock(mutex_);
  url_ = url;
}

void Frame::SetName(const std::string& name) {
  std::lock_guard lock(mutex_);
  name_ = name;
}

std::optional<int> Frame::ContextId() {
  std::lock_guard lock(mutex_);
  return contextId_;
}

void Frame::SetContextId(std::optional<int> contextId) {
  std::lock_guard lock(mutex_);
  contextId_ = contextId;
}

void Frame::Detach() {
  std::lock_guard lock(mutex_);
  // The plain pointer keeps no browser alive, so it has to be cleared before the browser is
  // destroyed.
  browser_ = nullptr;
}

}  // namespace webview::chromium
