#pragma once

#include <string>
#include <vector>

#include "webview/CefCommandLine.h"
#include "webview/CefTypes.h"

// What tests see of the in-process runtime behind the layer.
namespace webview::fake {

// The next CefInitialize fails, as when the library cannot start.
void FailNextInitialize();
// The command line the library reads for main arguments that hold only the module, in place of the process's
// own; no arguments put the process's own back.
void ReplaceProcessArguments(std::vector<std::string> arguments);
// How often the UI loop work and the shutdown were asked for since the last call.
struct LifetimeCalls {
  int loopWork = 0;
  int shutdowns = 0;
};
LifetimeCalls TakeLifetimeCalls();
// Runs the UI loop work and waits for the other threads until nothing is left to do now (delayed tasks
// whose time has not come stay queued). Call on the thread that initialised the library.
void RunUntilIdle();
// The settings CefInitialize recorded, and the command line of the render process it launched.
const CefSettings& RecordedSettings();
CefRefPtr<CefCommandLine> RenderProcessCommandLine();

}  // namespace webview::fake

#include <string>
#include <vector>

#include "webview/CefRequest.h"

namespace webview::fake {

// What the runtime answers for an http or https address nobody else serves; a status 3xx with a
// "Location" header redirects. Other hosts fail as unknown (-105).
struct HttpAnswer {
  int status = 200;
  std::string mimeType = "text/html";
  std::string body;
  CefHeaderMap headers;
};
void ServeHttp(const std::string& url, HttpAnswer answer);
void ForgetHttp();

// A script handed to ExecuteJavaScript, with its frame.
struct ExecutedScript {
  int browserId = 0;
  std::string frameName;
  bool mainFrame = false;
  std::string code;
  std::string scriptUrl;
  int startLine = 0;
};
std::vector<ExecutedScript> ExecutedScripts();

}  // namespace webview::fake

#include "webview/CefBrowser.h"

namespace webview::fake {

// What a user does in a page: follow a link (the render side's OnBeforeNavigation may refuse it), or open a
// popup (the client's OnBeforePopup may cancel it or change its window and client); false when refused at once.
void NavigateAsUser(CefRefPtr<CefBrowser> browser, const std::string& url);
bool OpenPopup(CefRefPtr<CefBrowser> browser, const std::string& url, const CefPopupFeatures& features);

}  // namespace webview::fake

#include "webview/CefV8.h"

namespace webview::fake {

// A function value as a page hands it over (a callback); calls of it are recorded.
CefRefPtr<CefV8Value> PageFunction(const std::string& name);
struct FunctionCall {
  std::string function;
  std::vector<std::string> arguments;  // as script literals
};
std::vector<FunctionCall> FunctionCalls();

// The page of a browser's main frame, or of its child frame of that name, calls a native function of a
// registered extension: it runs on the renderer thread in the page's context (a context is current once a
// frame shows its page). Waits for the answer; never call it on the renderer thread. Nothing runs when the
// frame has no page.
struct NativeOutcome {
  bool handled = false;
  CefRefPtr<CefV8Value> retval;
  std::string exception;
};
NativeOutcome CallNative(CefRefPtr<CefBrowser> browser, const std::string& function, const CefV8ValueList& arguments,
                         const std::string& frameName = "");

// A script of the browser's main-frame page throws at that line and nothing catches it; nothing is told
// before the page has a context.
void ThrowUncaught(CefRefPtr<CefBrowser> browser, const std::string& message, const std::string& scriptUrl, int line);
// The focus moves to an element of the browser's main-frame page, or off every element when the tag is empty.
void FocusElement(CefRefPtr<CefBrowser> browser, const std::string& tagName, bool editable);

}  // namespace webview::fake

namespace webview::fake {

// What else a user or a page does. Each answers as the page would see it: the number of context-menu
// entries left to show, whether a drag of a link was taken, whether quota or location was granted (the
// client's callback answer, or a refusal when it leaves the request unanswered).
int OpenContextMenu(CefRefPtr<CefBrowser> browser, int x, int y);
bool DragLinkOnto(CefRefPtr<CefBrowser> browser, const std::string& url);
bool RequestQuota(CefRefPtr<CefBrowser> browser, int64_t bytes);
bool RequestGeolocation(CefRefPtr<CefBrowser> browser);

}  // namespace webview::fake
