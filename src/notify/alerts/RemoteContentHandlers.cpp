/*
 * Shows remote pages, HTML dialogs and the clean-up service's results at the engine's request.
 * Requests reach the tray window as records: a sent record stays on the caller's stack, while a
 * posted one is a heap block that changes owner when the post succeeds. A dialog request that
 * carries HTML becomes a countdown dialog, waited for or posted according to its flags. One
 * without HTML names an element instead, whose address is built later in a task on the
 * user-interface thread, where the toaster is shown.
 */
#include "notify/alerts/RemoteContentHandlers.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "engine/UrlEncode.h"
#include "htmlui/ZmAppContext.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/HandlerAnswers.h"
#include "notify/alerts/RemoteContentAlertHost.h"
#include "notify/alerts/ToasterRequest.h"
#include "notify/core/PopupDurations.h"
#include "notify/core/PopupSink.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "registry/Registry.h"
#include "suite/base/Base.h"

namespace {

constexpr char16_t kNagScreenPage[] = u"IDR_HTM_DIALOG_NAG_SCREEN";
constexpr char16_t kRemoteToasterTemplate[] = u"IDR_HTM_TASKBAR_POPUP_REMOTE";
constexpr DWORD kOutOfMemory = 8;
constexpr DWORD kBufferTooSmall = 122;
// A bit of the caller's flags: when set, the engine's thread waits for the dialog and gets its
// answer; when clear, the dialog is posted and no answer comes back.
constexpr UINT kRunsOnCallingThread = 0x1;
constexpr DWORD kLongestErrorText = 1024;
constexpr int32_t kSkipfastResultsElement = 146;
constexpr char16_t kPartnerVpnUninstallKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{C585AF25-21E0-48C3-A8E1-3DF140FF5A08}_is1";

// Building a string straight from a null pointer is undefined, so null becomes empty text here.
std::u16string TextOrEmpty(LPCWSTR text) { return text != nullptr ? text : u""; }

struct SkipfastRemoteToaster {
  int32_t kind;
  int32_t element;
  LPARAM remoteKind;
};

// Kinds 2 to 5 are absent because OnSkipfastResult handles them in its switch. Kind 6, for
// example, sends element 185 with remote kind 16.
constexpr std::array kSkipfastToasters{
    SkipfastRemoteToaster{0, 140, 16}, SkipfastRemoteToaster{1, 145, 17}, SkipfastRemoteToaster{6, 185, 16},
    SkipfastRemoteToaster{7, 191, 16}, SkipfastRemoteToaster{8, 192, 16},
};

void ShowSkipfastToaster(AlertTray& tray, std::u16string body, int32_t messageType) {
  ToasterRecipe recipe;
  recipe.body = std::move(body);
  recipe.messageType = messageType;
  SendToasterRequest(tray, recipe);
}

void ShowSkipfastError(AlertTray& tray, int32_t errorCode) {
  std::array<char16_t, kLongestErrorText> error{};
  basGetErrorString(static_cast<DWORD>(errorCode), error.data(), kLongestErrorText);
  // Makes sure the text ends inside the buffer even if the lookup filled it completely.
  error.back() = u'\0';
  const std::u16string escaped = EscapedForMarkup(error.data());
  const crt::FormatArg values[] = {crt::FormatArg(escaped.c_str())};
  ShowSkipfastToaster(tray, PoolToasterBody(tray, u"popup_skipfast_error", values), kThreatToasterType);
}

// The record and its text belong to the tray window once posted.
DWORD PostCountDownDialog(AlertTray& tray, int32_t dialogId, const std::u16string& html, UINT flags,
                          int32_t countDownButton, int32_t countDownSeconds) {
  // The nothrow form yields null when memory runs out, which becomes an error code for the engine
  // instead of an exception.
  auto record = std::unique_ptr<CountDownDialogRequest>(new (std::nothrow) CountDownDialogRequest);
  auto text = std::unique_ptr<char16_t[]>(new (std::nothrow) char16_t[html.size() + 1]);
  if (record == nullptr || text == nullptr) {
    return kOutOfMemory;
  }
  std::copy(html.begin(), html.end(), text.get());
  text[html.size()] = u'\0';
  record->dialogId = dialogId;
  record->html = text.get();
  record->flags = static_cast<int32_t>(flags);
  record->countDownButton = countDownButton;
  record->countDownSeconds = countDownSeconds;
  // These two flags tell the receiver to free the text and the record, so both must be separate
  // heap blocks.
  record->freeHtml = 1;
  record->freeRecord = 1;
  if (!tray.PostToTray(WM_ZM_RUN_COUNT_DOWN_DIALOG, reinterpret_cast<WPARAM>(record.get()), 0)) {
    // Read at once, before the destructors that free both blocks can change it. The fallback keeps
    // a failure from being reported as 0, for example when there was no window to post to.
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_INVALID_WINDOW_HANDLE;
  }
  // The tray's thread may already have freed both blocks by now. Releasing only forgets the
  // pointers and does not touch the memory, and it must not happen before the post has succeeded.
  text.release();
  record.release();
  return 0;
}

// Runs on the user-interface thread while the engine's thread waits for it.
DWORD RunCountDownDialogAndWait(AlertTray& tray, int32_t dialogId, const std::u16string& html, LPWSTR answer,
                                DWORD bufferSize, DWORD* answerSize, int32_t countDownButton,
                                int32_t countDownSeconds) {
  std::u16string resultText;
  // The record takes a writable pointer, so it gets a copy. freeHtml and freeRecord are not set
  // here, because neither a string's buffer nor a stack record may be freed by the receiver.
  std::u16string copy = html;
  CountDownDialogRequest record;
  record.dialogId = dialogId;
  record.html = copy.data();
  record.flags = static_cast<int32_t>(kRunsOnCallingThread);
  record.countDownButton = countDownButton;
  record.countDownSeconds = countDownSeconds;
  record.resultText = &resultText;
  tray.SendToTray(WM_ZM_RUN_COUNT_DOWN_DIALOG, reinterpret_cast<WPARAM>(&record), 0);
  // Also keeps bufferSize - 1 below from wrapping around at 0.
  if (answer == nullptr || bufferSize == 0) {
    return 0;
  }
  // The answer is the dialog's result number, a semicolon and the result text. Result 1 with text
  // abc gives 1;abc; a buffer of 4 characters receives 1;a and the null, and the reported size is
  // 3.
  const std::u16string written = crt::FormatW(u"%d;", record.result) + resultText;
  const size_t length = std::min<size_t>(written.size(), bufferSize - 1);
  std::copy_n(written.begin(), length, answer);
  answer[length] = u'\0';
  if (answerSize != nullptr) {
    *answerSize = static_cast<DWORD>(length);
  }
  return 0;
}

}  // namespace

