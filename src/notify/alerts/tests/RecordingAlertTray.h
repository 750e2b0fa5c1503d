#pragma once

// An alert tray that records what the handlers ask of the tray window and answers from what a test set: the
// texts of string n are "S<n>" unless set, pool elements are absent unless set.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RecordingContext.h"
#include "crt/Utf.h"
#include "notify/alerts/AlertTexts.h"
#include "notify/alerts/AlertTray.h"
#include "notify/core/ZmPopupMessageParams.h"

namespace alerttest {

struct RecordedDialog {
  std::u16string page;
  int32_t alertKind;
  void* answer;
  bool hasTexts;
  AlertTexts texts;
};

struct SentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct RecordedMessageBox {
  std::u16string text;
  UINT type;
  UINT countDownButton;
  BYTE countDown;
};

class RecordingAlertTray final : public AlertTray, public UsageTracker {
 public:
  explicit RecordingAlertTray(IZemroCore* core) : context(core) {}

  ZmAppContext& Context() override { return context; }
  bool TrayReady() override { return trayReady; }
  std::u16string PoolText(const char16_t* id) override {
    const auto found = pool.find(id);
    return found != pool.end() ? found->second : std::u16string();
  }
  std::u16string String(UINT id) override {
    const auto found = strings.find(id);
    return found != strings.end() ? found->second : u"S" + crt::Utf8ToUtf16(std::to_string(id));
  }
  LRESULT ShowToaster(const ZmPopupMessageParams& request) override {
    {
      const std::lock_guard guard(mutex_);
      toasters.push_back(std::make_unique<ZmPopupMessageParams>(request));
    }
    if (onToaster) {
      onToaster(request);
    }
    return toasterAnswer;
  }
  LRESULT ShowAlertDialog(const AlertDialogRequest& request) override {
    dialogs.push_back({request.page, request.alertKind, request.answer, request.texts != nullptr,
                       request.texts != nullptr ? *request.texts : AlertTexts{}});
    return dialogResult;
  }
  LRESULT ShowMessageBox(const MessageBoxRequest& request) override {
    messageBoxes.push_back({request.text, request.type, request.countDownButton, request.countDown});
    return messageBoxAnswer;
  }
  // `onSend` may answer for the tray window and fill the record the message carries.
  LRESULT SendToTray(UINT message, WPARAM wParam, LPARAM lParam) override {
    sent.push_back({message, wParam, lParam});
    return onSend ? onSend(message, wParam, lParam) : 0;
  }
  bool PostToTray(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!postSucceeds) {
      return false;
    }
    posted.push_back({message, wParam, lParam});
    return true;
  }
  // The tray is its own tracker, keeping the actions of the popups' events.
  UsageTracker& Tracker() override { return *this; }
  int TrackEvent(int32_t, LPCWSTR, LPCWSTR action, LPCWSTR) override {
    trackingLabels.emplace_back(action);
    return 0;
  }

  size_t ToasterCount() {
    const std::lock_guard guard(mutex_);
    return toasters.size();
  }

  bool trayReady = true;
  LRESULT toasterAnswer = 0;
  LRESULT dialogResult = 0;
  LRESULT messageBoxAnswer = 0;
  std::map<std::u16string, std::u16string> pool;
  std::map<UINT, std::u16string> strings;
  std::function<void(const ZmPopupMessageParams&)> onToaster;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> onSend;
  bool postSucceeds = true;

  std::vector<std::unique_ptr<ZmPopupMessageParams>> toasters;
  std::vector<RecordedDialog> dialogs;
  std::vector<RecordedMessageBox> messageBoxes;
  std::vector<std::u16string> trackingLabels;
  std::vector<SentMessage> sent;
  std::vector<SentMessage> posted;
  // The engine, the firewall and the main window a test set, and the broadcasts.
  RecordingContext context;

 private:
  std::mutex mutex_;
};

// The base library's display name of a shield as the fakes give it.
inline std::u16string FakeShieldName(LPCWSTR shield) { return u"Shield(" + std::u16string(shield) + u")"; }

}  // namespace alerttest
