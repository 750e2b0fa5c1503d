/*
 * Starts and stops the runtime and passes the program's tasks to its threads. CefInitialize reads
 * the command line, lets the application adjust it and register schemes, starts the runtime, then
 * launches the render side and lastly Chromium; CefShutdown takes all this down. One process-wide
 * record carries the settings, switches and call counts between these steps. UI tasks run when the
 * program calls for message loop work, or in RunUntilIdle.
 */
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "Browser.h"
#include "RenderSide.h"
#include "Runtime.h"
#include "SchemeFactories.h"
#include "SchemeTable.h"
#include "chromium/Browser.h"
#include "chromium/ChromiumArguments.h"
#include "chromium/ChromiumRuntime.h"
#include "chromium/RuntimeChoice.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"

namespace webview::fake {
namespace {

// Lives as long as the process, so it spans several rounds of start and shutdown; callsMutex
// guards only the call counts.
struct LifetimeRecord {
  bool failNextInitialize = false;
  CefSettings settings;
  CefRefPtr<CefCommandLine> renderCommandLine;
  std::vector<std::string> replacedArguments;
  LifetimeCalls calls;
  std::mutex callsMutex;
  // What the application's browser-process handler adds to a child's command line; Chromium gets the same.
  std::vector<std::string> childSwitches;
  std::unique_ptr<chromium::ChromiumRuntime> chromium;
};

LifetimeRecord& Record() {
  static LifetimeRecord record;
  return record;
}

class Registrar final : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& schemeName, bool isStandard, bool, bool) override {
    // Only standard schemes are noted; others are accepted without a record, and the last two
    // flags have no effect.
    if (isStandard) {
      RegisterStandardScheme(schemeName.ToString());
    }
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(Registrar);
};

// As the process was started: its arguments separated by NULs.
std::vector<std::string> OwnProcessArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  // The text "app", NUL, "--x", NUL splits at 3 and 7 and ends with start at 8, the text's size,
  // so the closing NUL adds no empty argument. A last argument without a NUL runs to the end of
  // the text.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\0', start);
    arguments.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return arguments;
}

void LoadProcessCommandLine(CefCommandLine& commandLine) {
  const std::vector<std::string> arguments =
      Record().replacedArguments.empty() ? OwnProcessArguments() : Record().replacedArguments;
  // These pointers lead into the strings of arguments, which must stay unchanged until
  // InitFromArgv returns.
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(argument.c_str());
  }
  commandLine.InitFromArgv(static_cast<int>(argv.size()), argv.data());
}

void LoadCommandLine(const CefMainArgs& args) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  // Arguments passed in by the caller win over the process's own; with neither, the global command
  // line stays as it is.
  if (args.argc > 0) {
    commandLine->InitFromArgv(args.argc, args.argv);
  } else if (args.processCommandLine) {
    LoadProcessCommandLine(*commandLine);
  }
}

void CountCall(int LifetimeCalls::*counter) {
  std::lock_guard lock(Record().callsMutex);
  ++(Record().calls.*counter);
}

// The render side starts on its own thread: its start-up hooks see what the browser side handed over.
void LaunchRenderProcess(Runtime& runtime) {
  // A copy, so that the type switch and the handler's additions do not reach the browser's own
  // command line.
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine()->Copy();
  commandLine->AppendSwitchWithValue(CefString("type"), CefString("renderer"));
  CefRefPtr<CefListValue> extraInfo = CefListValue::Create();
  // Counted after the type switch is added and before the handler runs, to tell the handler's
  // switches apart later.
  const size_t ownSwitches = chromium::SwitchesOf(*commandLine).size();
  if (CefRefPtr<CefBrowserProcessHandler> browserSide = runtime.BrowserSide()) {
    browserSide->OnBeforeChildProcessLaunch(commandLine);
    browserSide->OnRenderProcessThreadCreated(extraInfo);
  }
  Record().renderCommandLine = commandLine;
  std::vector<std::string> switches = chromium::SwitchesOf(*commandLine);
  // Drops the switches that were there before the handler: with 3 before and 5 after, the last 2
  // remain. This relies on the handler only adding switches and on new ones coming last.
  switches.erase(switches.begin(), switches.begin() + static_cast<std::ptrdiff_t>(ownSwitches));
  Record().childSwitches = std::move(switches);
  CefRefPtr<CefRenderProcessHandler> renderSide = runtime.RenderSide();
  if (renderSide) {
    CefRefPtr<CefListValue> handedOver = extraInfo->Copy();
    // Both hooks share one task, so the render thread's creation is reported before WebKit's
    // initialization with nothing in between.
    runtime.Renderer().Post(
        [renderSide, handedOver] {
          renderSide->OnRenderThreadCreated(handedOver);
          renderSide->OnWebKitInitialized();
        },
        0);
  }
}

// Chromium renders the pages unless this runtime was asked for or no Chromium is found; this runtime's threads
// and render side serve it either way.
void StartChromium(const CefSettings& settings) {
  const chromium::RuntimeChoice choice = chromium::ChooseRuntime();
  // When this runtime was asked for, neither flag is set. The second flag below marks the other
  // case: Chromium was wanted, but none was found or it did not start.
  if (choice.fakeAsked) {
    chromium::RecordRuntime(false, false);
    return;
  }
  if (!choice.executable.empty()) {
    Record().chromium = chromium::ChromiumRuntime::Start(choice.executable, settings, Record().childSwitches,
                                                         {&chromium::Browser::ListenTo, &chromium::Browser::PeerLost});
  }
  const bool started = Record().chromium != nullptr;
  chromium::RecordRuntime(started, !started);
}

