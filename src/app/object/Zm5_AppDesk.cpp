// The tray's share in the engine's desktop and remote-assistance requests: the secure desktop and the
// remote-assistance behaviour's session.

#include "app/object/AppDeskRequests.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_AppTrayCommands.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

notify::SecureDesktopHost* Zm5_App::TrayCommands::SecureDesktop() { return &app_.SecureDesktop(); }

// The session value is kept, since the remote-control server is told it for every session that connects elsewhere.
void Zm5_App::TrayCommands::OnRemoteAssistanceEvent(LPARAM value) {
  auto* assistance = dynamic_cast<ZmBehav_RemoteAssistance*>(app_.FindBehavior(kRemoteAssistanceBehavior));
  if (assistance == nullptr) {
    return;
  }
  if (value == app::kRemoteAssistanceEndedValue) {
    assistance->EndRemoteControl();
  } else if (assistance->NoteConnectionState(value)) {
    assistance->ShowMasterConnectionToaster(kRaConnectedByEngineTitle);
  }
}

int32_t Zm5_App::TrayCommands::RemoteAssistanceSessionValue() {
  const auto* assistance = dynamic_cast<ZmBehav_RemoteAssistance*>(app_.FindBehavior(kRemoteAssistanceBehavior));
  return assistance != nullptr ? assistance->SessionNoticeValue() : 0;
}
