// The settings window as other parts of the program open it on one of its pages.

#include <string>

#include "app/object/SettingsWindow.h"
#include "app/object/Zm5_App.h"

HWND Zm5_App::GetSettingsDialogWindow() { return app::FindSettingsWindow(*this); }

void Zm5_App::OpenSettingsPage(const std::u16string& page) { app::OpenSettingsPage(*this, page); }
