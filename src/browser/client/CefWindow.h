#pragma once

// The client of one embedded browser: it creates the browser inside its owner's window, answers the library's
// callbacks for it and for the popups opened from it, and reports to its owner (the browser's window, load
// errors, the page's bridge calls). Pages get no context menu, no drag and drop, no location, no external
// protocol handlers and at most 20 MiB of storage; the space bar reaches them only in an editable field.
//
// The client lock guards the browser reference, its identifier and window and the popup list; the owner lock
// guards the owner and every call into it. When both are held the client lock comes first. The library calls
// every callback here on the UI thread; the browser may hold the client after its owner has gone.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "browser/client/BrowserClientOwner.h"
#include "browser/client/CefWindowCreateParams.h"
#include "crt/Lock.h"
#include "webview/CefBrowser.h"

class CefWindow : public CefClient,
                  public CefContextMenuHandler,
                  public CefDisplayHandler,
                  public CefDragHandler,
                  public CefGeolocationHandler,
                  public CefKeyboardHandler,
                  public CefLifeSpanHandler,
                  public CefLoadHandler,
                  public CefRequestHandler {
 public:
  // The areas a page declares with "set_non_client_area": the caption and the other areas by name.
  struct NonClientAreas {
    std::array<int32_t, 4> caption{};
    std::map<std::string, std::array<int32_t, 4>> areas;
    int32_t first = 6;
    int32_t second = 12;
  };

  explicit CefWindow(const CefWindowCreateParams& params);

  // The browser's window when it was made at once (a popup always is), otherwise zero.
  virtual HWND CreateBrowser(const CefWindowCreateParams& params, BrowserClientOwner* owner);
  // Only into a valid main frame of a browser that is not loading; the owner retries otherwise.
  virtual void LoadUrl(const CefString& url);
  bool IsLoading();
  // Forced: the page cannot refuse.
  void CloseBrowser();
  void ExecuteJavaScript(const CefString& script, const CefString& scriptUrl);
  // The owner's destructor: from here on no report reaches an owner.
  void DetachOwner();
  // Under the owner lock, when there is an owner.
  void NotifyOwnerLoaded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode);

  CefRefPtr<CefBrowser> Browser();
  std::vector<CefRefPtr<CefBrowser>> PopupBrowsers();
  NonClientAreas GetNonClientAreas();

  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                CefRefPtr<CefProcessMessage> message) override;

  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;
  bool OnDragEnter(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> dragData,
                   cef_drag_operations_mask_t mask) override;
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, const void* osEvent,
                     bool* isKeyboardShortcut) override;
  // Never cancelled; the social network's login dialog opens 130 pixels higher than asked.
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& targetUrl,
                     const CefString& targetFrameName, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings, bool* noJavascriptAccess) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  // The own browser's main frame: the payment services' pages zoomed, the browser's window shown. Every frame's
  // load end, popups' included, goes on to the owner.
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  // Unless the owner takes the error on or the load was aborted, the main frame shows the offline page.
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefErrorCode error,
                   const CefString& errorText, const CefString& failedUrl) override;
  // The resource hooks, on the IO thread: they use no member of the client but the owner, which serves the
  // in-place address.
  bool OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefRequest> request) override;
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request) override;
  bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& originUrl, int64_t newSize,
                      CefRefPtr<CefQuotaCallback> callback) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allowOsExecution) override;
  // The own browser's page went with its render process: its main frame shows the offline page, whatever it showed.
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, cef_termination_status_t status) override;

 private:
  // True when the message was handled.
  bool HandleProcessMessage(const CefRefPtr<CefProcessMessage>& message, const CefRefPtr<CefBrowser>& browser);
  // False without an owner.
  bool CallOwnerExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                                const CefRefPtr<CefListValue>& results);
  void SetNonClientArea(const std::string& name, int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool AsyncCall(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefBrowser>& browser);
  void StoreNonClientAreas(const CefRefPtr<CefListValue>& arguments);
  // The bridge answers only pages the program trusts in the browser's main frame.
  bool IsTrustedCaller(const CefRefPtr<CefBrowser>& browser);
  void ShowOfflinePage(const CefString& failedUrl);
  void ShowOwnBrowserPage(const CefRefPtr<CefBrowser>& browser, const CefRefPtr<CefFrame>& frame);
  // The owner's page text as a handler over a copy of it; none without an owner or text.
  CefRefPtr<CefResourceHandler> MakeInPlaceHandler(const CefRefPtr<CefRequest>& request);

  CefRefPtr<CefBrowser> browser_ ZM_GUARDED_BY(clientLock_);
  BrowserClientOwner* owner_ ZM_GUARDED_BY(ownerLock_) = nullptr;
  crt::RecursiveMutex ownerLock_;
  std::string offlinePage_;
  HWND browserWindow_ ZM_GUARDED_BY(clientLock_) = nullptr;
  std::vector<CefRefPtr<CefBrowser>> popupBrowsers_ ZM_GUARDED_BY(clientLock_);
  int browserId_ ZM_GUARDED_BY(clientLock_) = 0;
  NonClientAreas nonClientAreas_ ZM_GUARDED_BY(clientLock_);
  crt::RecursiveMutex clientLock_;
  IMPLEMENT_REFCOUNTING(CefWindow);
};
