/*
 * Plays the render side by running the handler's hooks on the renderer thread and keeping
 * extensions and one page context per browser in a state behind a mutex. OpenRenderContext
 * releases the browser's old context, stores the new one and announces it; native calls and
 * uncaught errors find it later by browser identifier. Some functions post their work, while
 * OpenRenderContext, ReleaseRenderContext, RunNative and ReportUncaught act at once and must
 * already be on the renderer thread. Hooks and native functions run with the mutex free, so they
 * may come back into this code.
 */
#include "RenderSide.h"

#include <future>
#include <map>
#include <mutex>
#include <regex>
#include <vector>

#include "PageContext.h"
#include "Runtime.h"
#include "webview/CefDOM.h"
#include "webview/FakeRuntime.h"

namespace webview::fake {
namespace {

// Null without a runtime or when the runtime has no render-side handler, so each caller has to
// check it.
CefRefPtr<CefRenderProcessHandler> Handler() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->RenderSide() : nullptr;
}

struct Extension {
  std::string name;
  std::vector<std::string> nativeFunctions;
  CefRefPtr<CefV8Handler> handler;
};

// The extensions and the context of each browser's main-frame page; the render side's own state.
struct RenderState {
  std::mutex mutex;
  std::vector<Extension> extensions;
  std::map<int, CefRefPtr<PageContext>> contexts;
};

// The mutex inside is not recursive: code that holds it must not call HandlerOf, ContextOf or
// ReleaseContext, which lock it themselves.
RenderState& State() {
  static RenderState state;
  return state;
}

// The code is searched as text and not run: "native function Open(url); native function $close();"
// gives Open and $close.
std::vector<std::string> NativeFunctionsOf(const std::string& code) {
  static const std::regex declaration(R"(native\s+function\s+([A-Za-z_$][A-Za-z0-9_$]*)\s*\()");
  std::vector<std::string> names;
  for (std::sregex_iterator match(code.begin(), code.end(), declaration), end; match != end; ++match) {
    names.push_back((*match)[1].str());
  }
  return names;
}

// Extensions are searched in order of registration, so when two declare the same function the
// earlier one answers. The handler is returned by reference count and stays usable after the lock
// is gone.
CefRefPtr<CefV8Handler> HandlerOf(const std::string& function) {
  std::lock_guard lock(State().mutex);
  for (const Extension& extension : State().extensions) {
    for (const std::string& name : extension.nativeFunctions) {
      if (name == function) {
        return extension.handler;
      }
    }
  }
  return nullptr;
}

CefRefPtr<PageContext> ContextOf(int browserId) {
  std::lock_guard lock(State().mutex);
  auto found = State().contexts.find(browserId);
  return found == State().contexts.end() ? nullptr : found->second;
}

// The page a browser's main frame showed goes, unless only a page replaced already was meant: its context is
// released and no longer valid.
void ReleaseContext(const CefRefPtr<CefRenderProcessHandler>& handler, const CefRefPtr<CefBrowser>& browser,
                    const CefRefPtr<PageContext>& only = nullptr) {
  CefRefPtr<PageContext> context;
  {
    std::lock_guard lock(State().mutex);
    auto found = State().contexts.find(browser->GetIdentifier());
    if (found == State().contexts.end() || (only && found->second != only)) {
      return;
    }
    context = found->second;
    // The entry goes before the hook runs, so a second release of the same page finds nothing and
    // OnContextReleased is not repeated.
    State().contexts.erase(found);
  }
  if (handler) {
    handler->OnContextReleased(browser, context->GetFrame(), context.get());
  }
  // This comes after the hook, so that the handler still sees a valid context while it cleans up.
  context->Invalidate();
}

// The context a native call runs in: the main frame's page, or a page of the named child frame made for the call.
CefRefPtr<PageContext> CallingContext(const CefRefPtr<CefBrowser>& browser, const std::string& frameName) {
  if (frameName.empty()) {
    return ContextOf(browser->GetIdentifier());
  }
  CefRefPtr<CefFrame> frame = browser->GetFrame(CefString(frameName));
  // This context is not stored in the state: it gets no OnContextCreated or OnContextReleased, and
  // the next call into the same frame gets another one.
  return frame ? new PageContext(browser, frame) : nullptr;
}

}  // namespace

