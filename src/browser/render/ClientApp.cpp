/*
 * Answers the library's process callbacks: it sets schemes, cookies and child switches, and in a
 * render process passes events through a set of render delegates. Where a callback has a result,
 * the first delegate to give one ends the loop. Page functions waiting for answers are held here
 * by key. A process message that no delegate takes is looked up by its name among those keys, and
 * the function found runs in the context it came from. When a context is released its entries go
 * too, after the delegates have been told.
 */
#include "browser/render/ClientApp.h"

#include <string>
#include <utility>

#include "browser/client/IsCefFriendlyDomain.h"
#include "browser/client/ParseResourceUrl.h"
#include "browser/render/ClientAppExtensionHandler.h"
#include "browser/render/ClientRenderDelegate.h"
#include "browser/render/V8ListConversions.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "webview/CefCookie.h"

namespace {

// Every child process, whatever its type; the sandbox is never used.
constexpr const char* kChildSwitches[] = {"proxy-auto-detect", "disable-gpu", "disable-software-rasterizer",
                                          "no-sandbox"};

// An address a page must not be taken to: any scheme but the program's own and "https", and an "https" host
// that is not friendly. What does not parse is left to the library.
bool IsUnwantedDestination(const CefRefPtr<CefRequest>& request) {
  // Without a request there is no address to judge, so the navigation is not refused here and the
  // delegates still get their say.
  if (!request) {
    return false;
  }
  std::u16string path;
  std::u16string mimeType;
  uint32_t kind = 0;
  std::u16string host;
  ParseResourceUrl(request->GetURL().ToString16(), path, mimeType, kind, host);
  if (kind == kdw::common_ui::kSchemeOther) {
    return true;
  }
  // A link to an "https" page on a friendly host gives false and may go on; the same link to
  // another host gives true. The host counts for "https" only, so the program's own scheme passes
  // whatever its host.
  return kind == kdw::common_ui::kSchemeHttps && !IsCefFriendlyDomain(host.c_str());
}

}  // namespace

ClientApp::ClientApp() { CreateRenderDelegates(renderDelegates_); }

ClientApp::ClientApp(RenderDelegateSet renderDelegates) : renderDelegates_(std::move(renderDelegates)) {}

// Static, because it only fills the set it is given and needs nothing of the object under
// construction. The set's reference keeps each delegate alive as long as the application.
void ClientApp::CreateRenderDelegates(RenderDelegateSet& delegates) {
  delegates.insert(new client_renderer::ClientRenderDelegate);
}

void ClientApp::OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) {
  // The three flags register "res" as neither standard, nor local, nor display-isolated. The
  // library expects the same registration in every process, so it must not depend on the process
  // type.
  registrar->AddCustomScheme(CefString("res"), false, false, false);
}

void ClientApp::OnContextInitialized() {
  if (CefRefPtr<CefCookieManager> cookies = CefCookieManager::GetGlobalManager()) {
    cookies->SetSupportedSchemes(cookieSchemes_);
  }
}

void ClientApp::OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> commandLine) {
  for (const char* name : kChildSwitches) {
    commandLine->AppendSwitch(CefString(name));
  }
}

void ClientApp::OnRenderProcessThreadCreated(CefRefPtr<CefListValue>) {}

void ClientApp::OnRenderThreadCreated(CefRefPtr<CefListValue> extraInfo) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnRenderThreadCreated(this, extraInfo);
  }
}

void ClientApp::OnWebKitInitialized() {
  // Registered here because an extension must be known before the first script context is made.
  // The handler holds a reference to this object, through which it stores callbacks later.
  CefRegisterExtension(CefString(kAppExtensionName), CefString(kAppExtensionSource),
                       new ClientAppExtensionHandler(this));
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnWebKitInitialized(this);
  }
}

void ClientApp::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnBrowserCreated(this, browser);
  }
}

void ClientApp::OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnBrowserDestroyed(this, browser);
  }
}

