#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BrowserBase.h"
#include "Frame.h"
#include "ResourceCache.h"
#include "hlengine/Document.h"
#include "webview/CefBrowser.h"

namespace webview::fake {

// One browser: its window (a child or a popup of the layer's class), its frames and the page its main frame
// shows through the HTML engine. Its state belongs to the UI thread; identity and frames may be asked for
// from the library's other threads.
class Browser final : public BrowserBase {
 public:
  static CefRefPtr<Browser> Make(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, HWND opener);
  static Browser* FromWindow(HWND window);
  // Force-closes every browser still open (at shutdown).
  static void CloseAll();
  ~Browser() override;

  bool HasDocument() override;
  void Reload() override;
  void StopLoad() override;
  CefRefPtr<CefFrame> GetMainFrame() override { return mainFrame_; }

  void WasResized() override;
  void SendKeyEvent(const CefKeyEvent& event) override;

  // UI thread from here on.
  void Announce();
  // A navigation of a frame; the render side may refuse one the page started.
  void Load(CefRefPtr<Frame> frame, const std::string& url, bool pageStarted);
  void ShowPage(const std::string& markup, const std::string& url, std::shared_ptr<ResourceCache> cache);
  CefRefPtr<Frame> AddChildFrame(CefRefPtr<Frame> parent, const std::string& name);
  // The window went: the client hears OnBeforeClose and the browser leaves the list.
  void Closed();

 private:
  Browser(CefRefPtr<CefClient> client, HWND opener, bool popup);
  std::vector<CefRefPtr<CefFrame>> Frames() override;
  void StartLoad(CefRefPtr<Frame> frame, const std::string& url);
  void DropChildFrames();

  CefRefPtr<Frame> mainFrame_;
  std::mutex mutex_;
  std::vector<CefRefPtr<Frame>> childFrames_;
  std::unique_ptr<hlengine::Document> page_;
  std::shared_ptr<ResourceCache> pageData_;
  IMPLEMENT_REFCOUNTING(Browser);
};

}  // namespace webview::fake