bool IsPartnerVpnInstalled() {
  HKEY key = nullptr;
  // The presence of the key is the whole test; any failure to open it counts as not installed.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPartnerVpnUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

bool SendRemoteContentDialogRequest(AlertTray& tray, const RemoteContentDialog& dialog) {
  ZmRemoteContentDialogParams request;
  request.url = dialog.page;
  request.visible = dialog.visible ? 1 : 0;
  request.elementId = dialog.element;
  request.urlSuffix = TextOrEmpty(dialog.urlSuffix).c_str();
  request.deferrable = dialog.deferrable ? 1 : 0;
  tray.SendToTray(WM_ZM_SHOW_POPUP, 0, reinterpret_cast<LPARAM>(&request));
  // Readable right after the send, because the receiver has finished with the record by then.
  return request.noResult != 0;
}

int OnShowPageRequest(AlertTray& tray, LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  return SendRemoteContentDialogRequest(tray, {page, flag != 0, element, urlSuffix, false}) ? 1 : 0;
}

int OnShowRemoteContent(AlertTray& tray, int32_t element) {
  // The outcome is dropped and the engine gets 0; OnShowPageRequest is the variant that reports
  // it.
  SendRemoteContentDialogRequest(tray, {kNagScreenPage, false, element, nullptr, true});
  return 0;
}

int OnUnsecuredWifi(AlertTray& tray, LPCWSTR networkName, bool installed) {
  std::u16string suffix;
  if (networkName != nullptr) {
    // The name is encoded as UTF-8 bytes and widened again for the address; encoding keeps an
    // ampersand in a network name from starting a new parameter. Home with installed true gives
    // &p_ssd=Home&p_txn=1. Without a name neither parameter is sent.
    const std::u16string encoded = crt::Utf8ToUtf16(UrlEncodeA(crt::Utf16ToUtf8(networkName)));
    suffix = u"&p_ssd=" + encoded + u"&p_txn=" + (installed ? u"1" : u"0");
  }
  return OnShowPageRequest(tray, kNagScreenPage, 0, kUnsecuredNetworkElement, suffix.c_str());
}

DWORD OnShowDialogRequest(AlertTray& tray, RemoteContentAlertHost& host, int32_t dialogId, LPCWSTR html, LPWSTR answer,
                          DWORD* answerSize, UINT flags, int32_t countDownButton, int32_t countDownSeconds,
                          int32_t element, LPCWSTR urlSuffix) {
  // The size is the buffer's capacity on entry and the answer's length on return, so it is saved
  // before being cleared. Clearing both outputs first means that every path without an answer
  // leaves an empty one.
  const DWORD bufferSize = answerSize != nullptr ? *answerSize : 0;
  if (answerSize != nullptr) {
    *answerSize = 0;
  }
  if (answer != nullptr && bufferSize != 0) {
    answer[0] = u'\0';
  }
  const std::u16string text = TextOrEmpty(html);
  if (!text.empty()) {
    if ((flags & kRunsOnCallingThread) != 0) {
      return RunCountDownDialogAndWait(tray, dialogId, text, answer, bufferSize, answerSize, countDownButton,
                                       countDownSeconds);
    }
    return PostCountDownDialog(tray, dialogId, text, flags, countDownButton, countDownSeconds);
  }
  if (element == 0) {
    return kNothingToShow;
  }
  // The engine gets 0 without waiting for the toaster, and its answer buffer stays empty.
  host.PostRemoteToasterTask(element, TextOrEmpty(urlSuffix));
  return 0;
}

// Expects an address that already has a query. Adding b=2 or &b=2 to x?a=1 gives x?a=1&b=2 either
// way.
std::u16string AppendUrlSuffix(std::u16string address, const std::u16string& suffix) {
  if (suffix.empty()) {
    return address;
  }
  if (suffix.front() != u'&') {
    address += u'&';
  }
  return address + suffix;
}

void ShowRemoteToasterTask(AlertTray& tray, RemoteContentAlertHost& host, int32_t element,
                           const std::u16string& urlSuffix) {
  std::u16string address;
  if (host.BuildRemoteContentUrl(element, address) != 0) {
    // No one is waiting for this task, so a failed address simply shows nothing.
    return;
  }
  ZmPopupMessageParams request;
  request.templateId = kRemoteToasterTemplate;
  request.contentRef = AppendUrlSuffix(address, urlSuffix).c_str();
  request.factory = GetPopupWithChildFrameFactory();
  request.lifeTimeSeconds = GetRemotePopupDuration(tray.Context().Core(), element);
  request.deferrable = 0;
  // Called directly and not through a tray message, since Popups may be used only on the
  // user-interface thread, where this task runs.
  host.Popups().ShowOrQueue(request);
}

DWORD GetRemoteContentUrl(RemoteContentAlertHost& host, LPWSTR address, int32_t element) {
  std::u16string url;
  const int built = host.BuildRemoteContentUrl(element, url);
  if (built != 0) {
    return static_cast<DWORD>(built);
  }
  // No buffer size is passed, so the caller must provide room for kLongestRemoteContentUrl
  // characters. The comparison leaves one of them for the null: an address one shorter than the
  // limit just fits.
  if (address == nullptr || url.size() >= kLongestRemoteContentUrl) {
    return kBufferTooSmall;
  }
  std::copy(url.begin(), url.end(), address);
  address[url.size()] = u'\0';
  return 0;
}

int OnSkipfastResult(AlertTray& tray, RemoteContentAlertHost& host, int32_t kind, int32_t errorCode) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  // An error takes precedence over the kind, which is then not looked at.
  if (errorCode != 0) {
    ShowSkipfastError(tray, errorCode);
    return 0;
  }
  const auto toaster = std::find_if(kSkipfastToasters.begin(), kSkipfastToasters.end(),
                                    [kind](const SkipfastRemoteToaster& row) { return row.kind == kind; });
  if (toaster != kSkipfastToasters.end()) {
    // The element travels in wParam and the remote kind in lParam, so no record is needed.
    tray.SendToTray(WM_ZM_SHOW_REMOTE_TOASTER, static_cast<WPARAM>(toaster->element), toaster->remoteKind);
    return 0;
  }
  switch (kind) {
    case 2:
      SendRemoteContentDialogRequest(tray, {kNagScreenPage, false, kSkipfastResultsElement, nullptr, false});
      break;
    case 3:
      host.OpenSkipfastPage();
      break;
    case 4:
      ShowSkipfastToaster(tray, tray.PoolText(u"popup_skipfast_burncd_ok"), 0);
      break;
    case 5:
      ShowSkipfastToaster(tray, tray.PoolText(u"popup_skipfast_burnusb_ok"), 0);
      break;
    // An unknown kind is ignored and still answered with 0.
    default:
      break;
  }
  return 0;
}