void AnnounceToRenderSide(CefRefPtr<CefBrowser> browser) {
  if (CefRefPtr<CefRenderProcessHandler> handler = Handler()) {
    PostFunction(TID_RENDERER, [handler, browser] { handler->OnBrowserCreated(browser); });
  }
}

void ForgetOnRenderSide(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  // Posted even without a handler, because the browser's context has to be dropped and invalidated
  // all the same. The context is released first, so OnContextReleased comes before
  // OnBrowserDestroyed.
  PostFunction(TID_RENDERER, [handler, browser] {
    ReleaseContext(handler, browser);
    if (handler) {
      handler->OnBrowserDestroyed(browser);
    }
  });
}

void ReportLoadToRenderSide(std::function<void(CefRefPtr<CefLoadHandler>)> report) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  if (!handler) {
    return;
  }
  PostFunction(TID_RENDERER, [handler, report = std::move(report)] {
    // The load handler is asked for inside the task, so that GetLoadHandler also runs on the
    // renderer thread.
    if (CefRefPtr<CefLoadHandler> loads = handler->GetLoadHandler()) {
      report(loads);
    }
  });
}

void ThrowUncaught(CefRefPtr<CefBrowser> browser, const std::string& message, const std::string& scriptUrl, int line) {
  PostFunction(TID_RENDERER, [browser, message, scriptUrl, line] {
    // The context is looked up when the task runs, so the error belongs to the page shown then;
    // without one, nothing is reported.
    ReportUncaught(ContextOf(browser->GetIdentifier()), message, scriptUrl, line);
  });
}

void ReportUncaught(const CefRefPtr<PageContext>& context, const std::string& message, const std::string& scriptUrl,
                    int line) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  if (!handler || !context) {
    return;
  }
  // The context has to be entered for the hook, or GetCurrentContext would not give this page
  // inside it.
  ContextScope scope(context.get());
  CefRefPtr<CefV8StackTrace> stack(new CefV8StackTrace({new CefV8StackFrame(CefString(), CefString(scriptUrl), line)}));
  handler->OnUncaughtException(context->GetBrowser(), context->GetFrame(), context.get(),
                               new CefV8Exception(CefString(message), CefString(scriptUrl), line), stack);
}

void FocusElement(CefRefPtr<CefBrowser> browser, const std::string& tagName, bool editable) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  PostFunction(TID_RENDERER, [handler, browser, tagName, editable] {
    if (!handler) {
      return;
    }
    CefRefPtr<CefDOMNode> node;
    // An empty tag name leaves the node null, which tells the hook that no element has the focus.
    if (!tagName.empty()) {
      node = new CefDOMNode(CefString(tagName), {}, editable);
    }
    handler->OnFocusedNodeChanged(browser, browser->GetMainFrame(), node);
  });
}

void CreateRenderContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  PostFunction(TID_RENDERER, [browser, frame] { OpenRenderContext(browser, frame); });
}

CefRefPtr<PageContext> OpenRenderContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  // The old page must go first: storing the new context would overwrite its entry, and it would
  // then get neither OnContextReleased nor Invalidate.
  ReleaseContext(handler, browser);
  CefRefPtr<PageContext> context(new PageContext(browser, frame));
  {
    std::lock_guard lock(State().mutex);
    // Stored before OnContextCreated, so that a lookup by browser made during the hook already
    // finds the new page.
    State().contexts[browser->GetIdentifier()] = context;
  }
  if (handler) {
    ContextScope scope(context);
    handler->OnContextCreated(browser, frame, context.get());
  }
  return context;
}

