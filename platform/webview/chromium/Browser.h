#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "chromium/DevToolsConnection.h"
#include "chromium/Frame.h"
#include "chromium/PageStartedNavigations.h"
#include "chromium/Screencast.h"
#include "fake/BrowserBase.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"

namespace webview::chromium {

// One browser over a Chromium page target: its window (a child or a popup of the layer's class) shows the
// page's screencast and hands its input to the page; the target's events become the client's callbacks. Its
// state belongs to the UI thread; identity, frames and lookups may be asked for from the library's other threads.
class Browser final : public fake::BrowserBase {
 public:
  // The window exists at once; the target, OnAfterCreated and the load of the address follow on the UI thread.
  static CefRefPtr<Browser> Create(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   HWND opener);
  // Every event the browsers hear, one listener per method, dispatched by session.
  static void ListenTo(DevToolsConnection& connection);
  // Chromium is gone: every open browser hears that its page ended and keeps its window, blank, until it is asked to
  // load an address while another Chromium serves.
  static void PeerLost();
  // Force-closes every browser still open (at shutdown).
  static void CloseAll();
  // Every page a visible window shows has ended its load and is pictured as it is now.
  static bool AllSettled();
  static CefRefPtr<Browser> OfSession(const std::string& sessionId);
  static CefRefPtr<Browser> OfTarget(const std::string& targetId);
  static CefRefPtr<Browser> FromWindow(HWND window);
  ~Browser() override;

  // How long, on the process's clock, a new browser waits for Chromium to answer the commands that make its page
  // (target, session, events, interception and bridge) before its load fails. Chromium answers them in milliseconds
  // once it runs, the first page after its start of a few seconds; one answer that never comes must not hold the
  // window for ever.
  static constexpr uint64_t kSetUpMilliseconds = 20000;

  bool HasDocument() override;
  void Reload() override;
  void StopLoad() override;
  CefRefPtr<CefFrame> GetMainFrame() override { return mainFrame_; }

  void WasResized() override;
  void SendKeyEvent(const CefKeyEvent& event) override;

  // Any thread from here on.
  std::string SessionId();
  std::string TargetId();
  // The frame of that Chromium id; the main frame for an empty id; null for one the browser does not know.
  CefRefPtr<Frame> FrameOf(const std::string& chromiumFrameId);
  // Of the document request of that frame now being made: the kind of navigation when the page started it,
  // nullopt when the program did (or for a frame's first load).
  std::optional<NavigationType> TakePageStartedNavigation(const std::string& frameId);
  void PageRequestedNavigation(const std::string& frameId, const std::string& reason);
  // The frame whose main script context that is; null for another world's or one gone.
  CefRefPtr<Frame> FrameOfContext(int contextId);
  // A script context went (every one for nullopt): scripts wait for the frame's next page.
  void ForgetContext(std::optional<int> contextId);

  // UI thread from here on.
  void Navigate(CefRefPtr<Frame> frame, const std::string& url);
  void Evaluate(CefRefPtr<Frame> frame, const std::string& code);
  // The window's messages; the result of one the browser has handled.
  std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The window went: the target closes, the client hears OnBeforeClose and the browser leaves the list.
  void Closed();

  // The page target's events.
  void OnFrameStartedLoading(const Json::Value& params);
  void OnDocumentRequest(const Json::Value& params);
  void OnDocumentResponse(const Json::Value& params);
  void OnFrameStoppedLoading(const Json::Value& params);
  void OnFrameLoaded(const std::string& frameId, const std::string& loaderId);
  void OnDocumentFailed(const Json::Value& params);
  void OnFrameNavigated(const Json::Value& params);
  void OnFrameAttached(const Json::Value& params);
  void OnFrameDetached(const Json::Value& params);
  void OnTargetInfo(const Json::Value& targetInfo);
  void OnScreencastFrame(const Json::Value& params);
  void OnWindowOpen(const Json::Value& params);
  void AnswerDialog(bool accept);
  // The page's render process ended; the page is not loaded again.
  void OnPageEnded();
  // The page's target went without the program closing it: the window goes too.
  void OnTargetGone();
  // The page opened a target: the client may cancel it, else a popup browser of the client attaches to it.
  void OnPopupTarget(const Json::Value& targetInfo);

