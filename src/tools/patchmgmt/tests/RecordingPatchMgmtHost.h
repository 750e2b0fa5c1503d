#pragma once

// The application as the software updater's page sees it in tests: broadcasts and timer requests recorded from
// any thread for the test to wait on, the user's rights, the settings and the template pool as set, and the message
// box's answer as scripted.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/patchmgmt/PatchMgmtHost.h"

namespace patchmgmt::testing {

class RecordingPatchMgmtHost final : public PatchMgmtHost {
 public:
  void Broadcast(AppEvent event) override { Add(broadcasts_, static_cast<int>(event)); }
  void StartReconnectTimer(UINT elapse) override { Add(timers_, static_cast<int>(elapse)); }
  bool HasUpdateRights() override { return rights; }
  int ShowMessage(UINT stringId, UINT type) override {
    Add(messages_, static_cast<int>(stringId));
    messageTypes.push_back(type);
    return answer;
  }
  bool PoolHtml(const char16_t* id, std::string& html) override {
    const auto found = pool.find(id);
    if (found == pool.end()) {
      return false;
    }
    html = found->second;
    return true;
  }
  bool IsAutoUpdateOn() override { return autoUpdate; }
  bool ShouldShowChromeOffer() override { return chromeOffer; }
  htmlui::GlobalBehavior* FindBehavior(const char*) override { return behavior; }
  std::u16string LoadText(UINT) override { return {}; }
  HICON ApplicationIcon(WPARAM) override { return nullptr; }

  std::vector<int> Broadcasts() const { return Values(broadcasts_); }
  std::vector<int> Timers() const { return Values(timers_); }
  std::vector<int> Messages() const { return Values(messages_); }
  // Blocks until `count` broadcasts have come.
  void WaitForBroadcasts(size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return broadcasts_.size() >= count; });
  }
  void WaitForTimers(size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return timers_.size() >= count; });
  }

  bool rights = false;
  int answer = 0;
  bool autoUpdate = false;
  bool chromeOffer = false;
  // What the update dialog finds by name.
  htmlui::GlobalBehavior* behavior = nullptr;
  // The template pool's snippets by element id.
  std::map<std::u16string, std::string> pool;
  std::vector<UINT> messageTypes;

 private:
  void Add(std::vector<int>& values, int value) {
    std::lock_guard lock(mutex_);
    values.push_back(value);
    changed_.notify_all();
  }
  std::vector<int> Values(const std::vector<int>& values) const {
    std::lock_guard lock(mutex_);
    return values;
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<int> broadcasts_;
  std::vector<int> timers_;
  std::vector<int> messages_;
};

}  // namespace patchmgmt::testing
