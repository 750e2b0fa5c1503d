#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "webview/CefBrowser.h"

namespace webview::chromium {

class Browser;

// The main frame of a browser or one of its iframes, known to Chromium by its frame id. Its address, name and
// script context may be asked for from any thread; the state of its load belongs to the UI thread.
class Frame final : public CefFrame {
 public:
  Frame(Browser& browser, std::string chromiumId, CefRefPtr<CefFrame> parent);

  bool IsValid() override;
  bool IsMain() override { return !parent_; }
  CefString GetName() override;
  int64_t GetIdentifier() override { return identifier_; }
  CefRefPtr<CefFrame> GetParent() override { return parent_; }
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) override;

  std::string ChromiumId();
  void SetChromiumId(const std::string& id);
  // The address as Chromium has it.
  void SetUrl(const std::string& url);
  void SetName(const std::string& name);
  // The frame's main script context, once it has one.
  std::optional<int> ContextId();
  void SetContextId(std::optional<int> contextId);
  void Detach();

  // The document load now under way (UI thread).
  struct Load {
    std::string requestId;
    std::string url;
    int status = 0;
    bool loading = false;
    bool errorReported = false;
    // The program's navigation of the frame until it commits or fails: its loader as Chromium names it, empty until
    // Chromium has. Chromium tells a load's start more than once and without its loader, so a flag taken by the
    // first would leave the program's load to look like one of Chromium's own.
    std::optional<std::string> programLoader;
    // The loader under way when the program asked: news of it (its error page) is not of the program's navigation.
    std::string loaderBeforeProgram;
    // The frame shows Chromium's own page about a failed load; Chromium's retries of it are no loads of the program.
    bool errorPage = false;
    bool silent = false;

    // The program asked for the frame's next load.
    void ProgramStarted() {
      programLoader = std::string();
      loaderBeforeProgram = requestId;
      errorReported = false;
      silent = false;
    }
    // Until Chromium names the program's loader, the first new one is taken for it.
    void NameProgramLoader(const std::string& loaderId) {
      if (programLoader && programLoader->empty() && loaderId != loaderBeforeProgram) {
        programLoader = loaderId;
      }
    }
    bool IsProgramLoad(const std::string& loaderId) const {
      return programLoader && (programLoader->empty() ? loaderId != loaderBeforeProgram : *programLoader == loaderId);
    }
    // A load while the frame shows Chromium's error page is one of Chromium's retries unless the program started it.
    bool IsChromiumRetry(const std::string& loaderId) const { return errorPage && !IsProgramLoad(loaderId); }
  };
  Load& CurrentLoad() { return load_; }
  // Counts the program's navigations of the frame; an answer about one that is no longer the latest is stale.
  uint64_t NextNavigation() { return ++navigations_; }
  bool IsLatestNavigation(uint64_t navigation) const { return navigations_ == navigation; }

 private:
  Browser* browser_;
  const int64_t identifier_;
  const CefRefPtr<CefFrame> parent_;
  std::mutex mutex_;
  std::string chromiumId_;
  uint64_t navigations_ = 0;
  std::string url_;
  std::string name_;
  std::optional<int> contextId_;
  Load load_;
  IMPLEMENT_REFCOUNTING(Frame);
};

}  // namespace webview::chromium
