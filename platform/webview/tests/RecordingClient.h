#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "webview/CefBrowser.h"
#include "webview/CefTask.h"

namespace webview::testing {

using Journal = std::vector<std::string>;

// Every hook of a browser's client, written into one journal, for the tests of both runtimes. A few answers stand
// for the program's own rules: addresses with "blocked" in them are refused, as popups and as requests; the space
// bar never reaches the page unless a text field has the focus.
class RecordingClient final : public CefClient,
                              public CefLifeSpanHandler,
                              public CefLoadHandler,
                              public CefRequestHandler,
                              public CefKeyboardHandler,
                              public CefDisplayHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }

  // The size follows the address when the page asked for one.
  bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url, const CefString&,
                     const CefPopupFeatures& features, CefWindowInfo&, CefRefPtr<CefClient>&, CefBrowserSettings&,
                     bool*) override {
    const bool sized = features.widthSet || features.heightSet;
    Add("popup " + url.ToString() +
        (sized ? " " + std::to_string(features.width) + "x" + std::to_string(features.height) : ""));
    return url.ToString().find("blocked") != std::string::npos;
  }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    Add(std::string("created") + (browser->IsPopup() ? " popup" : ""));
    std::lock_guard lock(mutex_);
    browsers_.push_back(browser);
  }
  bool DoClose(CefRefPtr<CefBrowser>) override {
    Add("do close");
    return false;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { Add("before close"); }

  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool loading, bool, bool) override {
    Add(loading ? "loading" : "loaded");
  }
  void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) override { Add("start " + Name(frame)); }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int status) override {
    Add("end " + Name(frame) + " " + std::to_string(status));
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefErrorCode error, const CefString& text,
                   const CefString& url) override {
    Add("error " + Name(frame) + " " + std::to_string(error) + " " + text.ToString() + " " + url.ToString());
  }

  // What the hook is not given, or the thread it runs on when not IO, is noted after the address; a request of a
  // child frame names it. One address is rewritten, as a hook may.
  bool OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefRequest> request) override {
    const std::string referer = request->GetHeader(CefString("Referer")).ToString();
    Add("before " + request->GetURL().ToString() + (referer.empty() ? "" : " from " + referer) +
        (!frame            ? " NO FRAME"
         : frame->IsMain() ? ""
                           : " in " + Name(frame)) +
        (browser ? "" : " NO BROWSER") + (CefCurrentlyOn(TID_IO) ? "" : " NOT ON IO"));
    if (request->GetURL().ToString() == "http://old.example.com/") {
      request->SetURL(CefString("http://new.example.com/"));
    }
    return request->GetURL().ToString().find("blocked") != std::string::npos;
  }
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                   CefRefPtr<CefRequest> request) override {
    const std::string cookie = request->GetHeader(CefString("Cookie")).ToString();
    if (!cookie.empty()) {
      Add("cookie " + cookie);
    }
    return nullptr;
  }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, cef_termination_status_t status) override {
    Add(status == TS_PROCESS_CRASHED ? "page crashed" : "page ended");
  }

  bool OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, const void*, bool*) override {
    Add("key " + std::to_string(event.windows_key_code) + (event.focus_on_editable_field ? " in field" : ""));
    return event.windows_key_code == 32 && !event.focus_on_editable_field;
  }
  bool OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, const void*) override {
    Add("page key " + std::to_string(event.windows_key_code));
    return false;
  }

  void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url) override {
    Add("address " + url.ToString());
  }
  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override { Add("title " + title.ToString()); }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    Add("message " + message->GetName().ToString() + (source == PID_RENDERER ? " from renderer" : ""));
    return true;
  }

  Journal Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(journal_, {});
  }
  // The browsers the client was told of, in order.
  CefRefPtr<CefBrowser> Browser(size_t index) {
    std::lock_guard lock(mutex_);
    return index < browsers_.size() ? browsers_[index] : nullptr;
  }
  // A browser holds its client, so the client lets its browsers go once they are closed, as a real one does.
  void ForgetBrowsers() {
    std::lock_guard lock(mutex_);
    browsers_.clear();
  }

 private:
  static std::string Name(CefRefPtr<CefFrame> frame) { return frame->IsMain() ? "main" : frame->GetName().ToString(); }
  void Add(const std::string& entry) {
    std::lock_guard lock(mutex_);
    journal_.push_back(entry);
  }

  std::mutex mutex_;
  Journal journal_;
  std::vector<CefRefPtr<CefBrowser>> browsers_;
  IMPLEMENT_REFCOUNTING(RecordingClient);
};

}  // namespace webview::testing
