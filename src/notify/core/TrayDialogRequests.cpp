/*
 * Turns the records that window messages carry into dialogs run by the host. The handlers that
 * take a record read it only after checking that it is present and comes from this process, and
 * the host's result goes back as the message's answer or into the record. Modal dialogs pump
 * messages while they are open, so a handler can be entered again before its first call has
 * returned. The count-down and clean-up handlers are ordered around that.
 */
#include "notify/core/TrayDialogRequests.h"

#include <memory>
#include <string>

#include "crt/UiThread.h"
#include "notify/core/RecordSender.h"
#include "win32/Window.h"

namespace {

constexpr LRESULT kUnreadable = -1;

// Null stands both for an absent record and for one sent by another process, whose pointer means
// nothing in this address space. The record's type is not checked, so the caller must name the one
// its message carries.
template <typename Record>
const Record* ReadableRecord(LPARAM record) {
  return record != 0 && notify::RecordComesFromThisProcess() ? reinterpret_cast<const Record*>(record) : nullptr;
}

TrayDialogRequest ModalRequest(uint32_t kind, LPCWSTR page, INT_PTR first, INT_PTR second, INT_PTR third) {
  TrayDialogRequest request;
  request.kind = kind;
  request.page = page;
  // Modal makes the host return the dialog's result instead of a window, and the callers pass that
  // value on as the answer.
  request.modal = 1;
  request.first = first;
  request.second = second;
  request.third = third;
  return request;
}

// The kinds form one contiguous range, so a new kind passes only if its value lies between these
// two ends. The page pointer is tested before its first character is read.
bool NamesADialog(const TrayDialogRequest& request) {
  return request.kind >= kTrayDialogPlain && request.kind <= kTrayDialogAlertOther && request.page != nullptr &&
         request.page[0] != u'\0';
}

}  // namespace

LRESULT TrayDialogRequests::RunDialog(LPARAM record) {
  crt::ExpectUiThread(__func__);
  if (record == 0 || !notify::RecordComesFromThisProcess()) {
    return 0;
  }
  const auto& request = *reinterpret_cast<const TrayDialogRequest*>(record);
  return NamesADialog(request) ? host_.RunRequestedDialog(request) : 0;
}

LRESULT TrayDialogRequests::RunAlertDialog(LPARAM record) {
  crt::ExpectUiThread(__func__);
  const auto* request = ReadableRecord<TrayAlertDialogRequest>(record);
  if (request == nullptr) {
    return kUnreadable;
  }
  // The page is the record's: a request without one names no dialog.
  if (request->page == nullptr || request->page[0] == u'\0') {
    return 0;
  }
  return host_.RunRequestedDialog(
      ModalRequest(kTrayDialogAlert, request->page, request->first, request->second, request->third));
}

LRESULT TrayDialogRequests::RunFirewallQuestion(LPARAM record) {
  crt::ExpectUiThread(__func__);
  const auto* request = ReadableRecord<TrayFirewallQuestionRequest>(record);
  if (request == nullptr) {
    return kUnreadable;
  }
  // The page is fixed here and the record carries two values, so the third is 0 and no page check
  // is needed.
  return host_.RunRequestedDialog(
      ModalRequest(kTrayDialogFirewallQuestion, u"IDR_HTM_DIALOG_ALERT_FIREWALL", request->first, request->second, 0));
}

LRESULT TrayDialogRequests::RunNetworkDetected(LPARAM record) {
  crt::ExpectUiThread(__func__);
  if (ReadableRecord<TrayNetworkDetectedRequest>(record) == nullptr) {
    return kUnreadable;
  }
  // The same pointer is cast again without const because the dialog's result is written into the
  // record; the message itself only answers 0. The sender must keep the record alive until then.
  auto* request = reinterpret_cast<TrayNetworkDetectedRequest*>(record);
  request->result = host_.RunRequestedDialog(
      ModalRequest(kTrayDialogNetworkDetected, u"IDR_HTM_DIALOG_NETWORK_DETECTED", request->first, request->second, 0));
  return 0;
}

LRESULT TrayDialogRequests::RunScreenSaverSettings() {
  crt::ExpectUiThread(__func__);
  return host_.RunScreenSaverSettings() ? 1 : 0;
}

LRESULT TrayDialogRequests::ShowMessageBox(LPARAM record) {
  crt::ExpectUiThread(__func__);
  if (record == 0 || !notify::RecordComesFromThisProcess()) {
    return 0;
  }
  return host_.ShowRequestedMessageBox(*reinterpret_cast<const MessageBoxRequest*>(record));
}

LRESULT TrayDialogRequests::RunCountDownDialog(WPARAM record) {
  crt::ExpectUiThread(__func__);
  if (record == 0 || !notify::RecordComesFromThisProcess()) {
    return kUnreadable;
  }
  auto* request = reinterpret_cast<CountDownDialogRequest*>(record);
  // Taken over before anything runs: the dialog's loop may bring the next request, and nothing is freed twice.
  std::unique_ptr<CountDownDialogRequest> ownedRecord(request->freeRecord != 0 ? request : nullptr);
  // No dialog runs without a text and the result stays unwritten, but a record flagged for freeing
  // is still freed on return.
  if (request->html == nullptr) {
    return 0;
  }
  // The dialog works on this copy, so the sender's buffer can be released before the dialog opens.
  // A sender that sets freeHtml must have allocated the text with new[].
  const std::u16string html = request->html;
  if (request->freeHtml != 0) {
    delete[] request->html;
    request->html = nullptr;
  }
  std::u16string resultText;
  request->result = host_.RunCountDownDialog(html, request->dialogId, request->countDownButton,
                                             request->countDownSeconds, resultText);
  if (request->resultText != nullptr) {
    *request->resultText = resultText;
  }
  return 0;
}

LRESULT TrayDialogRequests::RunBrowserCleanupSettings() {
  crt::ExpectUiThread(__func__);
  // The flag and not the handle tells that a dialog is running: until the host reports the window
  // the handle is null, and a second request then just returns.
  if (cleanupSettingsRunning_) {
    if (openCleanupSettings_ != nullptr) {
      ::SetForegroundWindow(openCleanupSettings_);
    }
    return 0;
  }
  cleanupSettingsRunning_ = true;
  host_.RunBrowserCleanupSettings([this](HWND window) { openCleanupSettings_ = window; });
  // Reached once the dialog has closed. Clearing the handle keeps a later request from raising a
  // window that is gone.
  openCleanupSettings_ = nullptr;
  cleanupSettingsRunning_ = false;
  return 0;
}
