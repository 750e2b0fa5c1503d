#pragma once

// The remote-assistance page behaviour and the program's one binding of the suite's remote-assistance library
// ("kdwZra.dll" in the program folder). A user who wants help requests a ticket; the helper types it into the
// page's two ticket fields and provides help; remote control of an account's computer starts from here too. The
// library reports on its own threads: those reports touch only the status log and the ticket under the lock and
// post to the open request and provide dialogs, whose handles are kept under the same lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/base/runtime/CheckedFormat.h"
#include "behaviors/ZmBehav.h"
#include "crt/Format.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/zra/ZRAWksNotifier.h"
#include "suite/zra/ZRCWksNotifier.h"
#include "suite/zra/ZraExports.h"
#include "tools/remoteassistance/ConnectionQuestion.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "tools/remoteassistance/ZraLibrary.h"

class VncSHtmlSubclasser;
class ZmAppContext;
class ZmDlg_ZrcConnectionStatus;
class ZmHtm_Dialog;

inline constexpr const char* kRemoteAssistanceBehavior = "ZmBehav_RemoteAssistance";

// The messages the behaviour and the library's reports post to the request and provide dialogs.
inline constexpr UINT kRaTicketArrived = 0x8001;
inline constexpr UINT kRaStatusChanged = 0x8002;
inline constexpr UINT kRaSessionFinished = 0x8003;
inline constexpr UINT kRaCloseDialog = 0x8004;
inline constexpr UINT kRaConnected = 0x8005;
// The end-session hot key on the tray window: Alt+Shift+End.
inline constexpr int kRaEndSessionHotKey = 7255681;
inline constexpr UINT kRaEndSessionModifiers = 5;
inline constexpr UINT kRaEndSessionKey = 0x23;
// Asks the tray window to start the library's viewer on the user-interface thread.
inline constexpr UINT kRaStartViewerMessage = 0x840A;
// The owners the connection toasters carry, so the behaviour finds its open popups.
inline constexpr int32_t kRaConnectionToasterOwner = 0x52410001;
inline constexpr int32_t kRaConnectionQuestionOwner = 0x52410002;
// The string ids of the connection toasters' titles.
inline constexpr UINT kRaConnectedByRequestTitle = 376;
inline constexpr UINT kRaConnectedByEngineTitle = 61292;

// The viewer's window command codes (low 16 bits used), as the library last gave them.
struct ViewerCommandCodes {
  uint32_t fullScreen = 215;
  uint32_t fileTransfer = 210;
  uint32_t ctrlAltDel = 206;
};
ViewerCommandCodes& RemoteAssistanceCommandCodes();

// The runner the library is given for the engine's system components: 0 when the component ran, else -1.
int32_t RunSystemComponentCallback(int32_t component);

// The library's log path: the log folder and the configured text joined by one separator; the text alone
// without a folder.
std::string RemoteAssistanceLogPath(const std::u16string& folder, const std::u16string& setting);

// The clipboard's text (CF_TEXT, UTF-8) through the element's window; true when data was read.
bool ReadClipboardText(std::u16string& text, HELEMENT element);

class ZmBehav_RemoteAssistance : public ZmBehav, public ZRAWksNotifier, public ZRCWksNotifier {
 public:
  enum State : int32_t { kIdle = 0, kProviding = 1, kRequesting = 2 };

  ZmBehav_RemoteAssistance(ZmAppContext& context, RemoteAssistanceHost& host);
  ~ZmBehav_RemoteAssistance() override;
  ZmBehav_RemoteAssistance(const ZmBehav_RemoteAssistance&) = delete;
  ZmBehav_RemoteAssistance& operator=(const ZmBehav_RemoteAssistance&) = delete;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  // "behavior:ZmBehav_RemoteAssistance:<word>": "close" ends the session, "allow" and "deny" answer the waiting
  // incoming-connection question. Always false.
  bool OnHtmCommand(ZmHtm_Command& command) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  virtual void EndControlDialog();

  bool OnConnectionAnswer(ZmHtm_Command& command);
  void InitZraLibrary();
  void UpdateButtons();
  void ShowRequestDialog();
  bool StartRequest();
  void ShowProvideDialog(HELEMENT element);
  bool StartProvide(const std::u16string& ticket);
  void ResetSession();
  void AppendStatus(const char16_t* text);
  template <typename... Args>
  void AppendStatusFormat(const char16_t* format, const Args&... args);
  void AbortAndEndSession();
  ZmHtm_Dialog& GetControlDialog();
  // The text the remote-control dialog shows; the account portal names the computer it controls.
  void SetControlDialogText(std::u16string text) { workstationName_ = std::move(text); }
  const std::u16string& ControlDialogText() const { return workstationName_; }

