#pragma once

#include <functional>
#include <string>

#include "Frame.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/FakeRuntime.h"

namespace webview::fake {

class PageContext;

// The render side of the in-process runtime: its hooks run on the renderer thread.

// OnBrowserCreated for a new browser, OnBrowserDestroyed for a closed one.
void AnnounceToRenderSide(CefRefPtr<CefBrowser> browser);
void ForgetOnRenderSide(CefRefPtr<CefBrowser> browser);
// A message for the render side's OnProcessMessageReceived.
bool DeliverToRenderSide(CefRefPtr<CefBrowser> browser, CefRefPtr<CefProcessMessage> message);
// OnBeforeNavigation for a navigation the page started; `proceed` runs on the UI thread unless refused.
void AskRenderSideToNavigate(CefRefPtr<CefBrowser> browser, CefRefPtr<Frame> frame, const std::string& url,
                             std::function<void()> proceed);
// OnBeforeNavigation on the renderer thread for a request of a navigation the page started; `answer` runs on the
// given thread with whether the navigation may go on (it may when there is no render side).
void AskRenderSideAboutNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, NavigationType type, bool isRedirect,
                                  CefThreadId answerThread, std::function<void(bool allowed)> answer);

// The render side's load handler, when it gives one, hears of a frame's load on the renderer thread.
void ReportLoadToRenderSide(std::function<void(CefRefPtr<CefLoadHandler>)> report);

// A new script context for the page a frame shows: OnContextCreated, with the extensions' functions in reach.
void CreateRenderContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
// The same on the renderer thread itself, at once; the context made is the browser's main-frame page from now on.
CefRefPtr<PageContext> OpenRenderContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
// On the renderer thread: the page of that context goes (OnContextReleased) unless another page replaced it already.
void ReleaseRenderContext(const CefRefPtr<PageContext>& context);
// On the renderer thread: the registered extension's native function of that name runs in the context; nothing
// runs when no extension declares it.
NativeOutcome RunNative(const CefRefPtr<PageContext>& context, const std::string& function,
                        const CefV8ValueList& arguments);
// On the renderer thread: a script of the context's page threw at that line and nothing caught it.
void ReportUncaught(const CefRefPtr<PageContext>& context, const std::string& message, const std::string& scriptUrl,
                    int line);
// At shutdown: the render side starts afresh.
void ForgetExtensions();

}  // namespace webview::fake
