// The sandbox's contents and storage, the VPN's connection and the account's disconnection.

#include <cstdint>
#include <string>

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
#include "htmlui/elements/ElementHelpers.h"

namespace app {
namespace {

// DisconnectAccount writes an empty string to each of these, so a property added here is cleared
// along with the rest.
constexpr const char16_t* kAccountProperties[] = {settings_keys::kAccountUid, settings_keys::kAccountEmail,
                                                  settings_keys::kAccountUserId};

// An open sandbox configuration, closed once whatever the action did.
class SandboxConfig {
 public:
  // The constructor cannot return an error, so a failed open sets the handle back to null. IsOpen
  // then answers false and the destructor closes nothing, whatever the failed call left in the
  // handle.
  explicit SandboxConfig(IZemroCore& core) : core_(core) {
    if (core_.OpenSandboxConfig(&handle_) != ERROR_SUCCESS) {
      handle_ = nullptr;
    }
  }
  ~SandboxConfig() {
    if (handle_ != nullptr) {
      core_.CloseSandboxConfig(handle_);
    }
  }
  // A copy would hold the same handle and close it a second time.
  SandboxConfig(const SandboxConfig&) = delete;
  SandboxConfig& operator=(const SandboxConfig&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  HANDLE Handle() const { return handle_; }

 private:
  IZemroCore& core_;
  HANDLE handle_ = nullptr;
};

// True when the element has the attribute "show_when" and the application's condition in it holds; `found`
// tells whether the attribute is there.
bool ShowWhenHolds(ZmAppContext& context, const htmlayout::dom::element& element, bool& found) {
  const char16_t* condition = element.get_attribute("show_when");
  found = condition != nullptr;
  // A context that offers no ZmAppServices cannot evaluate the condition. The result is then false
  // while `found` stays true, so the callers disable the element.
  auto* services = dynamic_cast<ZmAppServices*>(&context);
  return found && services != nullptr && services->EvaluateUiFunction(condition, element);
}

// The emptied sandbox's page: its "bb" follows its condition and the button that emptied it is spent.
void ShowSandboxEmptied(ZmAppContext& context, const htmlayout::dom::element& source) {
  // The search starts at the button's parent, so "bb" is looked for in the same part of the page.
  // A "bb" without "show_when" keeps its state, since neither branch below applies to it.
  htmlayout::dom::element bb = FindDescendantById(source.parent(), u"bb");
  bool found = false;
  if (bb.is_valid()) {
    if (ShowWhenHolds(context, bb, found)) {
      EnableElement(bb);
    } else if (found) {
      DisableElement(bb);
    }
  }
  htmlayout::dom::element(source).set_attribute("disabled", u"1");
}

int32_t ArgumentValue(const std::u16string& text) {
  // The text goes through a one-entry map so that it is converted by the same GetInt as named
  // parameters.
  ParamMap argument{{u"id", text}};
  return argument.GetInt(u"id");
}

}  // namespace

void DeleteSandboxContents(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  // The result is declared outside the block because the block's end closes the configuration. The
  // page's condition is therefore evaluated only after the close.
  DWORD result = ERROR_INVALID_HANDLE;
  {
    SandboxConfig config(*core);
    if (!config.IsOpen()) {
      return;
    }
    result = core->DeleteSandboxContents(config.Handle());
  }
  // A command without a source element still empties the sandbox; there is just no button or page
  // to update.
  if (result == ERROR_SUCCESS && command.SourceElement() != nullptr) {
    ShowSandboxEmptied(context, htmlayout::dom::element(command.SourceElement()));
  }
}

void MountSandboxStorage(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    SandboxConfig config(*core);
    if (config.IsOpen()) {
      core->MountSandboxStorage(config.Handle());
    }
  }
}

void StartTunnelix(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  int32_t id = 0;
  const auto& tokens = command.Tokens();
  // The first argument is tokens[2], so more than two tokens mean that the command names a server.
  // That choice is stored before connecting, and a later command without an argument connects to
  // it again.
  if (tokens.size() > 2) {
    id = ArgumentValue(tokens[2]);
    core->SetPropertyInt(settings_keys::kTunnelixPreferredServer, id);
  } else if (core->GetPropertyInt(settings_keys::kTunnelixPreferredServer, &id) != ERROR_SUCCESS) {
    // A failed read falls back to id 0, whatever the call left in the variable.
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
  for (const char16_t* property : kAccountProperties) {
    core->SetPropertyString(property, u"");
  }
  if (command.SourceElement() != nullptr) {
    htmlayout::dom::element source(command.SourceElement());
    bool found = false;
    if (ShowWhenHolds(context, source, found)) {
      // The third argument puts off the redraw, so the state and the attribute both change before
      // the single update().
      source.set_state(0, STATE_DISABLED, false);
      source.remove_attribute("disabled");
      source.update();
    } else if (found) {
      DisableElement(source);
    }
  }
}

}  // namespace app

void Zm5_App::AccountDisconnect(ZmHtm_Command& command) {
  app::DisconnectAccount(*this, command);
  Zm5_MainWnd* window = MainWindow();
  // The window object can exist before its window does, so the handle is tested as well. The
  // reload follows the clearing of the account properties.
  if (window != nullptr && window->GetSafeHwnd() != nullptr) {
    window->ReloadHook();
  }
}
