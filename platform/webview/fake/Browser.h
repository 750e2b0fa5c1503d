#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Frame.h"
#include "ResourceCache.h"
#include "hlengine/Document.h"
#include "webview/CefBrowser.h"

namespace webview::fake {

// One browser: its window (a child or a popup of the layer's class), its frames and the page its main frame
// shows through the HTML engine. Its state belongs to the UI thread; identity and frames may be asked for
// from the library's other threads.
class Browser final : public CefBrowser, public CefBrowserHost {
 public:
  static CefRefPtr<Browser> Make(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, HWND opener);
  static Browser* FromWindow(HWND window);
  // Force-closes every browser still open (at shutdown).
  static void CloseAll();
  ~Browser() override;

  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  int GetIdentifier() override { return identifier_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that && that->GetIdentifier() == identifier_; }
  bool IsPopup() override { return popup_; }
  bool IsLoading() override;
  bool HasDocument() override;
  void Reload() override;
  void StopLoad() override;
  CefRefPtr<CefFrame> GetMainFrame() override { return mainFrame_; }
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) override;

  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool forceClose) override;
  HWND GetWindowHandle() override { return window_; }
  HWND GetOpenerWindowHandle() override { return opener_; }
  CefRefPtr<CefClient> GetClient() override { return client_; }
  void SetFocus(bool focus) override;
  void WasResized() override;
  void SendKeyEvent(const CefKeyEvent& event) override;

  // UI thread from here on.
  void Announce();
  // A navigation of a frame; the render side may refuse one the page started.
  void Load(CefRefPtr<Frame> frame, const std::string& url, bool pageStarted);
  void ShowPage(const std::string& markup, const std::string& url, std::shared_ptr<ResourceCache> cache);
  CefRefPtr<Frame> AddChildFrame(CefRefPtr<Frame> parent, const std::string& name);
  void SetLoading(bool loading);
  // The window went: the client hears OnBeforeClose and the browser leaves the list.
  void Closed();
  bool Closing() const { return closed_; }

 private:
  Browser(CefRefPtr<CefClient> client, HWND opener, bool popup);
  void StartLoad(CefRefPtr<Frame> frame, const std::string& url);
  void DropChildFrames();

  const int identifier_;
  const CefRefPtr<CefClient> client_;
  const HWND opener_;
  const bool popup_;
  HWND window_ = nullptr;
  CefRefPtr<Frame> mainFrame_;
  std::mutex mutex_;
  std::vector<CefRefPtr<Frame>> childFrames_;
  bool loading_ = false;
  bool closed_ = false;
  std::unique_ptr<hlengine::Document> page_;
  std::shared_ptr<ResourceCache> pageData_;
  IMPLEMENT_REFCOUNTING(Browser);
};

}  // namespace webview::fake
