// The library's reports of a remote-assistance session, on the library's own threads. They change only the ticket
// and the status log (under the lock), the state, the all-sessions flag and the viewer's start value; everything
// that needs a window is posted: to the open dialogs, the end-session hot key to the tray window, or a UI task.

#include <string>

#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "tools/remoteassistance/RemoteAssistanceTexts.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "utilities/TextHelpers.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

constexpr UINT kSessionSucceededText = 132;
constexpr UINT kSessionFailedText = 133;
constexpr UINT kConnectErrorText = 61228;
constexpr UINT kSessionErrorText = 61229;
constexpr int32_t kStartViewerPosted = 0;
constexpr int32_t kStartViewerNotPosted = -1;

// The program's own texts: markup in them stays markup.
std::u16string ErrorLine(UINT lead, int32_t code) {
  return htmlui::LanguageString(lead) + u" " + GetErrorCodeText(static_cast<uint32_t>(code));
}

std::u16string Converted(const char* text) { return text != nullptr ? FromUtf8(text, -1) : std::u16string(); }

}  // namespace

void ZmBehav_RemoteAssistance::OnTicket(const char* ticket) {
  const crt::MutexLock lock(lock_);
  ticket_ = ticket != nullptr ? ticket : "";
  PostToDialogs(kRaTicketArrived, 0);
}

// A failed session is still over: the dialogs and the hot key end it as a successful one.
void ZmBehav_RemoteAssistance::OnSessionEnded(bool success) {
  Status(success ? kSessionSucceededText : kSessionFailedText);
  state_ = kIdle;
  {
    const crt::MutexLock lock(lock_);
    PostToDialogs(kRaSessionFinished, 1);
  }
  PostEndSessionHotKey();
}

void ZmBehav_RemoteAssistance::OnConnectError(int32_t code) {
  AppendStatus(ErrorLine(kConnectErrorText, code).c_str());
  PostEndSessionHotKey();
}

void ZmBehav_RemoteAssistance::OnSessionError(int32_t code) {
  AppendStatus(ErrorLine(kSessionErrorText, code).c_str());
  PostEndSessionHotKey();
}

void ZmBehav_RemoteAssistance::OnStatus05(const char* text) { Status(296, Converted(text)); }
void ZmBehav_RemoteAssistance::OnStatus06(const char* text) { Status(297, Converted(text)); }
void ZmBehav_RemoteAssistance::OnStatus07() { Status(298); }

void ZmBehav_RemoteAssistance::OnStatus08() {
  Status(299);
  PostToRequestDialog(kRaCloseDialog);
}

void ZmBehav_RemoteAssistance::OnStatus09() {
  Status(300);
  PostEndSessionHotKey();
}

void ZmBehav_RemoteAssistance::OnStatus10() {
  Status(301);
  PostEndSessionHotKey();
}

void ZmBehav_RemoteAssistance::OnStatus11() {
  Status(61203);
  PostEndSessionHotKey();
}

void ZmBehav_RemoteAssistance::OnSessionTime(uint32_t milliseconds) { Status(61204, FormatSessionTime(milliseconds)); }
void ZmBehav_RemoteAssistance::OnStatus13(const char* text) { Status(61205, Converted(text)); }

void ZmBehav_RemoteAssistance::OnStatus14(const char* text) {
  Status(61206, Converted(text));
  const crt::MutexLock lock(lock_);
  PostToDialogs(kRaCloseDialog, 0);
}

void ZmBehav_RemoteAssistance::OnStatus15(const char* text) { Status(61207, Converted(text)); }
void ZmBehav_RemoteAssistance::OnStatus16() { Status(61208); }
void ZmBehav_RemoteAssistance::OnStatus17() { Status(61209); }
void ZmBehav_RemoteAssistance::OnStatus18() { Status(61210); }

// The requester's side shows its connection toaster through the request dialog, which hears it is connected.
void ZmBehav_RemoteAssistance::OnConnected() {
  Status(61211);
  {
    const crt::MutexLock lock(lock_);
    if (requestDialog_ != nullptr) {
      allSessions_ = true;
      PostMessageW(requestDialog_, kRaConnected, 0, 0);
      PostMessageW(requestDialog_, kRaCloseDialog, 0, 0);
    }
  }
  PostToProvideDialog(kRaCloseDialog);
}

void ZmBehav_RemoteAssistance::OnConnectionDenied() { PostControlEnd(ControlDialogState::kDenied); }

void ZmBehav_RemoteAssistance::OnStatus21() {
  Status(61212);
  PostEndSessionHotKey();
}

void ZmBehav_RemoteAssistance::OnNotice22() {}
void ZmBehav_RemoteAssistance::OnNotice23() {}
void ZmBehav_RemoteAssistance::OnStatusNumber(int32_t number) { Status(61214, number); }
void ZmBehav_RemoteAssistance::OnNotice25() {}
void ZmBehav_RemoteAssistance::OnNotice26() {}
bool ZmBehav_RemoteAssistance::OnQuery27() { return true; }
void ZmBehav_RemoteAssistance::OnStatus28() { Status(61215); }

int32_t ZmBehav_RemoteAssistance::OnStartViewer(uint32_t startValue) {
  viewerStartValue_ = startValue;
  const HWND tray = host_.TrayWindow();
  return tray != nullptr && PostMessageW(tray, kRaStartViewerMessage, 0, 0) ? kStartViewerPosted
                                                                            : kStartViewerNotPosted;
}

void ZmBehav_RemoteAssistance::OnNotice30(int32_t, int32_t) {}

void ZmBehav_RemoteAssistance::PostToRequestDialog(UINT message) const {
  const crt::MutexLock lock(lock_);
  if (requestDialog_ != nullptr) {
    PostMessageW(requestDialog_, message, 0, 0);
  }
}

void ZmBehav_RemoteAssistance::PostToProvideDialog(UINT message) const {
  const crt::MutexLock lock(lock_);
  if (provideDialog_ != nullptr) {
    PostMessageW(provideDialog_, message, 0, 0);
  }
}

// The tray window ends the session on the user-interface thread as if the user had pressed Alt+Shift+End.
void ZmBehav_RemoteAssistance::PostEndSessionHotKey() {
  if (const HWND tray = host_.TrayWindow()) {
    PostMessageW(tray, WM_HOTKEY, kRaEndSessionHotKey, 0);
  }
}
