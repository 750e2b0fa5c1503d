#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "webview/CefBase.h"
#include "webview/CefTypes.h"

class CefTask : public virtual CefBase {
 public:
  virtual void Execute() = 0;
};

// Runs the task on a library thread in posting order: the UI thread's tasks run inside
// CefDoMessageLoopWork, IO and FILE have a thread each, TID_RENDERER is the render side's thread. Delays
// count on the process clock. False before CefInitialize and after CefShutdown.
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64_t delayMs);
bool CefCurrentlyOn(CefThreadId threadId);

// A task that runs the closure, as CEF's closure-task wrapper makes one.
inline CefRefPtr<CefTask> CefCreateClosureTask(std::function<void()> closure) {
  class ClosureTask final : public CefTask {
   public:
    explicit ClosureTask(std::function<void()> closure) : closure_(std::move(closure)) {}
    void Execute() override { closure_(); }

   private:
    std::function<void()> closure_;
    IMPLEMENT_REFCOUNTING(ClosureTask);
  };
  return new ClosureTask(std::move(closure));
}
