#pragma once

// What the application keeps from preparing the HTML engine and the resources: the template pool, the
// engine's version and the values the remote-content requests send.

#include <atomic>
#include <cstdint>
#include <memory>

#include "htmlui/resources/ZmHtm_File.h"

struct EngineVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
};

struct HtmlSetupState {
  std::unique_ptr<ZmHtm_File> pool;
  EngineVersion engineVersion;
  // Read by the engine's notification threads.
  std::atomic<bool> htmlReady = false;
};
