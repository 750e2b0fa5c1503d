/*
 * Carries out the account commands a page can issue, found by name through the table at the end.
 * The handlers share the host's context and reach the engine, the tray window and the main window
 * through it or beside it. Disconnecting changes the stored properties first and reloads the page
 * afterwards, so the page is built from the emptied values.
 */
#include "app/object/AccountCommands.h"

#include "app/base/runtime/DialogParent.h"
#include "app/base/texts/MyDevicesUrl.h"
#include "app/object/Zm5_MainWnd.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ShowWhenCondition.h"
#include "notify/core/TrayWindowMessages.h"

namespace app {
namespace {

constexpr const char16_t* kAccountProperties[] = {settings_keys::kAccountUid, settings_keys::kAccountEmail,
                                                  settings_keys::kAccountUserId};

// The properties and the source element only; the main window stays as it is.
void DisconnectAccount(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  for (const char16_t* property : kAccountProperties) {
    core->SetPropertyString(property, u"");
  }
  if (command.SourceElement() != nullptr) {
    htmlayout::dom::element source(command.SourceElement());
    // `found` tells a condition that is false from one that is absent: the first disables the
    // element, the second leaves it as it was.
    bool found = false;
    if (ShowWhenHolds(context, source, found)) {
      // Both the state and the attribute are cleared, since either one could keep the element
      // disabled.
      source.set_state(0, STATE_DISABLED, false);
      source.remove_attribute("disabled");
      source.update();
    } else if (found) {
      DisableElement(source);
    }
  }
}

void AccountDisconnect(AccountCommandHost& host, ZmHtm_Command& command) {
  DisconnectAccount(host.context, command);
  Zm5_MainWnd* window = host.mainWindow.get();
  // The window may not be made yet or may have lost its handle; the properties are emptied all the
  // same.
  if (window != nullptr && window->GetSafeHwnd() != nullptr) {
    window->ReloadHook();
  }
}

void PairAccountSimple(AccountCommandHost& host, ZmHtm_Command&) {
  ZmHtm_Dialog dialog(kTopmostDialogFlags, GetDialogParentWindow());
  // The call returns when the dialog closes, and the broadcast follows whatever the outcome was.
  dialog.DoModalPageWithArgs(u"IDR_HTM_DIALOG_CONNECT_ACCOUNT",
                             ParamMap{{u"url", BuildMyDevicesUrl(host.context.Core(), true)}});
  host.context.BroadcastNotification(AppEvent::kTasksChanged, 0);
}

void UnpairDevice(AccountCommandHost& host, ZmHtm_Command&) { host.context.PostToTrayWindow(WM_ZM_UNPAIR_DEVICE); }

}  // namespace

ZmHostCommandTable<AccountCommandHost> AccountCommands() {
  // Static storage keeps the array valid after the function returns.
  static constexpr ZmHostCommand<AccountCommandHost> kCommands[] = {
      {u"account_disconnect", &AccountDisconnect},
      {u"pair_account_simple", &PairAccountSimple},
      {u"unpair_device", &UnpairDevice},
  };
  return kCommands;
}

}  // namespace app