  // The end of remote control (user-interface thread): the connection toaster closed, the VNC module told when
  // this process has it loaded, the tray's session notices given up.
  void EndRemoteControl();
  // The toaster of the computer whose screen is shared, once, with the end-session hot key while it is open
  // (user-interface thread).
  void ShowMasterConnectionToaster(UINT titleId);
  // The question whether an incoming connection may go on, on the engine's thread, which waits for the answer
  // (1 allow, 0 deny) at most half an hour. Answers 0, or 87 without an answer to fill.
  [[nodiscard]] DWORD ShowSlaveConnectionToaster(int32_t value1, int32_t value2, int32_t* answer);
  bool IsConnectionQuestionWaiting() const { return question_.IsWaiting(); }
  // The state the broadcast remote-assistance event carries: low word 0, or 2 for a connection of all sessions,
  // with the VNC session number in the high word. True when `value` was such a state (then kept); the end (1) and
  // other values change nothing.
  bool NoteConnectionState(LPARAM value);
  int32_t SessionNoticeValue() const { return sessionValue_; }
  bool AllSessions() const { return allSessions_; }
  // The value the library last gave for its viewer's start.
  uint32_t ViewerStartValue() const { return viewerStartValue_; }
  // The denied and timed-out connection's dialogs for that workstation (user-interface thread).
  void ShowConnectionDeniedDialog(const std::u16string& workstation);
  void ShowConnectionTimedOutDialog(const std::u16string& workstation);

  // Remote control's questions, modal on the calling thread. Login and password: false, with the buffers emptied,
  // when the user cancelled; false too when a text does not fit its buffer with its terminator. A size of 0 asks
  // nothing.
  bool ShowLoginDialog(LPWSTR email, uint32_t emailSize, LPWSTR password, uint32_t passwordSize);
  bool ShowPasswordDialog(LPWSTR password, uint32_t passwordSize);
  // The chosen site's index, or kNoSiteSelected (then false).
  bool ShowSitesDialog(uint32_t* siteIndex, const ZrcSitesList* sites);
  // Ends the start dialog and tells the user why remote control failed.
  void FormatError(int32_t facility, int32_t code, int32_t extra);
  // The connection-status window, made anew for each message about the computer being connected to.
  void ShowProgressDialog(LPCWSTR computer);
  ZmDlg_ZrcConnectionStatus& GetConnectionStatusDialog();

  const ZraLibrary& Library() const { return library_; }
  // Null without the library.
  ZraTransformString TransformString() const { return library_.entries().transformString; }
  ZraAbortCurrentSession AbortCurrentSession() const { return library_.entries().abortCurrentSession; }
  bool IsLibraryInitialised() const { return libraryInitialised_; }
  State SessionState() const { return state_; }
  int32_t Speed() const { return speed_; }
  // Copies taken under the lock.
  std::u16string StatusLog() const;
  std::string Ticket() const;
  std::string LibraryLogPath() const { return libraryLogPath_; }
  // The open dialogs' windows, null when none is open.
  HWND OpenRequestDialog() const;
  HWND OpenProvideDialog() const;
  void SetOpenRequestDialog(HWND window);
  void SetOpenProvideDialog(HWND window);
  // The most the formatted status line keeps.
  static constexpr size_t kStatusLineLimit = 5023;

  // ZRAWksNotifier
  void OnTicket(const char* ticket) override;
  void OnSessionEnded(bool success) override;
  void OnConnectError(int32_t code) override;
  void OnSessionError(int32_t code) override;
  void OnStatus05(const char* text) override;
  void OnStatus06(const char* text) override;
  void OnStatus07() override;
  void OnStatus08() override;
  void OnStatus09() override;
  void OnStatus10() override;
  void OnStatus11() override;
  void OnSessionTime(uint32_t milliseconds) override;
  void OnStatus13(const char* text) override;
  void OnStatus14(const char* text) override;
  void OnStatus15(const char* text) override;
  void OnStatus16() override;
  void OnStatus17() override;
  void OnStatus18() override;
  void OnConnected() override;
  void OnConnectionDenied() override;
  void OnStatus21() override;
  void OnNotice22() override;
  void OnNotice23() override;
  void OnStatusNumber(int32_t number) override;
  void OnNotice25() override;
  void OnNotice26() override;
  bool OnQuery27() override;
  void OnStatus28() override;
  int32_t OnStartViewer(uint32_t startValue) override;
  void OnNotice30(int32_t first, int32_t second) override;