 private:
  Browser(DevToolsConnection& connection, CefRefPtr<CefClient> client, HWND opener, bool popup);
  static CefRefPtr<Browser> MakeWindow(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, HWND opener);
  std::vector<CefRefPtr<CefFrame>> Frames() override;
  // The main frame first, typed.
  std::vector<CefRefPtr<Frame>> AllFrames();
  void Send(const std::string& method, Json::Value params = Json::Value(Json::objectValue),
            DevToolsConnection::Reply reply = nullptr);
  void CreateTarget(const std::string& url);
  // Whether this browser's Chromium is still the one pages are shown by.
  bool ServesPages() const;
  void ServeInProcess();
  void AttachTo(const std::string& targetId, const std::string& url);
  void SetUp(const std::string& sessionId, const std::string& url);
  // The set-up gets kSetUpMilliseconds from now.
  void BoundSetUp(const std::string& url);
  void SetUpTimedOut(const std::string& url);
  void MakePageAgain(const std::string& url);
  void Ready(const std::string& url);
  void Announce();
  // Besides telling the client, a page that has stopped loading is pictured again.
  void SetLoading(bool loading);
  void FailLoad(CefRefPtr<Frame> frame, const std::string& errorText, const std::string& url);
  void StartLoad(CefRefPtr<Frame> frame, const std::string& loaderId);
  void EndLoad(CefRefPtr<Frame> frame);
  CefRefPtr<Frame> ChildFrame(const std::string& frameId, const std::string& parentId);
  void DropChildFrames();
  SIZE ClientSize() const;
  void ShowScreencast(bool visible);
  // A picture of the page as it is now, for a window that shows.
  void CapturePage();
  bool Settled();
  void PictureShown();
  void Paint();
  // What the parent paints of its client area under the window, on white where it paints nothing.
  void PaintParentUnder(HDC dc, const RECT& client);
  void Repaint();
  // Work for a library thread, the browser held until it has run.
  bool PostHeld(CefThreadId thread, std::function<void()> work);
  void DispatchKey(const CefKeyEvent& event);
  void DeliverNextKey();

  DevToolsConnection* connection_;
  // What the program asked for, until the client is told of the browser.
  struct PendingCreation {
    CefWindowInfo windowInfo;
    std::string url;
  };
  std::optional<PendingCreation> pending_;
  CefRefPtr<Frame> mainFrame_;
  std::mutex mutex_;
  std::string targetId_;
  std::string sessionId_;
  std::map<std::string, CefRefPtr<Frame>> childFrames_;
  bool hasDocument_ = false;
  bool announced_ = false;
  // A picture of a document of the page has been shown. Until then a child window is its parent's client area, so
  // that whatever the host shows while Chromium starts and the page loads stays in sight instead of a white
  // window; from then on it is the page's, blank when the page is gone.
  bool pagePictured_ = false;
  // The set-up has ended, ready or past its time: whatever of it comes later changes nothing.
  bool setUpOver_ = false;
  std::string title_;
  std::string popupUrl_;
  std::vector<std::string> popupFeatures_;
  Screencast screencast_{
      [this](const std::string& method, Json::Value params) { Send(method, std::move(params)); },
      [this](const std::string& method, Json::Value params, DevToolsConnection::Reply reply) {
        Send(method, std::move(params),
             [self = CefRefPtr<Browser>(this), reply = std::move(reply)](
                 const Json::Value& result, const std::string& error) { reply(result, error); });
      },
      [this](CefThreadId thread, std::function<void()> work) { return PostHeld(thread, std::move(work)); },
      [this] { PictureShown(); }};
  PageStartedNavigations navigations_;
  // Keys wait in order while the page is asked whether its focus is in an editable field.
  std::deque<CefKeyEvent> keys_;
  IMPLEMENT_REFCOUNTING(Browser);
};

}  // namespace webview::chromium
