#pragma once

// The remote-assistance behaviour's host for tests: it keeps the message boxes, the toasters asked for, the UI
// tasks and the recorded steps, opens or drops toasters as the popup rules would (a toaster's window is one the
// test gives), answers the settings dialog as set, and makes plain dialogs as the remote-control start dialog.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"

namespace remoteassistancetest {

class RecordingRemoteAssistanceHost final : public RemoteAssistanceHost {
 public:
  struct Box {
    std::u16string text;
    UINT type;
    HWND parent;
  };

  int ShowMessage(const std::u16string& text, UINT type, HWND parent) override {
    boxes.push_back({text, type, parent});
    return IDOK;
  }
  struct Toaster {
    std::u16string text;
    std::u16string title;
    std::u16string page;
    int32_t owner;
    int32_t lifeTime;
  };

  HWND TrayWindow() override { return tray; }
  // Any thread: the engine's thread asks its question through here.
  bool ShowToaster(ZmPopupMessageParams& request) override {
    if (tray == nullptr) {
      return false;
    }
    std::unique_lock guard(lock_);
    toasters.push_back({request.text.Str(), request.secondText.Str(), request.templateId.Str(), request.ownerId,
                        request.lifeTimeSeconds});
    ZmPopupEventHandler* handler = request.eventHandler;
    if (dropToasters) {
      guard.unlock();
      if (handler != nullptr) {
        handler->OnClosed(kPopupClosedShowError);
      }
    } else {
      open_[request.ownerId] = {popupWindow, handler};
    }
    shown_.notify_all();
    return true;
  }
  std::u16string PoolText(const char16_t* id) override {
    const auto found = pool.find(id);
    return found != pool.end() ? found->second : std::u16string();
  }
  HWND FindPopup(int32_t ownerId) override {
    const std::lock_guard guard(lock_);
    const auto found = open_.find(ownerId);
    return found != open_.end() ? found->second.window : nullptr;
  }
  // As the popup's "close" button: the popup goes and tells its requester.
  void ClosePopup(int32_t ownerId) override {
    ZmPopupEventHandler* handler = nullptr;
    {
      const std::lock_guard guard(lock_);
      const auto found = open_.find(ownerId);
      if (found == open_.end()) {
        return;
      }
      handler = found->second.handler;
      open_.erase(found);
      closed.push_back(ownerId);
    }
    if (handler != nullptr) {
      handler->OnClosed(0);
    }
  }
  void PostGuiTask(std::function<void()> task) override {
    const std::lock_guard guard(lock_);
    tasks.push_back(std::move(task));
  }
  // Blocks until `count` toasters were asked for.
  void WaitForToasters(size_t count) {
    std::unique_lock guard(lock_);
    shown_.wait(guard, [&] { return toasters.size() >= count; });
  }
  void RunTasks() {
    std::vector<std::function<void()>> queued;
    {
      const std::lock_guard guard(lock_);
      queued.swap(tasks);
    }
    for (const std::function<void()>& task : queued) {
      task();
    }
  }
  INT_PTR RunZrcSettingsDialog() override {
    ++settingsDialogs;
    return settingsAnswer;
  }
  std::unique_ptr<ZmHtm_Dialog> MakeControlDialog(const std::u16string& workstation) override {
    controlDialogWorkstations.push_back(workstation);
    return std::make_unique<ZmHtm_Dialog>();
  }
  void ShowControlDialog(ControlDialogState state, const std::u16string& workstation) override {
    controlDialogs.push_back({state, workstation});
  }

  std::vector<Box> boxes;
  std::vector<Toaster> toasters;
  std::vector<int32_t> closed;
  std::vector<std::function<void()>> tasks;
  std::map<std::u16string, std::u16string, std::less<>> pool;
  // The window an opened toaster has; true: the popup rules drop every toaster (silent mode, full screen).
  HWND popupWindow = nullptr;
  bool dropToasters = false;
  struct ControlDialog {
    ControlDialogState state;
    std::u16string workstation;
    bool operator==(const ControlDialog&) const = default;
  };
  std::vector<ControlDialog> controlDialogs;
  std::vector<std::u16string> controlDialogWorkstations;
  HWND tray = nullptr;
  int settingsDialogs = 0;
  INT_PTR settingsAnswer = IDCANCEL;

 private:
  struct OpenPopup {
    HWND window;
    ZmPopupEventHandler* handler;
  };
  std::mutex lock_;
  std::condition_variable shown_;
  std::map<int32_t, OpenPopup> open_;
};

}  // namespace remoteassistancetest
