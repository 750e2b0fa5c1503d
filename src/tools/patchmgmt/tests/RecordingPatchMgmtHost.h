#pragma once

// The application as the software updater's page sees it in tests: broadcasts, timer requests and toasters
// recorded from any thread for the test to wait on, the user's rights, the settings and the template pool as set,
// the message box's and the password gate's answers as scripted, the popup manager's callbacks kept for the test to
// run, the tracking events, and the application's context and services with the engine, the main window and the
// behaviour the update dialog finds as set.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/base/testing/OfflineContext.h"
#include "app/base/testing/OfflineServices.h"
#include "crt/Utf.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmToaster.h"
#include "notify/core/ZmToasterFactory.h"
#include "tools/patchmgmt/PatchMgmtHost.h"
#include "win32/MessageQueue.h"

namespace patchmgmt::testing {

// A factory that makes no toaster: the tests look at the requests, not at windows.
class NoToasters final : public ZmToasterFactory {
 public:
  std::unique_ptr<ZmToaster> Create() override { return nullptr; }
};

class RecordingPatchMgmtHost final : public PatchMgmtActions, public PatchMgmtHost {
 public:
  RecordingPatchMgmtHost() : PatchMgmtHost{{context_, services_, icons_, *this}, *this} {}
  RecordingPatchMgmtHost(const RecordingPatchMgmtHost&) = delete;
  RecordingPatchMgmtHost& operator=(const RecordingPatchMgmtHost&) = delete;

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
  std::u16string LoadText(UINT id) override { return crt::Utf8ToUtf16("#" + std::to_string(id)); }

  bool IsPasswordProtected(UINT area) override { return area == protectedArea; }
  bool AskSettingsPassword(UINT area) override {
    passwordAreas.push_back(area);
    return passwordPasses;
  }
  void AddPopupTimerCallback(std::function<void()> callback) override { popupTimer = std::move(callback); }
  std::shared_ptr<ZmToasterFactory> PopupWithChildFrameFactory() override { return popupFactory; }
  bool IsPopupOpen(int32_t ownerId) override { return ownerId == openPopupOwner; }
  // Kept; when `tray` is set, sent to it first, as the tray window gets it.
  void ShowToaster(ZmPopupMessageParams& request) override {
    if (tray != nullptr) {
      SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
    }
    std::lock_guard lock(mutex_);
    toasters_.emplace_back(request);
    changed_.notify_all();
  }
  void TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                  const std::u16string& label) override {
    trackedEvents.push_back(std::to_string(kind) + " " + crt::Utf16ToUtf8(category + u" " + action + u" " + label));
  }

  std::vector<ZmPopupMessageParams> Toasters() const {
    std::lock_guard lock(mutex_);
    return toasters_;
  }
  void WaitForToasters(size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return toasters_.size() >= count; });
  }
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
  IZemroCore* core = nullptr;
  // The one area the settings password guards; 0 for none.
  UINT protectedArea = 0;
  bool passwordPasses = true;
  std::vector<UINT> passwordAreas;
  // The page behaviour's popup timer, for the test to tick.
  std::function<void()> popupTimer;
  int32_t openPopupOwner = 0;
  std::shared_ptr<ZmToasterFactory> popupFactory = std::make_shared<NoToasters>();
  HWND tray = nullptr;
  HWND mainWindow = nullptr;
  // "<kind> <category> <action> <label>".
  std::vector<std::string> trackedEvents;

 private:
  // The broadcasts recorded, the engine and the main window as set.
  class RecordingContext final : public apptest::OfflineContext {
   public:
    explicit RecordingContext(RecordingPatchMgmtHost& host) : host_(host) {}
    IZemroCore* Core() const override { return host_.core; }
    int BroadcastNotification(AppEvent event, LPARAM) override {
      host_.Add(host_.broadcasts_, static_cast<int>(event));
      return 0;
    }
    HWND MainWindowHandle() const override { return host_.mainWindow; }

   private:
    RecordingPatchMgmtHost& host_;
  };
  // What the update dialog finds by name.
  class RecordingServices final : public apptest::OfflineServices {
   public:
    explicit RecordingServices(RecordingPatchMgmtHost& host) : host_(host) {}
    htmlui::GlobalBehavior* FindBehavior(const char*, HELEMENT) override { return host_.behavior; }

   private:
    RecordingPatchMgmtHost& host_;
  };
  class NoIcons final : public ProgramIcons {
   public:
    HICON ForSize(WPARAM) const override { return nullptr; }
  };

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
  RecordingContext context_{*this};
  RecordingServices services_{*this};
  NoIcons icons_;
  std::vector<int> timers_;
  std::vector<int> messages_;
  std::vector<ZmPopupMessageParams> toasters_;
};

}  // namespace patchmgmt::testing
