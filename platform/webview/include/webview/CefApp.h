#pragma once

#include "webview/CefBase.h"
#include "webview/CefBrowser.h"
#include "webview/CefCommandLine.h"
#include "webview/CefDOM.h"
#include "webview/CefProcessMessage.h"
#include "webview/CefRequest.h"
#include "webview/CefResourceHandler.h"
#include "webview/CefTask.h"
#include "webview/CefTypes.h"
#include "webview/CefV8.h"
#include "webview/CefValues.h"

class CefBrowserProcessHandler : public virtual CefBase {
 public:
  virtual void OnContextInitialized() {}
  // The command line of a render process about to start; switches added here reach it.
  virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine>) {}
  // What goes along to the render side's OnRenderThreadCreated.
  virtual void OnRenderProcessThreadCreated(CefRefPtr<CefListValue>) {}
};

enum cef_navigation_type_t {
  NAVIGATION_LINK_CLICKED = 0,
  NAVIGATION_FORM_SUBMITTED,
  NAVIGATION_BACK_FORWARD,
  NAVIGATION_RELOAD,
  NAVIGATION_FORM_RESUBMITTED,
  NAVIGATION_OTHER
};
using NavigationType = cef_navigation_type_t;

// Render-side hooks. They run on the renderer thread, on values the page hands over.
class CefRenderProcessHandler : public virtual CefBase {
 public:
  virtual void OnRenderThreadCreated(CefRefPtr<CefListValue>) {}
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser>) {}
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser>) {}
  // The render side's own view of page loads; null hears none.
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  // True cancels a navigation the page started.
  virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, NavigationType,
                                  bool) {
    return false;
  }
  virtual void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) {}
  virtual void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) {}
  // A page's script threw and nothing caught it.
  virtual void OnUncaughtException(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>,
                                   CefRefPtr<CefV8Exception>, CefRefPtr<CefV8StackTrace>) {}
  // The focus moved to an element of the page, or off every element (a null node).
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefDOMNode>) {}
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId, CefRefPtr<CefProcessMessage>) {
    return false;
  }
};

class CefApp : public virtual CefBase {
 public:
  virtual void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine>) {}
  virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar>) {}
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

// -1 in the browser process; in a sub-process (a "--type" switch) its exit code once it has run.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windowsSandboxInfo);
// Records the settings, runs the application's start-up hooks and starts the library's threads.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* windowsSandboxInfo);
// Runs the UI thread's due work: tasks, browser callbacks, messages between the two sides.
void CefDoMessageLoopWork();
// Closes the browsers still open, keeps the persistent cookies and stops the threads.
void CefShutdown();

// The C interface's names for the same calls.
extern "C" {
void cef_do_message_loop_work();
void cef_shutdown();
int cef_post_task(int threadId, CefTask* task);
}
