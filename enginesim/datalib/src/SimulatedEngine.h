#pragma once

// The simulated engine inside the data library: one per loaded copy of the library, made on first use.
// Every call goes through Call, which answers an injected status instead of running the call when a test
// queued one, and journals the call with its status.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "EngineSharedEvents.h"
#include "FailureInjector.h"
#include "Journal.h"
#include "SimulatedCore.h"
#include "SimulatedFirewall.h"
#include "SimulatedLog.h"
#include "suite/settings/BackgroundSync.h"
#include "suite/settings/StoreFile.h"

namespace enginesim {

// Beside the engine's stores: when a run made this file, the journal is appended to it.
inline constexpr const char* kJournalFileName = "journal.txt";

class SimulatedEngine {
 public:
  static SimulatedEngine& Instance();

  DWORD Call(const std::string& name, const std::string& arguments, const std::function<DWORD()>& body);

  Journal& journal() { return journal_; }
  FailureInjector& failures() { return failures_; }
  SimulatedCore& core() { return core_; }
  SimulatedLog& log() { return log_; }
  SimulatedFirewall& firewall() { return firewall_; }
  EngineSharedEvents& sharedEvents() { return *sharedEvents_; }

  // The stores are shared by the library's threads; hold this lock while using them.
  std::mutex& storeMutex() { return storeMutex_; }
  suite::settings::StoreFile& settings() { return settings_; }
  suite::settings::StoreFile& uiValues() { return uiValues_; }

 private:
  SimulatedEngine();

  Journal journal_;
  FailureInjector failures_;
  std::mutex storeMutex_;
  // Flushes what the stores write off the caller's thread, the user interface's among them; it outlives them.
  suite::settings::BackgroundSync storeSync_;
  suite::settings::StoreFile settings_;
  suite::settings::StoreFile uiValues_;
  SimulatedCore core_;
  SimulatedLog log_;
  SimulatedFirewall firewall_;
  // Made once the library knows its prefix, which names the events; the engine service has them from its start.
  std::unique_ptr<EngineSharedEvents> sharedEvents_;
};

}  // namespace enginesim
