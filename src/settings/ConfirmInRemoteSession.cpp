/*
 * Lets a change go ahead at once in a local session and otherwise asks a yes/no question over the
 * parent window; any result other than IDYES counts as a refusal.
 */
#include "settings/ConfirmInRemoteSession.h"

#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/Display.h"
#include "win32/Recorders.h"

namespace {

constexpr UINT kRemoteSessionQuestion = 244;

}  // namespace

bool ConfirmInRemoteSession(HWND parent) {
  if (GetSystemMetrics(SM_REMOTESESSION) == 0) {
    return true;
  }
  return ZmHtmMessageBox(htmlui::LanguageString(kRemoteSessionQuestion).c_str(), MB_YESNO | MB_ICONQUESTION, 0, false,
                         parent) == IDYES;
}
