/*
 * Brings the interface in line with the engine after a change. The engine reloads first, its
 * stored language is then compared with the one shown, and the main window is reloaded last so
 * that its page reflects the outcome.
 */
#include "notify/core/TrayLanguageRefresh.h"

#include <cstdint>
#include <optional>

#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/UiLanguageSetting.h"

namespace notify {
namespace {

void FollowEngineLanguage(TrayRequestHost& host, IZemroCore& core) {
  const std::optional<DWORD> stored = GetUILanguage(core);
  if (!stored) {
    return;
  }
  const auto language = static_cast<int32_t>(*stored);
  const int32_t previous = host.UiLanguage();
  if (language == previous) {
    return;
  }
  host.SetUiLanguage(language);
  // The setting and the interface must not name a language whose texts are not there.
  if (!host.LoadLanguageResources(language)) {
    // With language 1 shown and 2 stored, a failed load of 2 writes 1 back to both the engine and
    // the host.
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
