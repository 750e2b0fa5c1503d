/*
 * Keeps the process's one runtime in a static slot and ties its life to that of its task threads.
 * Start() fills the slot, and from then on Current() and PostFunction() reach the queues through
 * it, choosing one by thread id. Stop() ends the threads first and empties the slot afterwards.
 */
#include "Runtime.h"

namespace webview::fake {
namespace {

std::unique_ptr<Runtime>& Installed() {
  static std::unique_ptr<Runtime> runtime;
  return runtime;
}

}  // namespace

Runtime::Runtime(const CefSettings& settings, CefRefPtr<CefApp> application)
    : application_(std::move(application)), cookies_(new CookieStore(settings.cache_path.ToString16())) {}

Runtime::~Runtime() { StopThreads(); }

Runtime* Runtime::Current() { return Installed().get(); }

void Runtime::Start(std::unique_ptr<Runtime> runtime) { Installed() = std::move(runtime); }

// The threads end while the slot is still filled, so a task finishing on one of them can still
// reach the runtime through Current().
void Runtime::Stop() {
  if (Installed()) {
    Installed()->StopThreads();
  }
  Installed().reset();
}

CefRefPtr<CefBrowserProcessHandler> Runtime::BrowserSide() const {
  return application_ ? application_->GetBrowserProcessHandler() : nullptr;
}

CefRefPtr<CefRenderProcessHandler> Runtime::RenderSide() const {
  return application_ ? application_->GetRenderProcessHandler() : nullptr;
}

TaskThread* Runtime::Thread(CefThreadId id) {
  switch (id) {
    case TID_UI:
      return &ui_;
    case TID_IO:
      return &io_;
    case TID_FILE:
    case TID_FILE_USER_BLOCKING:
      return &file_;
    case TID_RENDERER:
      return &renderer_;
    default:
      return nullptr;
  }
}

// A task can post to a queue that was already found idle. If an IO task posts to the UI queue
// after ui_ was checked, the count goes from 7 to 8, say, and the answer is false.
bool Runtime::Idle() {
  const uint64_t before = PostsSoFar();
  const bool idle = ui_.Idle() && io_.Idle() && file_.Idle() && renderer_.Idle();
  return idle && PostsSoFar() == before;
}

// Stop() calls this and the destructor calls it again; the second pass finds the threads joined
// and the queues empty.
void Runtime::StopThreads() {
  io_.Stop();
  file_.Stop();
  renderer_.Stop();
  ui_.Stop();
  // What the threads changed is kept: the persistent cookies survive a restart.
  cookies_->FlushStore();
}

bool PostFunction(CefThreadId id, std::function<void()> function, uint64_t delayMs) {
  Runtime* runtime = Runtime::Current();
  TaskThread* thread = runtime ? runtime->Thread(id) : nullptr;
  // False when there is no runtime, when the id has no queue here, or when the queue has stopped.
  return thread && thread->Post(std::move(function), delayMs);
}

}  // namespace webview::fake