  // ZRCWksNotifier
  bool AskLogin(LPWSTR email, uint32_t emailSize, LPWSTR password, uint32_t passwordSize) override;
  bool AskSite(uint32_t* siteIndex, const ZrcSitesList* sites) override;
  void ReportError(int32_t facility, int32_t code, int32_t extra) override;
  void ReportProgress(LPCWSTR computer) override;
  int32_t StartViewer(uint32_t startValue) override;
  bool AskPassword(LPWSTR password, uint32_t passwordSize) override;
  void OnControlConnected() override;
  void OnControlDenied() override;
  void OnControlTimedOut() override;
  // With a buffer of some size: emptied, then the account's identifier read into it; the settings library's
  // status. Without one nothing is read.
  DWORD GetAccountUid(LPWSTR buffer, uint32_t size) override;

 private:
  bool HandleTicketKey(HELEMENT element, KEY_PARAMS& params);
  bool PasteTicket(HELEMENT field);
  void DisablePage();
  void UnregisterEndSessionHotKey();
  void ReadSpeed();
  void PostToDialogs(UINT message, WPARAM wParam) const ZM_REQUIRES(lock_);
  void PostToRequestDialog(UINT message) const;
  void PostToProvideDialog(UINT message) const;
  void PostEndSessionHotKey();
  void RegisterEndSessionHotKey(HWND tray);
  void TellVncServerStopped();
  // A status line: the language module's string of that id as the format.
  template <typename... Args>
  void Status(UINT id, const Args&... args);
  // The start dialog ends and the state's dialog shows, on the user-interface thread.
  void PostControlEnd(ControlDialogState state);

  ZmAppContext& context_;
  RemoteAssistanceHost& host_;
  ZraLibrary library_;
  std::unique_ptr<ZmHtm_Dialog> controlDialog_;
  std::unique_ptr<ZmDlg_ZrcConnectionStatus> statusDialog_;
  std::unique_ptr<VncSHtmlSubclasser> viewerSkin_;
  HELEMENT pageElement_ = nullptr;
  bool attached_ = false;
  bool libraryInitialised_ = false;
  mutable crt::Mutex lock_;
  std::u16string statusLog_ ZM_GUARDED_BY(lock_);
  std::string ticket_ ZM_GUARDED_BY(lock_);
  HWND requestDialog_ ZM_GUARDED_BY(lock_) = nullptr;
  HWND provideDialog_ ZM_GUARDED_BY(lock_) = nullptr;
  std::atomic<State> state_ = kIdle;
  std::string libraryLogPath_;
  std::u16string workstationName_;
  int32_t speed_ = 0;
  // Read by the tray on its session notices, written on the user-interface thread.
  std::atomic<uint16_t> sessionValue_ = 0;
  std::atomic<bool> allSessions_ = false;
  std::atomic<uint32_t> viewerStartValue_ = 0;
  ConnectionQuestion question_;
};

namespace remote_assistance_detail {

// Text arguments are outside values: escaped before they go into the status log's markup.
inline std::u16string StatusArgument(const char16_t* text) { return HtmlEscape(text != nullptr ? text : u""); }
inline std::u16string StatusArgument(const std::u16string& text) { return HtmlEscape(text); }
template <typename Value>
const Value& StatusArgument(const Value& value) {
  return value;
}

}  // namespace remote_assistance_detail

template <typename... Args>
void ZmBehav_RemoteAssistance::AppendStatusFormat(const char16_t* format, const Args&... args) {
  std::u16string line = FormatCheckedW(format, remote_assistance_detail::StatusArgument(args)...);
  if (line.size() > kStatusLineLimit) {
    line.resize(kStatusLineLimit);
  }
  AppendStatus(line.c_str());
}

template <typename... Args>
void ZmBehav_RemoteAssistance::Status(UINT id, const Args&... args) {
  AppendStatusFormat(htmlui::LanguageString(id).c_str(), args...);
}
