// Resetting the program's settings and the safe-browsing desktop, each after the user's Yes.

#include <string>

#include "app/base/conditions/GuestAccess.h"
#include "app/object/MaintenanceCommands.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace app {
namespace {

constexpr UINT kResetSettingsQuestion = 4065;
constexpr UINT kResetSettingsFailed = 4064;
constexpr UINT kResetSettingsDone = 4063;

int Ask(UINT text, UINT countDownButton, HWND parent) {
  return ZmHtmMessageBox(htmlui::LanguageString(text).c_str(), MB_YESNO | MB_ICONQUESTION, countDownButton, false,
                         parent);
}

// The choice's box in the root of the source element's window; unchecked only when the box says so.
BOOL IsChosen(HELEMENT source, std::u16string_view id) {
  // A command without a source element has no window whose boxes could be read, so the part counts
  // as chosen.
  if (source == nullptr) {
    return TRUE;
  }
  const htmlayout::dom::element box = FindDescendantById(htmlayout::dom::element(source).root(), id);
  // A page without the box has that part reset too, since only a box that is found and unchecked
  // answers FALSE.
  return !box.is_valid() || box.get_state(STATE_CHECKED) ? TRUE : FALSE;
}

}  // namespace

// Runs the window's own close command instead of destroying it, so the window closes through its
// normal command handling. A window that is not one of the HTML windows is left alone.
void CloseIssuingWindow(HWND window) {
  // The handle may be older than a message box the user has just answered, and the window can have
  // gone in the meantime.
  if (window == nullptr || !IsWindow(window)) {
    return;
  }
  if (ZmHtm_Base* html = ZmHtm_Base::FromHwnd(window)) {
    ZmHtm_Command close(u"close", nullptr, html);
    html->HandleHtmlCommand(close);
  }
}

void ResetSettings(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr || !CheckGuestAccess(core, context.Util())) {
    return;
  }
  const HWND window = command.Window();
  if (Ask(kResetSettingsQuestion, 0, window) != IDYES) {
    return;
  }
  // The boxes are read after the Yes, so their state at that moment counts. The core is called
  // even when both are unchecked, and then gets FALSE twice.
  const DWORD status = core->ResetSettings(IsChosen(command.SourceElement(), u"reset_program_settings"),
                                           IsChosen(command.SourceElement(), u"reset_shield_settings"));
  if (status != ERROR_SUCCESS) {
    // The error text goes on a second line under the general message. The return below leaves the
    // issuing window open, so the user can try again from it.
    const std::u16string text =
        htmlui::LanguageString(kResetSettingsFailed) + u"\n" + GetErrorText(context.Util(), status);
    ZmHtmMessageBox(text.c_str(), MB_ICONERROR, 0, false, window);
    return;
  }
  ZmHtmMessageBox(htmlui::LanguageString(kResetSettingsDone).c_str(), MB_ICONINFORMATION, 0, false, window);
  // Comes after the message, because the window is that message's parent and has to outlast it.
  CloseIssuingWindow(window);
}

}  // namespace app
