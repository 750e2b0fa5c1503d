#pragma once

#include <mutex>
#include <string>

#include "webview/CefBrowser.h"

namespace webview::fake {

class Browser;

// The main frame of a browser or one of its iframes.
class Frame final : public CefFrame {
 public:
  Frame(Browser& browser, int64_t identifier, std::string name, CefRefPtr<CefFrame> parent);

  bool IsValid() override;
  bool IsMain() override { return !parent_; }
  CefString GetName() override { return CefString(name_); }
  int64_t GetIdentifier() override { return identifier_; }
  CefRefPtr<CefFrame> GetParent() override { return parent_; }
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) override;

  void SetUrl(const std::string& url);
  // Counts the loads started in the frame; a load that is no longer the latest reports nothing.
  uint64_t NextLoad() { return ++loads_; }
  bool IsLatest(uint64_t load) const { return loads_ == load; }
  void Detach();

 private:
  Browser* browser_;
  const int64_t identifier_;
  const std::string name_;
  const CefRefPtr<CefFrame> parent_;
  std::mutex mutex_;
  std::string url_;
  uint64_t loads_ = 0;
  IMPLEMENT_REFCOUNTING(Frame);
};

}  // namespace webview::fake
