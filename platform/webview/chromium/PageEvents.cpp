#include "PageEvents.h"

#include <functional>
#include <optional>

#include "chromium/Bridge.h"
#include "chromium/Browser.h"
#include "chromium/DocumentFrame.h"
#include "chromium/RequestInterception.h"
#include "fake/Runtime.h"

namespace webview::chromium {
namespace {

using BrowserEvent = std::function<void(Browser& browser, const Json::Value& params)>;

// An event whose fields are not of the shapes the protocol gives is dropped; it changes nothing.
void HandleWellFormed(const std::function<void()>& handle) {
  try {
    handle();
  } catch (const Json::Exception&) {
  }
}

void OnSession(DevToolsConnection& connection, const std::string& method, CefThreadId thread,
               const BrowserEvent& handle) {
  connection.Listen(method, thread, [handle](const std::string& sessionId, const Json::Value& params) {
    if (CefRefPtr<Browser> browser = Browser::OfSession(sessionId)) {
      HandleWellFormed([&] { handle(*browser, params); });
    }
  });
}

// Events of the browser's own session about a target, handed to the browser of that target with its details.
void OnTarget(DevToolsConnection& connection, const std::string& method, const BrowserEvent& handle) {
  connection.Listen(method, TID_UI, [handle](const std::string&, const Json::Value& params) {
    HandleWellFormed([&] {
      const Json::Value& info = params.isMember("targetInfo") ? params["targetInfo"] : params;
      if (CefRefPtr<Browser> browser = Browser::OfTarget(info["targetId"].asString())) {
        handle(*browser, info);
      }
    });
  });
}

void ListenToLoads(DevToolsConnection& connection) {
  OnSession(connection, "Page.frameStartedLoading", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnFrameStartedLoading(params); });
  OnSession(connection, "Network.requestWillBeSent", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnDocumentRequest(params); });
  OnSession(connection, "Network.responseReceived", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnDocumentResponse(params); });
  OnSession(connection, "Network.loadingFailed", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnDocumentFailed(params); });
  OnSession(connection, "Page.lifecycleEvent", TID_UI, [](Browser& browser, const Json::Value& params) {
    if (params["name"] == "load") {
      browser.OnFrameLoaded(params["frameId"].asString(), params["loaderId"].asString());
    }
  });
  OnSession(connection, "Page.frameStoppedLoading", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnFrameStoppedLoading(params); });
  OnSession(connection, "Page.frameNavigated", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnFrameNavigated(params); });
  // On the IO thread too, so that a new frame is known before its first request is paused there.
  OnSession(connection, "Page.frameAttached", TID_IO,
            [](Browser& browser, const Json::Value& params) { browser.OnFrameAttached(params); });
  OnSession(connection, "Page.frameDetached", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnFrameDetached(params); });
  // On the IO thread, so that the reason is known before the request it comes before is paused there.
  OnSession(connection, "Page.frameRequestedNavigation", TID_IO, [](Browser& browser, const Json::Value& params) {
    // A navigation into another window is that window's first load, not one of this frame.
    if (!params.isMember("disposition") || params["disposition"] == "currentTab") {
      browser.PageRequestedNavigation(params["frameId"].asString(), params["reason"].asString());
    }
  });
}

void ListenToPages(DevToolsConnection& connection) {
  OnSession(connection, "Page.screencastFrame", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnScreencastFrame(params); });
  // A page's alert, confirm or prompt would stop it until answered, and nothing of the program shows one: an alert
  // is taken as read, a question as refused.
  OnSession(connection, "Page.javascriptDialogOpening", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.AnswerDialog(params["type"] == "alert"); });
  OnSession(connection, "Page.windowOpen", TID_UI,
            [](Browser& browser, const Json::Value& params) { browser.OnWindowOpen(params); });
  OnTarget(connection, "Target.targetInfoChanged",
           [](Browser& browser, const Json::Value& info) { browser.OnTargetInfo(info); });
  OnTarget(connection, "Target.targetCrashed", [](Browser& browser, const Json::Value&) { browser.OnPageEnded(); });
  OnTarget(connection, "Target.targetDestroyed", [](Browser& browser, const Json::Value&) { browser.OnTargetGone(); });
  connection.Listen("Target.targetCreated", TID_UI, [](const std::string&, const Json::Value& params) {
    HandleWellFormed([&] {
      const Json::Value& info = params["targetInfo"];
      if (info["type"] != "page" || Browser::OfTarget(info["targetId"].asString())) {
        return;
      }
      if (CefRefPtr<Browser> opener = Browser::OfTarget(info["openerId"].asString())) {
        opener->OnPopupTarget(info);
      }
    });
  });
}

// What the render side hears of a script event; it runs on the renderer thread.
using RenderWork = std::function<void()>;
using ScriptEvent = std::function<RenderWork(DevToolsConnection& connection, const std::string& sessionId,
                                             CefRefPtr<Browser> browser, const Json::Value& params)>;