CefRefPtr<CefLoadHandler> ClientApp::GetLoadHandler() {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    if (CefRefPtr<CefLoadHandler> handler = delegate->GetLoadHandler(this)) {
      return handler;
    }
  }
  return nullptr;
}

bool ClientApp::OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, NavigationType navigationType, bool isRedirect) {
  // The order matters: history moves are refused before any address is looked at, then links and
  // redirects are checked, and only what is left reaches the delegates. A load that is neither a
  // link click nor a redirect skips the address check, so the program can open a page that a link
  // could not lead to.
  if (navigationType == NAVIGATION_BACK_FORWARD) {
    return true;
  }
  if ((navigationType == NAVIGATION_LINK_CLICKED || isRedirect) && IsUnwantedDestination(request)) {
    return true;
  }
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    if (delegate->OnBeforeNavigation(this, browser, frame, request, navigationType, isRedirect)) {
      return true;
    }
  }
  return false;
}

void ClientApp::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnContextCreated(this, browser, frame, context);
  }
}

void ClientApp::OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefV8Context> context) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnContextReleased(this, browser, frame, context);
  }
  // Comes after the delegates, so an entry that one of them adds while the context is being
  // released is removed as well.
  DropAsyncCallbacksOf(context);
}

void ClientApp::OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                                    CefRefPtr<CefV8StackTrace> stackTrace) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnUncaughtException(this, browser, frame, context, exception, stackTrace);
  }
}

void ClientApp::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefDOMNode> node) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    delegate->OnFocusedNodeChanged(this, browser, frame, node);
  }
}

bool ClientApp::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                         CefRefPtr<CefProcessMessage> message) {
  for (const CefRefPtr<RenderDelegate>& delegate : renderDelegates_) {
    if (delegate->OnProcessMessageReceived(this, browser, sourceProcess, message)) {
      return true;
    }
  }
  // Reached only when no delegate took the message; false tells the library that nobody handled
  // it.
  return RunAsyncCallback(message);
}

void ClientApp::SetAsyncCallback(const std::string& key, CefRefPtr<CefV8Context> context,
                                 CefRefPtr<CefV8Value> function) {
  // try_emplace leaves an existing entry untouched, so a second call under the same key keeps the
  // first function and its answers go there.
  callbacks_.try_emplace(key, AsyncCallback{std::move(context), std::move(function)});
}

// The answer's items go to the callback as one array; the entry stays for further answers.
bool ClientApp::RunAsyncCallback(const CefRefPtr<CefProcessMessage>& message) {
  if (callbacks_.empty()) {
    return false;
  }
  // The message's name is the key itself, so an answer must be named with the key that was sent
  // along with the call.
  auto found = callbacks_.find(message->GetName().ToString());
  if (found == callbacks_.end()) {
    return false;
  }
  // Own references, not the iterator, are used from here on: the function runs page script, which
  // may change the table, and both objects must live until Exit.
  const CefRefPtr<CefV8Context> context = found->second.context;
  const CefRefPtr<CefV8Value> function = found->second.function;
  // V8 values can only be made inside an entered context, so this must come before CreateArray,
  // and each Enter needs its Exit.
  context->Enter();
  CefRefPtr<CefListValue> results = message->GetArgumentList();
  CefRefPtr<CefV8Value> answer = CefV8Value::CreateArray(static_cast<int>(results->GetSize()));
  CopyListToV8Array(results, answer);
  // An answer of three items calls the function with one argument, an array of length 3; an empty
  // answer gives an array of length 0. The function's own result is not used, so the message
  // counts as handled whatever the script does.
  function->ExecuteFunction(nullptr, {answer});
  context->Exit();
  return true;
}

void ClientApp::DropAsyncCallbacksOf(const CefRefPtr<CefV8Context>& context) {
  // IsSame compares the underlying V8 contexts; comparing pointers could miss an entry, since the
  // library may wrap one context in several objects.
  std::erase_if(callbacks_, [&context](const auto& entry) { return entry.second.context->IsSame(context); });
}
