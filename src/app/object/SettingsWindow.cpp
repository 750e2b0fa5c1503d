#include "app/object/SettingsWindow.h"

#include "htmlui/ZmApp.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "win32/MessageQueue.h"

namespace app {
namespace {

// The settings window's page as its window reports it, without the resource prefix.
constexpr const char16_t* kSettingsPageName = u"DIALOG_SETTINGS";

}  // namespace

HWND FindSettingsWindow(ZmApp& framework) {
  HWND settings = nullptr;
  framework.VisitHtmlWindows([&](ZmHtm_Base& window) {
    if (window.GetPageName() != kSettingsPageName) {
      return false;
    }
    settings = window.GetHwnd();
    return true;
  });
  return settings;
}

void OpenSettingsPage(ZmApp& framework, const std::u16string& page) {
  if (const HWND settings = FindSettingsWindow(framework)) {
    ::SendMessageW(settings, WM_ZM_OPEN_CONTENTS_PAGE, reinterpret_cast<WPARAM>(page.c_str()), 0);
    return;
  }
  // A frame command is the main window's, whichever window runs it.
  ZmHtm_Command command(u"frame:settings:IDR_HTM_DIALOG_SETTINGS:" + page);
  command.ExecuteEx(nullptr);
}

}  // namespace app
