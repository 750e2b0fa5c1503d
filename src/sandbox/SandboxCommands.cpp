/*
 * Maps five command words of the pages to functions that drive the sandbox engine or the tray
 * window. The table at the end is all the rest of the program receives; each handler is given the
 * application's context and the command that fired it. Handlers that need the sandbox
 * configuration open it, act and close it again before they touch the page or show a result. A
 * failing engine call ends quietly, with no message to the user.
 */
#include "sandbox/SandboxCommands.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ShowWhenCondition.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/TrayWindowMessages.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kResetSandmoorQuestion = 731;
constexpr UINT kResetSandmoorDone = 732;

// An open sandbox configuration, closed once whatever the action did.
class SandboxConfig {
 public:
  explicit SandboxConfig(IZemroCore& core) : core_(core) {
    if (core_.OpenSandboxConfig(&handle_) != ERROR_SUCCESS) {
      // Back to null whatever the failed call may have written, because the destructor and IsOpen
      // take any other value for an open configuration.
      handle_ = nullptr;
    }
  }
  ~SandboxConfig() {
    if (handle_ != nullptr) {
      core_.CloseSandboxConfig(handle_);
    }
  }
  SandboxConfig(const SandboxConfig&) = delete;
  SandboxConfig& operator=(const SandboxConfig&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  HANDLE Handle() const { return handle_; }

 private:
  IZemroCore& core_;
  HANDLE handle_ = nullptr;
};

// The emptied sandbox's page: its "bb" follows its condition and the button that emptied it is spent.
void ShowSandboxEmptied(ZmAppContext& context, const htmlayout::dom::element& source) {
  htmlayout::dom::element bb = FindDescendantById(source.parent(), u"bb");
  bool found = false;
  if (bb.is_valid()) {
    if (ShowWhenHolds(context, bb, found)) {
      EnableElement(bb);
    } else if (found) {
      // Disabled only when a condition was found: a false answer with found still false leaves the
      // element as it was.
      DisableElement(bb);
    }
  }
  // Source is const, so the attribute is set through a second handle to the same element.
  htmlayout::dom::element(source).set_attribute("disabled", u"1");
}

void DeleteSandboxContents(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  DWORD result = ERROR_INVALID_HANDLE;
  {
    // The inner block ends this object's life, and with it the open configuration, before the page
    // is changed.
    SandboxConfig config(*core);
    if (!config.IsOpen()) {
      return;
    }
    result = core->DeleteSandboxContents(config.Handle());
  }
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

void UnmountSandboxStorage(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->UnmountSandboxStorage(0);
  }
}

void ResetSandmoor(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  // The engine is tested first, so without one the user is not asked a question whose answer could
  // do nothing.
  if (core == nullptr || ZmHtmMessageBox(htmlui::LanguageString(kResetSandmoorQuestion).c_str(),
                                         MB_YESNO | MB_ICONQUESTION, IDNO, false, command.Window()) != IDYES) {
    return;
  }
  HANDLE config = nullptr;
  if (core->OpenSandboxConfig(&config) != ERROR_SUCCESS) {
    return;
  }
  const DWORD status = core->ResetSandmoor(config);
  // Closed by hand here, before the closing message: a message box waits for the user, and the
  // configuration would stay open all that time.
  core->CloseSandboxConfig(config);
  if (status == ERROR_SUCCESS) {
    ZmHtmMessageBox(htmlui::LanguageString(kResetSandmoorDone).c_str(), MB_ICONINFORMATION, 0, false, command.Window());
  }
}

void SwitchToSandmoor(ZmAppContext& context, ZmHtm_Command&) { context.PostToTrayWindow(WM_ZM_SANDMOOR_BROWSER); }

constexpr ZmAppCommand kCommands[] = {
    {u"reset_sandmoor", &ResetSandmoor},
    {u"switch_to_sandmoor", &SwitchToSandmoor},
    {u"snx_delete_contents", &DeleteSandboxContents},
    {u"snx_storage_mount", &MountSandboxStorage},
    {u"snx_storage_unmount", &UnmountSandboxStorage},
};

}  // namespace

ZmAppCommandTable SandboxCommands() { return kCommands; }
