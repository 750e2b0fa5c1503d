/*
 * Implements a frame that passes loads to its browser and records scripts instead of running them.
 * The frame's mutex guards its address and its browser pointer, which Detach clears; after that
 * LoadURL does nothing. Recorded scripts go into one log shared by all frames, which
 * ExecutedScripts copies out.
 */
#include "Frame.h"

#include <vector>

#include "Browser.h"
#include "Runtime.h"
#include "webview/FakeRuntime.h"

namespace webview::fake {
namespace {

struct ScriptLog {
  std::mutex mutex;
  std::vector<ExecutedScript> scripts;
};

ScriptLog& Scripts() {
  static ScriptLog log;
  return log;
}

}  // namespace

std::vector<ExecutedScript> ExecutedScripts() {
  std::lock_guard lock(Scripts().mutex);
  return Scripts().scripts;
}

Frame::Frame(Browser& browser, int64_t identifier, std::string name, CefRefPtr<CefFrame> parent)
    : browser_(&browser), identifier_(identifier), name_(std::move(name)), parent_(std::move(parent)) {}

bool Frame::IsValid() {
  std::lock_guard lock(mutex_);
  return browser_ != nullptr;
}

CefString Frame::GetURL() {
  std::lock_guard lock(mutex_);
  return CefString(url_);
}

void Frame::SetUrl(const std::string& url) {
  std::lock_guard lock(mutex_);
  url_ = url;
}

CefRefPtr<CefBrowser> Frame::GetBrowser() {
  std::lock_guard lock(mutex_);
  // The reference is taken while the lock is held, so Detach cannot clear the pointer halfway.
  return browser_;
}

void Frame::Detach() {
  std::lock_guard lock(mutex_);
  browser_ = nullptr;
}

void Frame::LoadURL(const CefString& url) {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  CefRefPtr<Frame> self(this);
  if (browser) {
    PostFunction(TID_UI,
                 [browser, self, url] { static_cast<Browser*>(browser.get())->Load(self, url.ToString(), false); });
  }
}

void Frame::ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  std::lock_guard lock(Scripts().mutex);
  // A detached frame still records its scripts, under browser identifier 0.
  Scripts().scripts.push_back(ExecutedScript{browser ? browser->GetIdentifier() : 0, name_, IsMain(), code.ToString(),
                                             scriptUrl.ToString(), startLine});
}

}  // namespace webview::fake
