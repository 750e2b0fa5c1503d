/*
 * Declares both directions of the browser interface. The program calls down through CefBrowser,
 * its host and its frames; the runtime calls back through the handlers that a CefClient returns. A
 * client overrides only what it cares about: a null handler or a default hook lets loads, popups,
 * keys and drags go on, and refuses quota, location and external protocols. The interfaces derive
 * virtually from CefBase, so one class can implement several of them and still have a single
 * reference count.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "webview/CefBase.h"
#include "webview/CefContextMenu.h"
#include "webview/CefProcessMessage.h"
#include "webview/CefRequest.h"
#include "webview/CefResourceHandler.h"
#include "webview/CefString.h"
#include "webview/CefTypes.h"

// Named ahead because the interfaces refer to one another. A declaration can use CefRefPtr of an
// unfinished type; the full type is needed only where a reference is really copied or dropped.
class CefBrowser;
class CefBrowserHost;
class CefClient;

class CefFrame : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual bool IsMain() = 0;
  virtual CefString GetName() = 0;
  virtual int64_t GetIdentifier() = 0;
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual void LoadURL(const CefString& url) = 0;
  // Recorded with the frame, the script's address and its first line; no script runs here.
  virtual void ExecuteJavaScript(const CefString& code, const CefString& scriptUrl, int startLine) = 0;
};

// The page's side of a browser: loading, frames and messages. Window, focus, closing and the
// client belong to its host, and GetHost() here and GetBrowser() there lead from one to the other.
class CefBrowser : public virtual CefBase {
 public:
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool IsLoading() = 0;
  virtual bool HasDocument() = 0;
  virtual void Reload() = 0;
  virtual void StopLoad() = 0;
  // The user actions take the page's address from this frame when they ask the client for a
  // permission.
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
  // Delivered to the other side at its next turn; answers false when the target is not the other side.
  virtual bool SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) = 0;
};

enum cef_key_event_type_t { KEYEVENT_RAWKEYDOWN = 0, KEYEVENT_KEYDOWN, KEYEVENT_KEYUP, KEYEVENT_CHAR };

// A default event is a raw key-down with no key and no modifiers, so a sender has to set the type
// for any other kind.
struct CefKeyEvent {
  cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
  uint32_t modifiers = 0;
  int windows_key_code = 0;
  int native_key_code = 0;
  bool is_system_key = false;
  // Holds one UTF-16 unit, so a character above U+FFFF does not fit into a single event.
  char16_t character = 0;
  char16_t unmodified_character = 0;
  bool focus_on_editable_field = false;
};

class CefBrowserHost : public virtual CefBase {
 public:
  // The browser's window exists at once; OnAfterCreated follows at the next loop work, then the address loads.
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings);
  // Hands the browser to the caller, where CreateBrowser() answers only a bool and the client
  // first meets the browser in OnAfterCreated().
  static CefRefPtr<CefBrowser> CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                 const CefString& url, const CefBrowserSettings& settings);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Asks the client's DoClose first unless forced; the window goes and OnBeforeClose follows.
  virtual void CloseBrowser(bool forceClose) = 0;
  virtual HWND GetWindowHandle() = 0;
  virtual HWND GetOpenerWindowHandle() = 0;
  // May be null, so callers test it before they ask it for a handler.
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual void WasResized() = 0;
  virtual void SendKeyEvent(const CefKeyEvent& event) = 0;
};

struct CefPopupFeatures {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // Tells a value that was given from one left out: x = 0 with xSet true asks for position 0,
  // while x = 0 with xSet false leaves the position open.
  bool xSet = false, ySet = false, widthSet = false, heightSet = false;
};

// Follows a browser from birth to end: OnAfterCreated() once it exists, DoClose() when an unforced
// close is asked for, OnBeforeClose() last.
class CefLifeSpanHandler : public virtual CefBase {
 public:
  // True cancels the popup.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&, const CefString&,
                             const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&, CefBrowserSettings&,
                             bool*) {
    // The default lets the popup open with its opener's client, because the client argument
    // arrives holding that one. An override can assign another client or change the window info,
    // and the popup is built from what the hook leaves there.
    return false;
  }
  virtual void OnAfterCreated(CefRefPtr<CefBrowser>) {}
  // True when the client closes the window itself.
  virtual bool DoClose(CefRefPtr<CefBrowser>) { return false; }
  // A CefRefPtr that the client keeps beyond this hook holds the browser object in memory although
  // its window is gone.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser>) {}
};

class CefLoadHandler : public virtual CefBase {
 public:
  // The flags say, in this order, whether the browser is loading, can go back and can go forward.
  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool, bool, bool) {}
  virtual void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>) {}
  // The number is the HTTP status of the response, so a page served with 404 still ends here and
  // not in OnLoadError().
  virtual void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) {}
  // The two strings are the error's text and the address that failed.
  virtual void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefErrorCode, const CefString&,
                           const CefString&) {}
};

enum cef_termination_status_t { TS_ABNORMAL_TERMINATION, TS_PROCESS_WAS_KILLED, TS_PROCESS_CRASHED };

// The resource hooks run on the IO thread.
class CefRequestHandler : public virtual CefBase {
 public:
  // True cancels the request; the request's address may be changed.
  virtual bool OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>) { return false; }
  // Called on the IO thread, so whatever a client shares between this hook and its UI-thread hooks
  // needs its own guarding. Null declines the request and leaves it to the sources that come next.
  virtual CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                           CefRefPtr<CefRequest>) {
    return nullptr;
  }
  // The old address is read-only; the new one is passed by reference, so the client can send the
  // redirect elsewhere.
  virtual void OnResourceRedirect(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&, CefString&) {}
  // True when the client answers the callback (now or later); false refuses the quota.
  virtual bool OnQuotaRequest(CefRefPtr<CefBrowser>, const CefString&, int64_t, CefRefPtr<CefQuotaCallback>) {
    // Returning false is a refusal in itself, so the callback need not be touched.
    return false;
  }
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser>, const CefString&, bool& allowOsExecution) {
    // Written out, so the refusal does not depend on what the caller had put in the flag.
    allowOsExecution = false;
  }
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, cef_termination_status_t) {}
};

class CefKeyboardHandler : public virtual CefBase {
 public:
  // True keeps the event from the page.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent&, const void*, bool*) { return false; }
  // The second chance at a key, after the page has had it; OnPreKeyEvent() comes before the page.
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent&, const void*) { return false; }
};

class CefDisplayHandler : public virtual CefBase {
 public:
  // An address belongs to a frame, so a client that shows one address has to check for the main
  // frame. A title belongs to the whole browser.
  virtual void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&) {}
  virtual void OnTitleChange(CefRefPtr<CefBrowser>, const CefString&) {}
};

class CefContextMenuHandler : public virtual CefBase {
 public:
  // The model is shared and not copied: items changed here are changed for the caller, which reads
  // the model after the hook returns.
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                   CefRefPtr<CefMenuModel>) {}
};

class CefDragHandler : public virtual CefBase {
 public:
  // True refuses the drag.
  virtual bool OnDragEnter(CefRefPtr<CefBrowser>, CefRefPtr<CefDragData>, cef_drag_operations_mask_t) { return false; }
};

class CefGeolocationHandler : public virtual CefBase {
 public:
  // True when the client answers the callback; false refuses the location.
  virtual bool OnRequestGeolocationPermission(CefRefPtr<CefBrowser>, const CefString&, int,
                                              CefRefPtr<CefGeolocationCallback>) {
    return false;
  }
};

// The runtime's way to all of the client's handlers. The user actions ask the getter anew each
// time, so a handler that keeps state should be the same object on every call. A class that
// implements the handlers itself can return `this`, since CefRefPtr adds a reference of its own.
class CefClient : public virtual CefBase {
 public:
  virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
  virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
  virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() { return nullptr; }
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
  virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
  // The process id names the side that sent the message. False reports it as not handled, which is
  // the default for each message.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId, CefRefPtr<CefProcessMessage>) {
    return false;
  }
};
