// The remote-control client's side of the behaviour: what the library asks (login, password, the computer) and
// reports (progress, errors, the connection's end) during a remote-control session. The questions and the
// progress and error windows come on the thread that runs the program's messages; the connection's ends come from
// the library's own threads and only hand their windows to the user-interface thread.

#include <algorithm>
#include <string>

#include "app/base/runtime/CheckedFormat.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/settings/Settings.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "tools/remoteassistance/RemoteAssistanceTexts.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "tools/remoteassistance/ZmDlg_ZrcConnectionStatus.h"
#include "tools/remoteassistance/ZmDlg_ZrcSites.h"
#include "win32/Window.h"

namespace {

constexpr char16_t kLoginPage[] = u"IDR_HTM_DIALOG_REMOTE_CONTROL_LOGIN";
constexpr char16_t kPasswordPage[] = u"IDR_HTM_DIALOG_REMOTE_CONTROL_PASSWORD";
// Shared by the login and password questions and by the progress window.
constexpr UINT kQuestionFlags = kDialogFrameless | kDialogRegionToo;
constexpr UINT kProgressText = 61245;

// Typed secrets leave no copy behind: the dialog's kept values are wiped once read.
class AnsweredValues {
 public:
  explicit AnsweredValues(ZmHtm_Dialog& dialog) : dialog_(dialog) {}
  ~AnsweredValues() {
    for (auto& [id, value] : dialog_.Values()) {
      value = json::value();
    }
    dialog_.Values().clear();
  }
  // A second holder would clear the same dialog's values again, possibly while the first is still
  // reading them.
  AnsweredValues(const AnsweredValues&) = delete;
  AnsweredValues& operator=(const AnsweredValues&) = delete;

  // The text is wiped by the caller once copied.
  std::u16string Text(std::u16string_view id) const { return dialog_.GetValue(id).get_string(); }

