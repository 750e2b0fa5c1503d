#pragma once

// The embedded browser's application object, one in every process: in the browser process it gives every
// child process its switches and sets the cookie schemes; in a render process it refuses unwanted
// navigations, runs the page callbacks of asynchronous bridge calls when their answers come and hands every
// render-side event on to its render delegates; everywhere it registers "res".

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "browser/render/AsyncCallbackMap.h"
#include "webview/CefApp.h"

class ClientApp final : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
 public:
  // What render-side code adds to the application; each default only lets go of what it was given.
  class RenderDelegate : public virtual CefBase {
   public:
    virtual void OnRenderThreadCreated(CefRefPtr<ClientApp>, CefRefPtr<CefListValue>) {}
    virtual void OnWebKitInitialized(CefRefPtr<ClientApp>) {}
    virtual void OnBrowserCreated(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>) {}
    virtual void OnBrowserDestroyed(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>) {}
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientApp>) { return nullptr; }
    // True cancels the navigation.
    virtual bool OnBeforeNavigation(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                    CefRefPtr<CefRequest>, NavigationType, bool) {
      return false;
    }
    virtual void OnContextCreated(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                  CefRefPtr<CefV8Context>) {}
    virtual void OnContextReleased(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                   CefRefPtr<CefV8Context>) {}
    virtual void OnUncaughtException(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                     CefRefPtr<CefV8Context>, CefRefPtr<CefV8Exception>, CefRefPtr<CefV8StackTrace>) {}
    virtual void OnFocusedNodeChanged(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                      CefRefPtr<CefDOMNode>) {}
    // True when the delegate handled the message.
    virtual bool OnProcessMessageReceived(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>, CefProcessId,
                                          CefRefPtr<CefProcessMessage>) {
      return false;
    }
  };

  // Ordered by the delegates' identity, as the library's own client application orders them.
  struct ByIdentity {
    bool operator()(const CefRefPtr<RenderDelegate>& left, const CefRefPtr<RenderDelegate>& right) const {
      return std::less<RenderDelegate*>()(left.get(), right.get());
    }
  };
  using RenderDelegateSet = std::set<CefRefPtr<RenderDelegate>, ByIdentity>;

  // With the program's render delegates.
  ClientApp();
  // With these delegates in place of the program's.
  explicit ClientApp(RenderDelegateSet renderDelegates);

  // Every process.
  void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  // The browser process.
  void OnContextInitialized() override;
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> commandLine) override;
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extraInfo) override;

  // A render process.
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extraInfo) override;
  void OnWebKitInitialized() override;
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
  // The first load handler a delegate gives.
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  // History navigations are refused; link clicks and redirects to "http" or any other unknown scheme, or to an
  // "https" host that is not friendly, too; then the delegates may refuse.
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                          NavigationType navigationType, bool isRedirect) override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context,
                           CefRefPtr<CefV8Exception> exception, CefRefPtr<CefV8StackTrace> stackTrace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  // The first delegate that handles the message ends the search; otherwise an answer to an asynchronous call
  // runs its callback.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess,
                                CefRefPtr<CefProcessMessage> message) override;

  // The first entry under a key stays.
  void SetAsyncCallback(const std::string& key, CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> function);

 private:
  static void CreateRenderDelegates(RenderDelegateSet& delegates);
  bool RunAsyncCallback(const CefRefPtr<CefProcessMessage>& message);
  void DropAsyncCallbacksOf(const CefRefPtr<CefV8Context>& context);

  AsyncCallbackMap callbacks_;
  RenderDelegateSet renderDelegates_;
  const std::vector<CefString> cookieSchemes_{CefString("http"), CefString("https")};
  IMPLEMENT_REFCOUNTING(ClientApp);
};
