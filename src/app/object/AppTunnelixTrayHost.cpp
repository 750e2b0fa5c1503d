/*
 * Supplies the VPN tray window with resources, commands and the main window. Icons and menus are
 * looked up in the language module first and then through the MFC resource search, so a language
 * module need not carry them all.
 */
#include "app/object/AppTunnelixTrayHost.h"

#include "app/object/Zm5_MainWnd.h"
#include "gdi/Images.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/AfxResources.h"
#include "modules/Modules.h"

IZemroCore* AppTunnelixTrayHost::EngineCore() { return context_.Core(); }

HICON AppTunnelixTrayHost::LoadVpnIcon(UINT id) {
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
  if (HMODULE language = htmlui::ResourceModules().language.Module()) {
    if (HICON icon = LoadIconW(language, name)) {
      return icon;
    }
  }
  // Reached when there is no language module or it lacks the icon. The search uses RT_GROUP_ICON
  // because LoadIconW finds an icon by its group, not by a single image.
  return LoadIconW(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

std::u16string AppTunnelixTrayHost::LoadVpnText(UINT id) { return htmlui::LanguageString(id); }

HMENU AppTunnelixTrayHost::LoadVpnMenu(UINT id) {
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
  if (HMODULE language = htmlui::ResourceModules().language.Module()) {
    if (HMENU menu = LoadMenuW(language, name)) {
      return menu;
    }
  }
  return LoadMenuW(AfxFindResourceHandle(name, RT_MENU), name);
}

void AppTunnelixTrayHost::RunVpnCommand(const std::u16string& command) {
  ZmHtm_Command parsed(command);
  // Run without a source window, so the command has no window of its own to act on.
  parsed.ExecuteEx(nullptr);
}

void AppTunnelixTrayHost::ShowMainWindow() {
  // Does nothing while the main window object does not exist.
  if (Zm5_MainWnd* window = mainWindow_.get()) {
    window->ShowAndActivate();
  }
}