void StopChromium() {
  Record().chromium.reset();
  // The missing flag is passed on unchanged, so it can still be asked after shutdown.
  chromium::RecordRuntime(false, ChromiumMissing());
}

}  // namespace

void FailNextInitialize() { Record().failNextInitialize = true; }

void ReplaceProcessArguments(std::vector<std::string> arguments) { Record().replacedArguments = std::move(arguments); }

LifetimeCalls TakeLifetimeCalls() {
  std::lock_guard lock(Record().callsMutex);
  return std::exchange(Record().calls, {});
}

const CefSettings& RecordedSettings() { return Record().settings; }

CefRefPtr<CefCommandLine> RenderProcessCommandLine() { return Record().renderCommandLine; }

void RunUntilIdle() {
  // The runtime is fetched anew each round, because a task may have stopped it.
  for (Runtime* runtime = Runtime::Current(); runtime && !runtime->Idle(); runtime = Runtime::Current()) {
    // Nothing due on the UI thread means other threads still have work, so they get the processor.
    if (runtime->Ui().RunDue() == 0) {
      std::this_thread::yield();
    }
  }
}

}  // namespace webview::fake

namespace webview {

void StartChromiumEarly() {
  // Does nothing while no Chromium is held, which is so before CefInitialize and after
  // CefShutdown.
  if (const std::unique_ptr<chromium::ChromiumRuntime>& chromium = fake::Record().chromium) {
    chromium->StartEarly();
  }
}

}  // namespace webview

using webview::fake::Runtime;

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void*) {
  webview::fake::LoadCommandLine(args);
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  const CefString processType = commandLine->GetSwitchValue(CefString("type"));
  if (processType.empty()) {
    // No type switch means this is the browser process; -1 tells the program to carry on with its
    // start.
    return -1;
  }
  if (application) {
    application->OnBeforeCommandLineProcessing(processType, commandLine);
  }
  // The sub-process's work is done in the browser process here; it ends as a finished sub-process does.
  return 0;
}

bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application, void*) {
  auto& record = webview::fake::Record();
  // The exchange uses up the request to fail, so only one call is refused. While a runtime exists
  // it is not evaluated, and the request waits for a later call.
  if (Runtime::Current() || std::exchange(record.failNextInitialize, false)) {
    return false;
  }
  webview::fake::LoadCommandLine(args);
  record.settings = settings;
  if (application) {
    application->OnBeforeCommandLineProcessing(CefString(), CefCommandLine::GetGlobalCommandLine());
    application->OnRegisterCustomSchemes(new webview::fake::Registrar);
  }
  // The runtime must be current before OnContextInitialized, since a handler that creates a
  // browser there is refused without one.
  Runtime::Start(std::make_unique<Runtime>(settings, application));
  Runtime& runtime = *Runtime::Current();
  if (CefRefPtr<CefBrowserProcessHandler> browserSide = runtime.BrowserSide()) {
    browserSide->OnContextInitialized();
  }
  // Must come before StartChromium, which passes on the child switches gathered here.
  webview::fake::LaunchRenderProcess(runtime);
  webview::fake::StartChromium(settings);
  return true;
}

void CefDoMessageLoopWork() {
  webview::fake::CountCall(&webview::fake::LifetimeCalls::loopWork);
  if (Runtime* runtime = Runtime::Current()) {
    runtime->Ui().RunDue();
  }
}

void CefShutdown() {
  webview::fake::CountCall(&webview::fake::LifetimeCalls::shutdowns);
  // Browsers close while Chromium and the runtime still exist; the scheme and extension tables are
  // cleared last, so the next start begins without them.
  webview::fake::Browser::CloseAll();
  webview::chromium::Browser::CloseAll();
  webview::fake::StopChromium();
  Runtime::Stop();
  webview::fake::ForgetSchemeFactories();
  webview::fake::ForgetExtensions();
  webview::ForgetCustomSchemes();
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) { return CefPostDelayedTask(threadId, task, 0); }

bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64_t delayMs) {
  if (!task) {
    return false;
  }
  // A negative delay counts as 0; cast directly to unsigned it would become an enormous wait.
  return webview::fake::PostFunction(
      threadId, [task] { task->Execute(); }, static_cast<uint64_t>(delayMs < 0 ? 0 : delayMs));
}

bool CefCurrentlyOn(CefThreadId threadId) {
  Runtime* runtime = Runtime::Current();
  webview::fake::TaskThread* thread = runtime ? runtime->Thread(threadId) : nullptr;
  // The UI thread is recognised by the runtime itself rather than by a task thread. Without a
  // runtime the answer is false for any thread.
  if (threadId == TID_UI) {
    return runtime && runtime->IsUiThread();
  }
  return thread && thread->RunsHere();
}

extern "C" {
void cef_do_message_loop_work() { CefDoMessageLoopWork(); }
void cef_shutdown() { CefShutdown(); }
int cef_post_task(int threadId, CefTask* task) { return CefPostTask(static_cast<CefThreadId>(threadId), task) ? 1 : 0; }
}
