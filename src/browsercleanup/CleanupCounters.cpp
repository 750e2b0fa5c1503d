/*
 * Writes the three clean-up counts as DWORD values into the clean-up key, creating it when missing
 * and replacing the counts of an earlier save.
 */
#include "browsercleanup/CleanupCounters.h"

#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/RegistryKey.h"

namespace browsercleanup {

void CleanupCounters::Save() const {
  RegistryKey key = RegistryKey::Create(kCleanupKeyPath, KEY_READ | KEY_WRITE);
  key.WriteDword(u"TotalPlugins", static_cast<DWORD>(totalPlugins));
  key.WriteDword(u"PluginsCleaned", static_cast<DWORD>(pluginsCleaned));
  key.WriteDword(u"PluginsToClean", static_cast<DWORD>(pluginsToClean));
}

}  // namespace browsercleanup
