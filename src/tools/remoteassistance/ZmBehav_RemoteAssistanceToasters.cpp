// The connection toasters of the computer whose screen is shared, the answer to an incoming connection's
// question, and the end of remote control.

#include <string>
#include <vector>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/LastError.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "modules/Modules.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "win32/HotKeys.h"
#include "win32/Sessions.h"

namespace {

constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kHotKeyAlreadyRegistered = 1409;
constexpr uint16_t kStateChanged = 0;
constexpr uint16_t kAllSessionsConnection = 2;
constexpr int32_t kQuestionLifeTimeSeconds = 1800;
constexpr char16_t kConnectionPage[] = u"IDR_HTM_TASKBAR_POPUP_REMOTE_CONTROL";
constexpr char16_t kMasterText[] = u"toaster_remote_connection_master";
constexpr char16_t kSlaveText[] = u"toaster_remote_connection_slave";
// The suite's VNC module; only its own components load it into this process.
constexpr char16_t kVncModule[] = u"Zmvx4h.dll";

using VncServerStoppedAllSessions = int32_t (*)();
using VncServerStopped = int32_t (*)(int32_t sessionNumber);

ZmPopupMessageParams ConnectionRequest(const std::u16string& text, int32_t owner, int32_t lifeTime) {
  ZmPopupMessageParams request;
  request.text = text.c_str();
  request.templateId = kConnectionPage;
  request.ownerId = owner;
  request.lifeTimeSeconds = lifeTime;
  return request;
}

}  // namespace

void ZmBehav_RemoteAssistance::ShowMasterConnectionToaster(UINT titleId) {
  if (host_.FindPopup(kRaConnectionToasterOwner) != nullptr) {
    return;
  }
  ZmPopupMessageParams request = ConnectionRequest(host_.PoolText(kMasterText), kRaConnectionToasterOwner, 0);
  request.secondText = htmlui::LanguageString(titleId).c_str();
  host_.ShowToaster(request);
  const HWND tray = host_.TrayWindow();
  if (tray == nullptr) {
    return;
  }
  if (allSessions_) {
    WTSRegisterSessionNotification(tray, NOTIFY_FOR_ALL_SESSIONS);
  }
  // A toaster the popup rules held back or dropped gets no hot key.
  if (host_.FindPopup(kRaConnectionToasterOwner) != nullptr) {
    RegisterEndSessionHotKey(tray);
  }
}

// An earlier session may have left the key registered: it is taken afresh.
void ZmBehav_RemoteAssistance::RegisterEndSessionHotKey(HWND tray) {
  if (RegisterHotKey(tray, kRaEndSessionHotKey, kRaEndSessionModifiers, kRaEndSessionKey) ||
      GetLastError() != kHotKeyAlreadyRegistered) {
    return;
  }
  UnregisterHotKey(tray, kRaEndSessionHotKey);
  RegisterHotKey(tray, kRaEndSessionHotKey, kRaEndSessionModifiers, kRaEndSessionKey);
}

DWORD ZmBehav_RemoteAssistance::ShowSlaveConnectionToaster(int32_t value1, int32_t value2, int32_t* answer) {
  if (answer == nullptr) {
    return kInvalidParameter;
  }
  const std::u16string text = FormatCheckedW(host_.PoolText(kSlaveText), value1, value2);
  *answer = question_.Ask([this, &text] {
    ZmPopupMessageParams request = ConnectionRequest(text, kRaConnectionQuestionOwner, kQuestionLifeTimeSeconds);
    request.eventHandler = &question_;
    // Without a tray window there is no popup to wait for.
    if (!host_.ShowToaster(request)) {
      question_.OnClosed(kPopupClosedShowError);
    }
  });
  return 0;
}

// "allow" and "deny" answer the incoming-connection question only from its own popup and only while it waits;
// from anywhere else, or with no question waiting, they change nothing.
bool ZmBehav_RemoteAssistance::OnConnectionAnswer(ZmHtm_Command& command) {
  const std::vector<std::u16string>& words = command.Tokens();
  if (words.size() < 3) {
    return false;
  }
  if (words[2] == u"close") {
    AbortAndEndSession();
    return false;
  }
  if (words[2] != u"allow" && words[2] != u"deny") {
    return false;
  }
  const HWND popup = host_.FindPopup(kRaConnectionQuestionOwner);
  if (popup == nullptr || command.Window() != popup) {
    return false;
  }
  if (question_.Answer(words[2] == u"allow" ? ConnectionQuestion::kAllow : ConnectionQuestion::kDeny)) {
    host_.ClosePopup(kRaConnectionQuestionOwner);
  }
  return false;
}

void ZmBehav_RemoteAssistance::EndRemoteControl() {
  if (host_.FindPopup(kRaConnectionToasterOwner) != nullptr) {
    host_.ClosePopup(kRaConnectionToasterOwner);
    TellVncServerStopped();
  }
  if (const HWND tray = host_.TrayWindow()) {
    WTSUnRegisterSessionNotification(tray);
  }
}

void ZmBehav_RemoteAssistance::TellVncServerStopped() {
  const HMODULE server = GetModuleHandleW(kVncModule);
  if (server == nullptr) {
    return;
  }
  if (allSessions_.exchange(false)) {
    if (const auto stopped = reinterpret_cast<VncServerStoppedAllSessions>(
            GetProcAddress(server, "ZmvxZRCVncServerStoppedNotifyAllSessions"))) {
      stopped();
    }
    return;
  }
  if (const auto stopped = reinterpret_cast<VncServerStopped>(GetProcAddress(server, "ZmvxZRCVncServerStopped"))) {
    stopped(sessionValue_);
  }
}

bool ZmBehav_RemoteAssistance::NoteConnectionState(LPARAM value) {
  const auto word = static_cast<uint32_t>(value);
  const auto state = static_cast<uint16_t>(word & 0xFFFF);
  if (state != kStateChanged && state != kAllSessionsConnection) {
    return false;
  }
  if (state == kAllSessionsConnection) {
    allSessions_ = true;
  }
  sessionValue_ = static_cast<uint16_t>(word >> 16);
  return true;
}
