#pragma once

// The simulated engine for the connections list and page: its firewall and core, and the connection changes,
// failures and journal of its test control.

#include <filesystem>
#include <string>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "htmlui/testing/SimulatedEngine.h"

namespace firewalltest {

class ConnectionsEngine {
 public:
  explicit ConnectionsEngine(const std::filesystem::path& programFolder);
  ~ConnectionsEngine();
  ConnectionsEngine(const ConnectionsEngine&) = delete;
  ConnectionsEngine& operator=(const ConnectionsEngine&) = delete;

  IZemroCore& Core() const { return engine_.Core(); }
  IZemroFirewall& Firewall() const { return *firewall_; }
  IZemroLog& Log() const { return engine_.Log(); }
  // "AddConnection", "ChangeConnection" or "RemoveConnection" with a JSON description; the answer.
  uint32_t Change(const char* step, const std::string& description) const;
  void InjectFailure(const char* operation, uint32_t status) const;
  // "AddActivityLogRecord", "AddConnectionLogRecord" or "AnnounceMoreLogRecords" with its argument; the answer.
  uint32_t ChangeLog(const char* step, const std::string& description) const;
  // "SetBlockedApplications", "SetAllowedApplications" or "SetCleanupApplications" with a JSON array (or null);
  // the answer.
  uint32_t ChangeApplicationLists(const char* step, const std::string& description) const;
  std::string Journal() const { return engine_.Journal(); }
  void ClearJournal() const { engine_.ClearJournal(); }

 private:
  htmlui::testing::SimulatedEngine engine_;
  HMODULE control_ = nullptr;
  IZemroFirewall* firewall_ = nullptr;
};

}  // namespace firewalltest
