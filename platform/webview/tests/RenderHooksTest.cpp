// The render side's hooks beyond its start-up: its own load handler, uncaught script errors and the focus.

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/FakeRuntime.h"

namespace {

using Journal = std::vector<std::string>;

// Shared by the app's own hooks and by RenderLoads. An entry made off the renderer thread gets a
// suffix, so a test that compares whole entries also checks the thread of the hook that wrote
// them.
class JournalOfHooks {
 public:
  void Add(const std::string& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry + (CefCurrentlyOn(TID_RENDERER) ? "" : " off the renderer thread"));
  }
  Journal Take() {
    std::lock_guard lock(mutex_);
    // Swapping in an empty journal under the lock means the next Take returns just what was added
    // since this one.
    return std::exchange(entries_, {});
  }

 private:
  std::mutex mutex_;
  Journal entries_;
};

// Keeps a reference, not a copy, so the journal must outlive the handler. The app owns both.
class RenderLoads final : public CefLoadHandler {
 public:
  explicit RenderLoads(JournalOfHooks& journal) : journal_(journal) {}
  void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) override {
    journal_.Add("load start " + frame->GetURL().ToString());
  }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int status) override {
    journal_.Add("load end " + frame->GetURL().ToString() + " " + std::to_string(status));
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefErrorCode error, const CefString&,
                   const CefString& url) override {
    // Notes the address that failed, as passed to the hook, rather than the frame's own.
    journal_.Add("load error " + url.ToString() + " " + std::to_string(error));
  }

 private:
  JournalOfHooks& journal_;
  IMPLEMENT_REFCOUNTING(RenderLoads);
};

class PlainClient final : public CefClient {
 private:
  IMPLEMENT_REFCOUNTING(PlainClient);
};

class HookedRenderApp final : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  // Read afresh at each call, so a test can open one page with no handler and set one before the
  // next.
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return loads; }
  void OnUncaughtException(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context,
                           CefRefPtr<CefV8Exception> exception, CefRefPtr<CefV8StackTrace> stack) override {
    CefRefPtr<CefV8StackFrame> top = stack->GetFrame(0);
    journal.Add("uncaught " + exception->GetMessage().ToString() + " at " +
                exception->GetScriptResourceName().ToString() + ":" + std::to_string(exception->GetLineNumber()) +
                " in " + frame->GetURL().ToString() +
                (context->IsSame(CefV8Context::GetCurrentContext()) ? "" : " out of context") + ", " +
                std::to_string(stack->GetFrameCount()) + " call line " + std::to_string(top->GetLineNumber()) +
                (stack->GetFrame(1) ? " and more" : ""));
  }
  // A null node means that nothing has the focus now, and is written as "none".
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefDOMNode> node) override {
    journal.Add(
        "focus " +
        (node ? node->GetElementTagName().ToString() + (node->IsEditable() ? " editable" : "") : std::string("none")) +
        " in " + frame->GetURL().ToString());
  }

  // Declared before loads, so it is destroyed after the app drops the handler that refers to it.
  JournalOfHooks journal;
  CefRefPtr<CefLoadHandler> loads;

 private:
  IMPLEMENT_REFCOUNTING(HookedRenderApp);
};

class RenderHooksTest : public ::testing::Test {
 protected:
  // The members are ready before this body runs, so the clock is scoped and the app exists when
  // the runtime starts.
  RenderHooksTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app_.get(), nullptr));
    webview::fake::ServeHttp("http://my.example.com/", {200, "text/html", "<p>account</p>", {}});
  }
  // This body runs before the members are destroyed, so the app and the clock are still there
  // during the shutdown.
  ~RenderHooksTest() override {
    CefShutdown();
    webview::fake::ForgetHttp();
  }

  // Running until idle before returning lets the load's hooks write their entries, so callers can
  // read the journal at once.
  CefRefPtr<CefBrowser> Open(const std::string& url) {
    CefWindowInfo info;
    info.SetAsPopup(nullptr, CefString("Account"));
    CefRefPtr<CefBrowser> browser =
        CefBrowserHost::CreateBrowserSync(info, new PlainClient, CefString(url), CefBrowserSettings());
    webview::fake::RunUntilIdle();
    return browser;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  CefRefPtr<HookedRenderApp> app_{new HookedRenderApp};
};

TEST_F(RenderHooksTest, TheRenderSidesLoadHandlerHearsEachLoadWhenItGivesOne) {
  Open("http://my.example.com/");
  EXPECT_EQ(app_->journal.Take(), Journal{}) << "no load handler, nothing heard";
  app_->loads = new RenderLoads(app_->journal);
  Open("http://my.example.com/");
  // This address was not served, so its load leaves an error entry with -105 and neither a start
  // nor an end.
  Open("http://unknown.example.com/");
  EXPECT_EQ(app_->journal.Take(), (Journal{"load start http://my.example.com/", "load end http://my.example.com/ 200",
                                           "load error http://unknown.example.com/ -105"}));
}

TEST_F(RenderHooksTest, AnUncaughtScriptErrorReachesTheRenderSideInThePagesContext) {
  CefRefPtr<CefBrowser> browser = Open("http://my.example.com/");
  webview::fake::ThrowUncaught(browser, "x is not defined", "http://my.example.com/app.js", 12);
  webview::fake::RunUntilIdle();
  EXPECT_EQ(app_->journal.Take(), Journal{"uncaught x is not defined at http://my.example.com/app.js:12 in "
                                          "http://my.example.com/, 1 call line 12"});
}

TEST_F(RenderHooksTest, TheRenderSideHearsWhereTheFocusGoes) {
  CefRefPtr<CefBrowser> browser = Open("http://my.example.com/");
  webview::fake::FocusElement(browser, "INPUT", true);
  // The empty tag name takes the focus away, which the hook sees as a null node.
  webview::fake::FocusElement(browser, "", false);
  webview::fake::RunUntilIdle();
  EXPECT_EQ(app_->journal.Take(),
            (Journal{"focus INPUT editable in http://my.example.com/", "focus none in http://my.example.com/"}));
}

}  // namespace
