/*
 * Takes the place of the tray window in tests of alert handlers. A test sets the public answer
 * fields, runs a handler on the host, then reads the public lists and counters. Calls that would
 * show, post or send something just leave a record and return the prepared answer; onToaster and
 * onSend let a test act in the middle of such a call. A mutex covers the adding and counting of
 * toasters, while the other records have no lock.
 */
#pragma once

// An alert host that records what the handlers ask of the tray window and answers from what a test set: the
// texts of string n are "S<n>" unless set, pool elements are absent unless set.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crt/Utf.h"
#include "notify/alerts/AlertHost.h"
#include "notify/alerts/AlertTexts.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "suite/util/CZemroUtil.h"

namespace alerttest {

// Keeps a copy of the texts, with hasTexts telling a request without texts from one whose texts
// were blank. The answer is the caller's raw pointer and is valid only as long as the caller's
// variable.
struct RecordedDialog {
  std::u16string page;
  int32_t alertKind;
  void* answer;
  bool hasTexts;
  AlertTexts texts;
};

// Parameters are kept as raw values. A pointer in lParam may be stale once the send has returned,
// so a record it carries is best read inside onSend.
struct SentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Serves both kinds of message box; system boxes have no countdown and store 0 for its two fields.
struct RecordedMessageBox {
  std::u16string text;
  UINT type;
  UINT countDownButton;
  BYTE countDown;
};

class RecordingAlertHost : public AlertHost {
 public:
  explicit RecordingAlertHost(IZemroCore* core) : core_(core) {}

