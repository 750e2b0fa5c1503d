#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/MessageQueue.h"

namespace {

// Records the start-up hooks in the order the library calls them.
class RecordingApp final : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(const CefString& processType, CefRefPtr<CefCommandLine>) override {
    Add("command line for '" + processType.ToString() + "'");
  }
  void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) override {
    Add("schemes");
    registrar->AddCustomScheme(CefString("res"), true, true, false);
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  void OnContextInitialized() override { Add("context"); }
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> commandLine) override {
    Add("child launch");
    commandLine->AppendSwitchWithValue(CefString("zm-lang"), CefString("en"));
  }
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extraInfo) override { extraInfo->SetInt(0, 42); }
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extraInfo) override {
    Add("render thread " + std::to_string(extraInfo->GetInt(0)) + (CefCurrentlyOn(TID_RENDERER) ? " there" : ""));
  }
  void OnWebKitInitialized() override { Add("webkit"); }

  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void Add(const std::string& call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }

  std::mutex mutex_;
  std::vector<std::string> calls_;
  IMPLEMENT_REFCOUNTING(RecordingApp);
};

TEST(ExecuteProcessTest, AnswersMinusOneInTheBrowserAndTheExitCodeOfASubProcess) {
  CefRefPtr<RecordingApp> app(new RecordingApp);
  const char* browser[] = {"zmui", "--silent"};
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(2, const_cast<char**>(browser)), app.get(), nullptr), -1);
  EXPECT_TRUE(app->Calls().empty());
  const char* renderer[] = {"zmui", "--type=renderer", "--lang=de"};
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(3, const_cast<char**>(renderer)), app.get(), nullptr), 0);
  EXPECT_EQ(app->Calls(), std::vector<std::string>{"command line for 'renderer'"});
  const char* none[] = {"zmui"};
  CefExecuteProcess(CefMainArgs(1, const_cast<char**>(none)), nullptr, nullptr);
}

class LifetimeTest : public ::testing::Test {
 protected:
  ~LifetimeTest() override { CefShutdown(); }

  bool Initialize() {
    CefSettings settings;
    settings.user_agent = CefString("ZmUI/5.0");
    return CefInitialize(CefMainArgs(), settings, app_.get(), nullptr);
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  CefRefPtr<RecordingApp> app_{new RecordingApp};
};

TEST_F(LifetimeTest, InitializeRecordsTheSettingsAndRunsTheHooksInOrder) {
  ASSERT_TRUE(Initialize());
  webview::fake::RunUntilIdle();
  EXPECT_EQ(webview::fake::RecordedSettings().user_agent.ToString(), "ZmUI/5.0");
  EXPECT_EQ(app_->Calls(), (std::vector<std::string>{"command line for ''", "schemes", "context", "child launch",
                                                     "render thread 42 there", "webkit"}));
  CefRefPtr<CefCommandLine> child = webview::fake::RenderProcessCommandLine();
  EXPECT_EQ(child->GetSwitchValue(CefString("type")).ToString(), "renderer");
  EXPECT_EQ(child->GetSwitchValue(CefString("zm-lang")).ToString(), "en");
  EXPECT_FALSE(Initialize()) << "a second initialisation";
}

TEST_F(LifetimeTest, InitializeFailsWhenATestAsks) {
  webview::fake::FailNextInitialize();
  EXPECT_FALSE(Initialize());
  EXPECT_FALSE(CefPostTask(TID_IO, CefCreateClosureTask([] {})));
  EXPECT_TRUE(Initialize());
}

TEST_F(LifetimeTest, IoTasksRunInPostingOrderOnOneOtherThread) {
  ASSERT_TRUE(Initialize());
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  for (int index = 0; index < 20; ++index) {
    ASSERT_TRUE(cef_post_task(6, CefCreateClosureTask([&, index] {
                                   std::lock_guard lock(mutex);
                                   order.push_back(index);
                                   threads.push_back(std::this_thread::get_id());
                                   EXPECT_TRUE(CefCurrentlyOn(TID_IO));
                                 }).get()));
  }
  webview::fake::RunUntilIdle();
  std::lock_guard lock(mutex);
  ASSERT_EQ(order.size(), 20u);
  for (int index = 0; index < 20; ++index) {
    EXPECT_EQ(order[index], index);
    EXPECT_EQ(threads[index], threads[0]);
  }
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(CefCurrentlyOn(TID_IO));
}

TEST_F(LifetimeTest, DelayedTasksWaitForTheManualClock) {
  ASSERT_TRUE(Initialize());
  std::atomic<int> ui{0};
  std::atomic<int> file{0};
  ASSERT_TRUE(CefPostDelayedTask(TID_UI, CefCreateClosureTask([&] { ++ui; }), 500));
  ASSERT_TRUE(CefPostDelayedTask(TID_FILE, CefCreateClosureTask([&] { ++file; }), 500));
  webview::fake::RunUntilIdle();
  CefDoMessageLoopWork();
  EXPECT_EQ(ui, 0);
  EXPECT_EQ(file, 0);
  clock_.Advance(499);
  webview::fake::RunUntilIdle();
  EXPECT_EQ(ui + file, 0);
  clock_.Advance(1);
  webview::fake::RunUntilIdle();
  EXPECT_EQ(ui, 1);
  EXPECT_EQ(file, 1);
}

// One turn of a program's pump, as the application's: a message dispatched, then the library's loop work; false
// when no message was there to take.
bool PumpOnce() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  DispatchMessageW(&message);
  CefDoMessageLoopWork();
  return true;
}

// Work another thread posts for the UI thread (Chromium's answers, say) brings the UI thread's pump a message of its
// own, at once or at the work's time, so that it runs while nothing else happens in the program.
TEST_F(LifetimeTest, UiWorkPostedFromAnotherThreadWakesThePumpAtOnceOrAtItsTime) {
  ASSERT_TRUE(Initialize());
  webview::fake::RunUntilIdle();
  while (PumpOnce()) {
  }
  std::atomic<int> ran{0};
  std::thread([&] { CefPostTask(TID_UI, CefCreateClosureTask([&] { ++ran; })); }).join();
  EXPECT_TRUE(PumpOnce()) << "a message woke the pump";
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(PumpOnce());

  std::thread([&] { CefPostDelayedTask(TID_UI, CefCreateClosureTask([&] { ++ran; }), 300); }).join();
  while (PumpOnce()) {
  }
  EXPECT_EQ(ran, 1) << "not before its time";
  clock_.Advance(300);
  EXPECT_TRUE(PumpOnce()) << "the work's time woke the pump";
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(PumpOnce()) << "and nothing more";
}

TEST_F(LifetimeTest, NothingRunsAfterShutdown) {
  ASSERT_TRUE(Initialize());
  std::atomic<int> ran{0};
  ASSERT_TRUE(CefPostDelayedTask(TID_IO, CefCreateClosureTask([&] { ++ran; }), 100));
  ASSERT_TRUE(CefPostTask(TID_UI, CefCreateClosureTask([&] { ++ran; })));
  cef_shutdown();
  clock_.Advance(100);
  cef_do_message_loop_work();
  EXPECT_FALSE(CefPostTask(TID_IO, CefCreateClosureTask([&] { ++ran; })));
  EXPECT_EQ(ran, 0);
}

}  // namespace
