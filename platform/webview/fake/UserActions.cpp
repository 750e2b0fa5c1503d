/*
 * Plays what a user or a page would do to a browser and reports how the client took it. Each
 * action but plain navigation looks up the client's handler, calls its hook on the calling thread
 * and turns the answer into a result. Where the client or handler is missing, popups, menus and
 * drags go ahead, while quota and location are refused.
 */
#include <atomic>

#include "Browser.h"
#include "Runtime.h"
#include "webview/FakeRuntime.h"

namespace webview::fake {
namespace {

// Holds the client's answer to a permission request.
class PermissionAnswer final : public CefAllowCallback {
 public:
  void Continue(bool allow) override { allowed_ = allow; }
  void Cancel() override { allowed_ = false; }
  bool Allowed() const { return allowed_; }

 private:
  // Starts as a refusal, so a client that never answers grants nothing. Atomic because the client
  // may answer on another thread.
  std::atomic<bool> allowed_{false};
  IMPLEMENT_REFCOUNTING(PermissionAnswer);
};

CefRefPtr<CefClient> ClientOf(CefRefPtr<CefBrowser> browser) { return browser->GetHost()->GetClient(); }

}  // namespace

void NavigateAsUser(CefRefPtr<CefBrowser> browser, const std::string& url) {
  // The cast is unchecked: the browser must be one of this runtime's own Browser objects.
  auto* own = static_cast<Browser*>(browser.get());
  own->Load(static_cast<Frame*>(own->GetMainFrame().get()), url, true);
}

bool OpenPopup(CefRefPtr<CefBrowser> browser, const std::string& url, const CefPopupFeatures& features) {
  CefRefPtr<CefClient> client = browser->GetHost()->GetClient();
  CefRefPtr<CefLifeSpanHandler> lifeSpan = client ? client->GetLifeSpanHandler() : nullptr;
  CefWindowInfo windowInfo;
  windowInfo.SetAsPopup(nullptr, CefString());
  CefBrowserSettings settings;
  bool noScriptAccess = false;
  // The hook runs before anything is made, so a cancelled popup leaves no window behind.
  if (lifeSpan && lifeSpan->OnBeforePopup(browser, browser->GetMainFrame(), CefString(url), CefString(), features,
                                          windowInfo, client, settings, &noScriptAccess)) {
    return false;
  }
  CefRefPtr<Browser> popup = Browser::Make(windowInfo, client, browser->GetHost()->GetWindowHandle());
  if (!popup) {
    return false;
  }
  // True means only that the task was queued. The task holds a reference to the popup until it has
  // run, and announces it before loading, so that the client knows the browser before its first
  // load events.
  return PostFunction(TID_UI, [popup, url] {
    popup->Announce();
    popup->GetMainFrame()->LoadURL(CefString(url));
  });
}

int OpenContextMenu(CefRefPtr<CefBrowser> browser, int x, int y) {
  CefRefPtr<CefMenuModel> model = CefMenuModel::Create();
  model->AddItem(1, CefString("Back"));
  model->AddItem(2, CefString("Reload"));
  model->AddItem(3, CefString("View source"));
  CefRefPtr<CefClient> client = ClientOf(browser);
  if (CefRefPtr<CefContextMenuHandler> handler = client ? client->GetContextMenuHandler() : nullptr) {
    handler->OnBeforeContextMenu(browser, browser->GetMainFrame(),
                                 new CefContextMenuParams(x, y, browser->GetMainFrame()->GetURL()), model);
  }
  // Counted after the hook, so the number includes what the client added or removed.
  return model->GetCount();
}

bool DragLinkOnto(CefRefPtr<CefBrowser> browser, const std::string& url) {
  CefRefPtr<CefClient> client = ClientOf(browser);
  CefRefPtr<CefDragHandler> handler = client ? client->GetDragHandler() : nullptr;
  // The hook's true means refused, so the answer is turned round: true here means the link may be
  // dropped, also when nobody handles drags.
  return !(handler && handler->OnDragEnter(browser, new CefDragData(true, CefString(url)), DRAG_OPERATION_LINK));
}

bool RequestQuota(CefRefPtr<CefBrowser> browser, int64_t bytes) {
  CefRefPtr<CefClient> client = ClientOf(browser);
  CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
  CefRefPtr<PermissionAnswer> answer(new PermissionAnswer);
  // Both are needed: the hook must return true and the callback must have been allowed by then. An
  // answer that comes after the hook has returned counts as a refusal.
  return handler && handler->OnQuotaRequest(browser, browser->GetMainFrame()->GetURL(), bytes, answer.get()) &&
         answer->Allowed();
}

bool RequestGeolocation(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefClient> client = ClientOf(browser);
  CefRefPtr<CefGeolocationHandler> handler = client ? client->GetGeolocationHandler() : nullptr;
  CefRefPtr<PermissionAnswer> answer(new PermissionAnswer);
  // Judged as in RequestQuota(): the permission has to be given before the hook returns.
  return handler &&
         handler->OnRequestGeolocationPermission(browser, browser->GetMainFrame()->GetURL(), 1, answer.get()) &&
         answer->Allowed();
}

}  // namespace webview::fake
