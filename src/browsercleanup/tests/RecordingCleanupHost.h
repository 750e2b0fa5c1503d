#pragma once

// The background check's host for tests: the engine a test hands it (counting how often it is asked for), worker
// tasks kept until the test runs them, and the page requests the tray would have taken, with the answer the test
// chose.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/base/testing/OfflineContext.h"
#include "browsercleanup/BrowserCleanupHost.h"
#include "htmlui/ProgramIcons.h"
#include "win32/Messages.h"

namespace bcutest {

struct PageRequest {
  std::u16string page;
  int32_t flag = 0;
  int32_t element = 0;
  std::u16string suffix;
};

class RecordingCleanupHost final : public browsercleanup::BrowserCleanupHost, public ProgramIcons {
 public:
  ZmAppContext& Context() override { return context_; }

  void PostWorkerTask(std::function<void()> task) override {
    const std::lock_guard guard(lock_);
    tasks_.push_back(std::move(task));
  }

  DWORD ShowPage(LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) override {
    const std::lock_guard guard(lock_);
    pages_.push_back({page, flag, element, urlSuffix});
    changed_.notify_all();
    return answer;
  }

  // The host is its own icons.
  const ProgramIcons& Icons() override { return *this; }
  HICON ForSize(WPARAM size) const override { return size == ICON_BIG ? bigIcon : smallIcon; }

  size_t PostedTasks() {
    const std::lock_guard guard(lock_);
    return tasks_.size();
  }
  // Runs the posted tasks on the calling thread, oldest first, and forgets them.
  void RunTasks() {
    std::vector<std::function<void()>> tasks;
    {
      const std::lock_guard guard(lock_);
      tasks.swap(tasks_);
    }
    for (const auto& task : tasks) {
      task();
    }
  }
  std::vector<PageRequest> Pages() {
    const std::lock_guard guard(lock_);
    return pages_;
  }
  size_t EngineQueries() {
    const std::lock_guard guard(lock_);
    return engineQueries_;
  }
  // Blocks until `count` page requests came.
  std::vector<PageRequest> WaitForPages(size_t count) {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return pages_.size() >= count; });
    return pages_;
  }

  IZemroCore* core = nullptr;
  DWORD answer = 1;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;

 private:
  // The schedule asks the context for the engine first, once per check of it: so the calls count the checks.
  class CountingContext final : public apptest::OfflineContext {
   public:
    explicit CountingContext(RecordingCleanupHost& host) : host_(host) {}
    IZemroCore* Core() const override { return host_.CountEngineQuery(); }

   private:
    RecordingCleanupHost& host_;
  };

  IZemroCore* CountEngineQuery() {
    const std::lock_guard guard(lock_);
    ++engineQueries_;
    changed_.notify_all();
    return core;
  }

  CountingContext context_{*this};
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::function<void()>> tasks_;
  std::vector<PageRequest> pages_;
  size_t engineQueries_ = 0;
};

}  // namespace bcutest
