/*
 * Turns a page command, or a state handed in directly, into a visible or hidden notification-area
 * icon. A show command reads the state from the engine and ends in Show, which reveals the icon
 * and then posts the state to its window.
 */
#include "app/object/TunnelixIcon.h"

#include <cstring>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/TunnelixTray.h"
#include "win32/MessageQueue.h"

void TunnelixIcon::Show(int32_t state) {
  const HWND window = tray_.GetSafeHwnd();
  // With the icon already visible, the state passed in is not posted either.
  if (window == nullptr || !tray_.IsIconHidden()) {
    return;
  }
  tray_.ShowIcon();
  PostMessageW(window, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kTunnelixStatus), state);
}

void TunnelixIcon::ShowOrHide(ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  if (tokens.size() > 2 && tokens[2] == u"0") {
    if (tray_.GetSafeHwnd() != nullptr) {
      tray_.HideIcon();
    }
    return;
  }
  IZemroCore* core = context_.Core();
  BYTE status[kTunnelixStatusRecordSize] = {};
  // Without an engine, or on a non-zero answer, the icon stays as it was.
  if (core == nullptr || core->GetTunnelixStatus(status, sizeof status) != 0) {
    return;
  }
  int32_t state = 0;
  std::memcpy(&state, status, sizeof state);
  Show(state);
}

ZmHostCommandTable<TunnelixIcon> TunnelixIconCommands() {
  static constexpr ZmHostCommand<TunnelixIcon> kCommands[] = {
      {u"show_tunnelix_icon", [](TunnelixIcon& icon, ZmHtm_Command& command) { icon.ShowOrHide(command); }},
  };
  return kCommands;
}