  IZemroCore* Core() override { return core_; }
  CZemroUtil& Util() override { return util_; }
  bool TrayReady() override { return trayReady; }
  std::u16string PoolText(const char16_t* id) override {
    const auto found = pool.find(id);
    return found != pool.end() ? found->second : std::u16string();
  }
  std::u16string String(UINT id) override {
    const auto found = strings.find(id);
    return found != strings.end() ? found->second : u"S" + crt::Utf8ToUtf16(std::to_string(id));
  }
  std::u16string ShieldDisplayName(LPCWSTR shield) override { return u"Shield(" + std::u16string(shield) + u")"; }
  DWORD BaseLanguage() override { return baseLanguage; }
  std::u16string ModulePath() override { return u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe"; }
  LRESULT ShowToaster(const ZmPopupMessageParams& request) override {
    {
      // The lock ends with this inner block, before onToaster runs: a callback that calls
      // ToasterCount would otherwise lock the same non-recursive mutex twice.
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
  void TrackPopup(LPCWSTR label) override { trackingLabels.emplace_back(label); }
  int32_t AskSettingsPassword(UINT area) override {
    passwordAreas.push_back(area);
    return passwordAnswer;
  }
  bool PostGuiTask(std::function<void()> task) override {
    // The task is stored, not run, so its effects appear only when the test calls it from
    // guiTasks.
    guiTasks.push_back(std::move(task));
    return true;
  }
  ZmToasterManager* Toasters() override { return toasterManager; }
  bool HtmlReady() override { return htmlReady; }
  IZemroFirewall* Firewall() override { return firewall; }
  // `onSend` may answer for the tray window and fill the record the message carries.
  LRESULT SendToTray(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded before the callback runs, so the message is on the list even while onSend is
    // answering it.
    sent.push_back({message, wParam, lParam});
    return onSend ? onSend(message, wParam, lParam) : 0;
  }
  bool PostToTray(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A refused post leaves no trace in posted, so that list holds only messages that were
    // accepted.
    if (!postSucceeds) {
      return false;
    }
    posted.push_back({message, wParam, lParam});
    return true;
  }
  // Stores the event's numeric code, which is why tests compare broadcasts with plain numbers.
  void Broadcast(AppEvent event) override { broadcasts.push_back(EventCode(event)); }
  bool IsPasswordProtected(UINT area) override { return protectedAreas.count(area) != 0; }
  int SystemMessageBox(LPCWSTR text, UINT type) override {
    systemBoxes.push_back({text, type, 0, 0});
    return systemBoxAnswer;
  }
  bool IsComponentInstalled(LPCWSTR component) override { return installed.count(component) != 0; }
  bool IsScanRunning() override { return scanRunning; }
  void WakeUiExtensions() override { ++wakes; }
  bool ConfirmInRemoteSession() override {
    ++remoteConfirmations;
    return remoteSessionAgrees;
  }
  void ReloadMainWindow() override { ++mainWindowReloads; }
  int BuildRemoteContentUrl(int32_t element, std::u16string& url) override {
    // On an error the caller's url is left untouched. Otherwise it ends in the element's number,
    // e=12 for element 12, so a test can tell which element was asked for.
    if (urlError != 0) {
      return urlError;
    }
    url = u"https://ipm.example/?e=" + crt::Utf8ToUtf16(std::to_string(element));
    return 0;
  }
  // Stores a clone, which the list owns, so the popup can be examined after the caller's request
  // is gone.
  void ShowOrQueuePopup(const ZmPopupParams& request) override { shownPopups.push_back(request.Clone()); }
  bool PostRemoteToasterTask(int32_t element, const std::u16string& urlSuffix) override {
    remoteToasterTasks.emplace_back(element, urlSuffix);
    return true;
  }
  void AskReboot(bool force) override { reboots.push_back(force); }
  void RefreshRunningScan() override { ++scanRefreshes; }
  void OpenSkipfastPage() override { ++skipfastPageOpenings; }
  void RefreshComponents() override { ++componentRefreshes; }
  void AskSslException(SslQuestion& question) override {
    // Copied before the answers are filled in, so the list shows the question as the handler asked
    // it.
    sslQuestions.push_back(question);
    question.answer = sslAnswer;
    question.remember = sslRemember;
  }

  // Takes the lock, so a test may poll it while another thread shows toasters. Reading the
  // toasters list directly is not covered and has to wait until that thread is done.
  size_t ToasterCount() {
    const std::lock_guard guard(mutex_);
    return toasters.size();
  }

  // The defaults describe a working tray: window and pages ready, posts accepted, the password
  // answer 1 and the remote session agreeing. A test changes only what its case is about.
  bool trayReady = true;
  DWORD baseLanguage = 1033;
  LRESULT toasterAnswer = 0;
  LRESULT dialogResult = 0;
  LRESULT messageBoxAnswer = 0;
  int32_t passwordAnswer = 1;
  ZmToasterManager* toasterManager = nullptr;
  std::map<std::u16string, std::u16string> pool;
  std::map<UINT, std::u16string> strings;
  std::function<void(const ZmPopupMessageParams&)> onToaster;
  bool htmlReady = true;
  IZemroFirewall* firewall = nullptr;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> onSend;
  bool postSucceeds = true;
  std::set<UINT> protectedAreas;
  int systemBoxAnswer = 0;
  std::set<std::u16string> installed;
  bool scanRunning = false;
  bool remoteSessionAgrees = true;
  int urlError = 0;
  int32_t sslAnswer = 0;
  int32_t sslRemember = 0;

  std::vector<std::unique_ptr<ZmPopupMessageParams>> toasters;
  std::vector<RecordedDialog> dialogs;
  std::vector<RecordedMessageBox> messageBoxes;
  std::vector<std::u16string> trackingLabels;
  std::vector<UINT> passwordAreas;
  std::vector<std::function<void()>> guiTasks;
  std::vector<SentMessage> sent;
  std::vector<SentMessage> posted;
  std::vector<WPARAM> broadcasts;
  std::vector<RecordedMessageBox> systemBoxes;
  int wakes = 0;
  int remoteConfirmations = 0;
  int mainWindowReloads = 0;
  std::vector<std::unique_ptr<ZmPopupParams>> shownPopups;
  std::vector<std::pair<int32_t, std::u16string>> remoteToasterTasks;
  std::vector<SslQuestion> sslQuestions;
  std::vector<bool> reboots;
  int scanRefreshes = 0;
  int skipfastPageOpenings = 0;
  int componentRefreshes = 0;

 private:
  std::mutex mutex_;
  // Held as a plain pointer and handed out by Core as it is, so it has to outlive the use of this
  // host.
  IZemroCore* core_;
  CZemroUtil util_;
};

}  // namespace alerttest
