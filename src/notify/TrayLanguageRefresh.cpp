/*
 * Makes the tray adopt the engine's language setting, then reloads the main window if there is
 * one, so that the page is built again only after the language has settled; without a core only
 * the reload happens.
 */
#include "notify/TrayLanguageRefresh.h"

#include <cstdint>

#include "engine/interfaces/SettingNames.h"

namespace notify {
namespace {

void FollowEngineLanguage(TrayRequestHost& host, IZemroCore& core) {
  int32_t language = 0;
  if (core.GetPropertyInt(settings_keys::kUiLanguage, &language) != 0) {
    return;
  }
  const int32_t previous = host.UiLanguage();
  if (language == previous) {
    return;
  }
  // The host switches before the texts are loaded, so a failed load has to put the previous
  // language back in both the setting and the host.
  host.SetUiLanguage(language);
  // The setting and the interface must not name a language whose texts are not there.
  if (!host.LoadLanguageResources(language)) {
    core.SetPropertyInt(settings_keys::kUiLanguage, previous);
    host.SetUiLanguage(previous);
  }
}

void ReloadMainWindow(TrayRequestHost& host) {
  switch (host.MainWindow()) {
    case MainWindowState::kVisible:
      host.ReloadMainWindow(true);
      return;
    case MainWindowState::kHidden:
      host.ReloadMainWindow(false);
      return;
    case MainWindowState::kNone:
      return;
  }
}

}  // namespace

void RefreshTrayLanguage(TrayRequestHost& host, IZemroCore* core) {
  if (core != nullptr) {
    host.RefreshProductState();
    core->ReloadLanguage();
    FollowEngineLanguage(host, *core);
  }
  ReloadMainWindow(host);
}

}  // namespace notify