void ReleaseRenderContext(const CefRefPtr<PageContext>& context) {
  if (context) {
    ReleaseContext(Handler(), context->GetBrowser(), context);
  }
}

NativeOutcome RunNative(const CefRefPtr<PageContext>& context, const std::string& function,
                        const CefV8ValueList& arguments) {
  NativeOutcome outcome;
  CefRefPtr<CefV8Handler> handler = HandlerOf(function);
  // Without a handler or a context the outcome keeps its default values and nothing is entered.
  if (handler && context) {
    ContextScope scope(context.get());
    CefString exception;
    outcome.handled = handler->Execute(CefString(function), context->GetGlobal(), arguments, outcome.retval, exception);
    outcome.exception = exception.ToString();
  }
  return outcome;
}

// Blocks the calling thread until the renderer thread has run the function and set the promise.
NativeOutcome CallNative(CefRefPtr<CefBrowser> browser, const std::string& function, const CefV8ValueList& arguments,
                         const std::string& frameName) {
  auto outcome = std::make_shared<std::promise<NativeOutcome>>();
  std::future<NativeOutcome> answer = outcome->get_future();
  const bool posted = PostFunction(TID_RENDERER, [browser, function, arguments, frameName, outcome] {
    outcome->set_value(RunNative(CallingContext(browser, frameName), function, arguments));
  });
  // A task that was not posted would never set the promise, so waiting is skipped and an empty
  // outcome returned.
  return posted ? answer.get() : NativeOutcome{};
}

void ForgetExtensions() {
  std::lock_guard lock(State().mutex);
  State().extensions.clear();
  State().contexts.clear();
}

// The result says only that the task was posted; it is also true when there is no handler to
// receive the message.
bool DeliverToRenderSide(CefRefPtr<CefBrowser> browser, CefRefPtr<CefProcessMessage> message) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  return PostFunction(TID_RENDERER, [handler, browser, message] {
    if (handler) {
      handler->OnProcessMessageReceived(browser, PID_BROWSER, message);
    }
  });
}

void AskRenderSideToNavigate(CefRefPtr<CefBrowser> browser, CefRefPtr<Frame> frame, const std::string& url,
                             std::function<void()> proceed) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(CefString(url));
  request->SetTransitionType(TT_LINK);
  // The answer comes back on the UI thread, and a refusal simply drops proceed. The caller does
  // not wait for either.
  AskRenderSideAboutNavigation(browser, frame, request, NAVIGATION_LINK_CLICKED, false, TID_UI,
                               [proceed = std::move(proceed)](bool allowed) {
                                 if (allowed) {
                                   proceed();
                                 }
                               });
}

void AskRenderSideAboutNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, NavigationType type, bool isRedirect,
                                  CefThreadId answerThread, std::function<void(bool allowed)> answer) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  PostFunction(
      TID_RENDERER, [handler, browser, frame, request, type, isRedirect, answerThread, answer = std::move(answer)] {
        // OnBeforeNavigation returns true to cancel, hence the negation; without a handler the
        // navigation is allowed.
        const bool allowed = !handler || !handler->OnBeforeNavigation(browser, frame, request, type, isRedirect);
        PostFunction(answerThread, [answer, allowed] { answer(allowed); });
      });
}

}  // namespace webview::fake

bool CefRegisterExtension(const CefString& extensionName, const CefString& javascriptCode,
                          CefRefPtr<CefV8Handler> handler) {
  // Registration needs a name and a running runtime. A name used twice is not refused: both
  // entries are kept.
  if (extensionName.empty() || !webview::fake::Runtime::Current()) {
    return false;
  }
  auto& state = webview::fake::State();
  std::lock_guard lock(state.mutex);
  state.extensions.push_back(
      {extensionName.ToString(), webview::fake::NativeFunctionsOf(javascriptCode.ToString()), std::move(handler)});
  return true;
}
