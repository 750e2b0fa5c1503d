// The settings window as other parts of the program open it on one of its pages.

#include <string>

#include "app/object/Zm5_App.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "win32/MessageQueue.h"

namespace {

// The settings window's page as its window reports it, without the resource prefix.
constexpr const char16_t* kSettingsPageName = u"DIALOG_SETTINGS";

}  // namespace

HWND Zm5_App::GetSettingsDialogWindow() {
  HWND settings = nullptr;
  VisitHtmlWindows([&](ZmHtm_Base& window) {
    if (window.GetPageName() != kSettingsPageName) {
      return false;
    }
    settings = window.GetHwnd();
    return true;
  });
  return settings;
}

void Zm5_App::OpenSettingsPage(const std::u16string& page) {
  if (const HWND settings = GetSettingsDialogWindow()) {
    ::SendMessageW(settings, WM_ZM_OPEN_CONTENTS_PAGE, reinterpret_cast<WPARAM>(page.c_str()), 0);
    return;
  }
  // A frame command is the main window's, whichever window runs it.
  ZmHtm_Command command(u"frame:settings:IDR_HTM_DIALOG_SETTINGS:" + page);
  command.ExecuteEx(nullptr);
}