// The page's script events are taken on the UI thread in their order among the frame events, where a frame shows
// the address of the document it committed to last: a context is made with the address of its own document, a
// call comes from a context already known. The render side hears of them on its thread, in the same order.
void OnScript(DevToolsConnection& connection, const std::string& method, const ScriptEvent& handle) {
  connection.Listen(method, TID_UI, [&connection, handle](const std::string& sessionId, const Json::Value& params) {
    CefRefPtr<Browser> browser = Browser::OfSession(sessionId);
    if (!browser) {
      return;
    }
    RenderWork work;
    HandleWellFormed([&] { work = handle(connection, sessionId, browser, params); });
    if (work) {
      fake::PostFunction(TID_RENDERER, [work] { HandleWellFormed(work); });
    }
  });
}

int ContextIdOf(const Json::Value& holder, const char* name) {
  const Json::Value& id = holder.isObject() ? holder[name] : Json::Value::nullSingleton();
  return id.isInt() ? id.asInt() : 0;
}

// The main script context of each frame is where the program's scripts run and the bridge's calls come from.
void ListenToContexts(DevToolsConnection& connection) {
  OnScript(connection, "Runtime.executionContextCreated",
           [](DevToolsConnection& connection, const std::string& sessionId, CefRefPtr<Browser> browser,
              const Json::Value& params) -> RenderWork {
             const Json::Value& context = params["context"];
             CefRefPtr<Frame> frame = browser->FrameOf(context["auxData"]["frameId"].asString());
             if (frame && context["auxData"]["isDefault"] == true) {
               frame->SetContextId(context["id"].asInt());
             }
             CefRefPtr<CefFrame> document = frame ? new DocumentFrame(frame, frame->GetURL()) : nullptr;
             return [&connection, sessionId, params, browser, document] {
               OnContextCreated(connection, sessionId, params, browser, document);
             };
           });
  OnScript(connection, "Runtime.executionContextDestroyed",
           [](DevToolsConnection&, const std::string& sessionId, CefRefPtr<Browser> browser,
              const Json::Value& params) -> RenderWork {
             browser->ForgetContext(params["executionContextId"].asInt());
             return [sessionId, params, browser] { OnContextDestroyed(sessionId, params, browser); };
           });
  OnScript(connection, "Runtime.executionContextsCleared",
           [](DevToolsConnection&, const std::string& sessionId, CefRefPtr<Browser> browser,
              const Json::Value&) -> RenderWork {
             browser->ForgetContext(std::nullopt);
             return [sessionId, browser] { OnContextDestroyed(sessionId, Json::Value(), browser); };
           });
}

void ListenToScripts(DevToolsConnection& connection) {
  ListenToContexts(connection);
  OnScript(connection, "Runtime.bindingCalled",
           [](DevToolsConnection& connection, const std::string& sessionId, CefRefPtr<Browser> browser,
              const Json::Value& params) -> RenderWork {
             CefRefPtr<Frame> frame = browser->FrameOfContext(ContextIdOf(params, "executionContextId"));
             return [&connection, sessionId, params, browser, frame] {
               OnBindingCalled(connection, sessionId, params, browser, frame);
             };
           });
  OnScript(connection, "Runtime.exceptionThrown",
           [](DevToolsConnection&, const std::string& sessionId, CefRefPtr<Browser> browser,
              const Json::Value& params) -> RenderWork {
             const Json::Value& details = params["exceptionDetails"];
             CefRefPtr<Frame> frame = browser->FrameOfContext(ContextIdOf(details, "executionContextId"));
             return [sessionId, params, browser, frame] { OnExceptionThrown(sessionId, params, browser, frame); };
           });
}

// Every request of a page waits for the program's hooks; a request of no browser the program knows is refused there.
void ListenToRequests(DevToolsConnection& connection) {
  connection.Listen("Fetch.requestPaused", TID_IO,
                    [&connection](const std::string& sessionId, const Json::Value& params) {
                      CefRefPtr<Browser> browser = Browser::OfSession(sessionId);
                      CefRefPtr<Frame> frame = browser ? browser->FrameOf(params["frameId"].asString()) : nullptr;
                      std::optional<NavigationType> pageStarted;
                      if (browser && params["resourceType"] == "Document") {
                        pageStarted = browser->TakePageStartedNavigation(params["frameId"].asString());
                      }
                      AnswerPausedRequest(connection, sessionId, params, browser, frame, pageStarted);
                    });
}

}  // namespace

void ListenToPageEvents(DevToolsConnection& connection) {
  ListenToLoads(connection);
  ListenToPages(connection);
  ListenToScripts(connection);
  ListenToRequests(connection);
}

}  // namespace webview::chromium
