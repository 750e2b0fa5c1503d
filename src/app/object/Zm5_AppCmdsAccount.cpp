// The VPN's connection, the account's disconnection and its simple pairing.

#include <cstdint>
#include <string>

#include "app/base/runtime/DialogParent.h"
#include "app/base/texts/MyDevicesUrl.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_AppCmds.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ShowWhenCondition.h"

namespace app {
namespace {

constexpr const char16_t* kAccountProperties[] = {settings_keys::kAccountUid, settings_keys::kAccountEmail,
                                                  settings_keys::kAccountUserId};

// Wraps the text in a one-entry ParamMap to use its GetInt, so a server id is converted by the
// same rules as a page parameter.
int32_t ArgumentValue(const std::u16string& text) {
  ParamMap argument{{u"id", text}};
  return argument.GetInt(u"id");
}

}  // namespace

void StartTunnelix(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  int32_t id = 0;
  const auto& tokens = command.Tokens();
  // An id given with the command is stored before connecting, so it becomes the preferred server:
  // after a start with id 7, a start without an id reads 7 back. When that read fails, id is set
  // to 0 again, whatever the call left in it.
  if (tokens.size() > 2) {
    id = ArgumentValue(tokens[2]);
    core->SetPropertyInt(settings_keys::kTunnelixPreferredServer, id);
  } else if (core->GetPropertyInt(settings_keys::kTunnelixPreferredServer, &id) != ERROR_SUCCESS) {
    id = 0;
  }
  engine::_vpnTunnelixServer server;
  server.id = static_cast<uint32_t>(id);
  core->ConnectTunnelix(server);
}

void DisconnectAccount(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  // The properties are emptied before the source element's condition is evaluated below, so a
  // condition that depends on them sees the disconnected state.
  for (const char16_t* property : kAccountProperties) {
    core->SetPropertyString(property, u"");
  }
  if (command.SourceElement() != nullptr) {
    htmlayout::dom::element source(command.SourceElement());
    bool found = false;
    // There are three outcomes: a condition that holds enables the element, clearing both its
    // state and its attribute; one that fails disables it; and without a condition the element
    // stays as it was.
    if (ShowWhenHolds(context, source, found)) {
      source.set_state(0, STATE_DISABLED, false);
      source.remove_attribute("disabled");
      source.update();
    } else if (found) {
      DisableElement(source);
    }
  }
}

void PairAccountSimple(ZmAppContext& context, ZmHtm_Command&) {
  ZmHtm_Dialog dialog(kTopmostDialogFlags, GetDialogParentWindow());
  dialog.DoModalPageWithArgs(u"IDR_HTM_DIALOG_CONNECT_ACCOUNT",
                             ParamMap{{u"url", BuildMyDevicesUrl(context.Core(), true)}});
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
}

}  // namespace app

void Zm5_App::AccountDisconnect(ZmHtm_Command& command) {
  // This must come before the reload, so that the reloaded page finds the account's properties
  // already empty and the source element is updated while its page is still loaded.
  app::DisconnectAccount(*this, command);
  Zm5_MainWnd* window = MainWindow();
  if (window != nullptr && window->GetSafeHwnd() != nullptr) {
    window->ReloadHook();
  }
}