 private:
  // Not owned: the dialog has to outlive this object, so callers declare the dialog first and this
  // after it.
  ZmHtm_Dialog& dialog_;
};

// Overwrites the characters in place and keeps the length, so it must run after the last use of
// the text.
void Wipe(std::u16string& text) { std::fill(text.begin(), text.end(), u'\0'); }

// Into the buffer with its terminator when it fits.
bool CopyWhenShorter(const std::u16string& text, LPWSTR buffer, uint32_t size) {
  // The size counts the terminator: 8 characters need a size of 9, and a size of 8 is refused. A
  // size of 0 refuses even an empty text, so nothing is ever written past the end. A refused text
  // leaves the buffer as it was; the buffer itself must not be null.
  if (text.size() >= size) {
    return false;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return true;
}

void Empty(LPWSTR buffer, uint32_t size) {
  if (buffer != nullptr && size != 0) {
    buffer[0] = u'\0';
  }
}

// Callers take only IDOK as an answer; any other result counts as a cancelled question.
INT_PTR RunQuestion(ZmHtm_Dialog& dialog, const char16_t* page) {
  return dialog.DoModalPageWithParams(page, true, nullptr, nullptr, u"");
}

}  // namespace

bool ZmBehav_RemoteAssistance::AskLogin(LPWSTR email, uint32_t emailSize, LPWSTR password, uint32_t passwordSize) {
  return ShowLoginDialog(email, emailSize, password, passwordSize);
}

bool ZmBehav_RemoteAssistance::AskSite(uint32_t* siteIndex, const ZrcSitesList* sites) {
  return ShowSitesDialog(siteIndex, sites);
}

void ZmBehav_RemoteAssistance::ReportError(int32_t facility, int32_t code, int32_t extra) {
  FormatError(facility, code, extra);
}

void ZmBehav_RemoteAssistance::ReportProgress(LPCWSTR computer) { ShowProgressDialog(computer); }

// Both notifier interfaces share one path: the start value is kept and the tray window is asked to
// start the viewer. The result is 0 once that message is posted, -1 without a tray window or when
// posting fails.
int32_t ZmBehav_RemoteAssistance::StartViewer(uint32_t startValue) { return OnStartViewer(startValue); }

bool ZmBehav_RemoteAssistance::AskPassword(LPWSTR password, uint32_t passwordSize) {
  return ShowPasswordDialog(password, passwordSize);
}

void ZmBehav_RemoteAssistance::OnControlConnected() {
  // A successful connection only ends the start dialog; no state dialog follows. The task holds a
  // bare pointer to this object, which therefore has to live until the task has run.
  host_.PostGuiTask([this] { EndControlDialog(); });
}

void ZmBehav_RemoteAssistance::OnControlDenied() { PostControlEnd(ControlDialogState::kDenied); }

void ZmBehav_RemoteAssistance::OnControlTimedOut() { PostControlEnd(ControlDialogState::kTimedOut); }

DWORD ZmBehav_RemoteAssistance::GetAccountUid(LPWSTR buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  // Emptied before the read, so that a read which writes nothing does not leave the caller with
  // earlier content.
  buffer[0] = u'\0';
  return kdw::settings::GetProperty(settings_keys::kAccountUid, buffer, size);
}

bool ZmBehav_RemoteAssistance::ShowLoginDialog(LPWSTR email, uint32_t emailSize, LPWSTR password,
                                               uint32_t passwordSize) {
  // One missing size is enough to refuse the whole question, and neither buffer is touched then.
  if (emailSize == 0 || passwordSize == 0) {
    return false;
  }
  ZmHtm_Dialog dialog(kQuestionFlags, nullptr);
  if (RunQuestion(dialog, kLoginPage) != IDOK) {
    Empty(email, emailSize);
    Empty(password, passwordSize);
    return false;
  }
  // Declared after the dialog and so destroyed before it: the kept values are cleared on return
  // while the dialog still exists.
  const AnsweredValues answers(dialog);
  std::u16string address = answers.Text(u"email");
  std::u16string secret = answers.Text(u"pwd_1");
  // The password is copied only once the address fitted. When the password is the one that does
  // not fit, the address is already in its buffer, so the caller must go by the result and not by
  // the buffers.
  const bool copied = CopyWhenShorter(address, email, emailSize) && CopyWhenShorter(secret, password, passwordSize);
  Wipe(secret);
  return copied;
}

bool ZmBehav_RemoteAssistance::ShowPasswordDialog(LPWSTR password, uint32_t passwordSize) {
  if (passwordSize == 0) {
    return false;
  }
  // Emptied before the question, so a cancelled dialog and a password that is too long both leave
  // an empty text.
  Empty(password, passwordSize);
  ZmHtm_Dialog dialog(kQuestionFlags, nullptr);
  if (RunQuestion(dialog, kPasswordPage) != IDOK) {
    return false;
  }
  const AnsweredValues answers(dialog);
  std::u16string secret = answers.Text(u"pwd");
  const bool copied = CopyWhenShorter(secret, password, passwordSize);
  Wipe(secret);
  return copied;
}

bool ZmBehav_RemoteAssistance::ShowSitesDialog(uint32_t* siteIndex, const ZrcSitesList* sites) {
  ZmDlg_ZrcSites dialog(host_, library_.entries().updateWksItemsTable, sites);
  const INT_PTR result = dialog.DoModalPageWithParams(kZrcSitesPage, true, nullptr, nullptr, u"");
  // The index is written on failure too. Confirming without a selection counts as no choice, just
  // like cancelling.
  const uint32_t chosen = result == IDOK ? dialog.selection : kNoSiteSelected;
  if (siteIndex != nullptr) {
    *siteIndex = chosen;
  }
  return chosen != kNoSiteSelected;
}

void ZmBehav_RemoteAssistance::FormatError(int32_t facility, int32_t code, int32_t extra) {
  // The start dialog goes first, so the message does not appear beside a dialog for an attempt
  // that is over.
  EndControlDialog();
  host_.ShowMessage(RemoteControlErrorText(facility, code, extra), 0, nullptr);
}

ZmDlg_ZrcConnectionStatus& ZmBehav_RemoteAssistance::GetConnectionStatusDialog() {
  // Made on first use and then kept for later messages. The library's abort entry is handed over
  // only at that moment, so the library has to be loaded by then.
  if (statusDialog_ == nullptr) {
    statusDialog_ = std::make_unique<ZmDlg_ZrcConnectionStatus>(library_.entries().abortCurrentSession);
  }
  return *statusDialog_;
}

// Each message gets a window of its own, so only the latest shows.
void ZmBehav_RemoteAssistance::ShowProgressDialog(LPCWSTR computer) {
  // Without a name nothing changes: a window that is already open stays.
  if (computer == nullptr) {
    return;
  }
  ZmDlg_ZrcConnectionStatus& dialog = GetConnectionStatusDialog();
  dialog.text = FormatCheckedW(htmlui::LanguageString(kProgressText), std::u16string(computer));
  // There is no window yet at the first message. The dialog object is reused; only its window is
  // destroyed and made again, after the text has been replaced.
  if (dialog.GetSafeHwnd() != nullptr) {
    dialog.DestroyWindow();
  }
  if (dialog.CreatePage(kZrcProgressPage, kQuestionFlags)) {
    dialog.ShowWindow(SW_SHOWNORMAL);
  }
}

void ZmBehav_RemoteAssistance::ShowConnectionDeniedDialog(const std::u16string& workstation) {
  host_.ShowControlDialog(ControlDialogState::kDenied, workstation);
}

void ZmBehav_RemoteAssistance::ShowConnectionTimedOutDialog(const std::u16string& workstation) {
  host_.ShowControlDialog(ControlDialogState::kTimedOut, workstation);
}

// The start dialog is a window of the user-interface thread: it is ended there, and the new state shown.
void ZmBehav_RemoteAssistance::PostControlEnd(ControlDialogState state) {
  // Used for the denials reported through either notifier interface and for the time-out. As the
  // task runs later, this object has to outlive it.
  host_.PostGuiTask([this, state] {
    EndControlDialog();
    // The name is read inside the task because no lock guards it. The copy stays unchanged even if
    // SetControlDialogText replaces the member while the dialog is being shown.
    const std::u16string workstation = workstationName_;
    // Every state other than kDenied is shown as a time-out, so a further state would need its own
    // branch here.
    if (state == ControlDialogState::kDenied) {
      ShowConnectionDeniedDialog(workstation);
    } else {
      ShowConnectionTimedOutDialog(workstation);
    }
  });
}
