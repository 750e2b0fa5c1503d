#pragma once

#include <memory>
#include <mutex>
#include <thread>

#include "CookieStore.h"
#include "TaskThread.h"
#include "UiWakeup.h"
#include "webview/CefApp.h"

namespace webview::fake {

// The process's one browser runtime between CefInitialize and CefShutdown.
class Runtime {
 public:
  Runtime(const CefSettings& settings, CefRefPtr<CefApp> application);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Null outside CefInitialize..CefShutdown.
  static Runtime* Current();
  static void Start(std::unique_ptr<Runtime> runtime);
  static void Stop();

  CefRefPtr<CefBrowserProcessHandler> BrowserSide() const;
  CefRefPtr<CefRenderProcessHandler> RenderSide() const;
  TaskThread* Thread(CefThreadId id);
  TaskThread& Ui() { return ui_; }
  TaskThread& Io() { return io_; }
  TaskThread& Renderer() { return renderer_; }
  // The thread that initialised the library runs the UI queue.
  bool IsUiThread() const { return std::this_thread::get_id() == uiThread_; }
  CefRefPtr<CookieStore> Cookies() const { return cookies_; }
  // Every thread idle, the UI queue included.
  bool Idle();
  void StopThreads();

 private:
  const CefRefPtr<CefApp> application_;
  const std::thread::id uiThread_ = std::this_thread::get_id();
  const CefRefPtr<CookieStore> cookies_;
  // Made before the UI queue, which wakes it, and gone after it.
  UiWakeup uiWakeup_{[this] { return ui_.UntilLaterTask(); }};
  TaskThread ui_{TID_UI, false, [this] { uiWakeup_.Wake(); }};
  TaskThread io_{TID_IO, true};
  TaskThread file_{TID_FILE, true};
  TaskThread renderer_{TID_RENDERER, true};
};

// Posts a function as a task.
bool PostFunction(CefThreadId id, std::function<void()> function, uint64_t delayMs = 0);

}  // namespace webview::fake
