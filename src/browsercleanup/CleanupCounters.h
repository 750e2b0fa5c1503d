#pragma once

// The clean-up page's counts, kept as REG_DWORD values of the clean-up key itself; the statistics read
// "PluginsCleaned" back.

#include <cstdint>

namespace browsercleanup {

struct CleanupCounters {
  int32_t totalPlugins = 0;
  int32_t pluginsToClean = 0;
  int32_t pluginsCleaned = 0;

  // Creates or opens the clean-up key and writes the three values; failures are silent.
  void Save() const;
};

}  // namespace browsercleanup
