#pragma once

// A timeline of notifications that a program run meets: the prefix's scenario file, read when the program
// registers its sink, raises each slot at its time after registration on a thread of its own. The file is a
// JSON array of steps {"afterMs": 2000, "slot": "OnVirusBlocked", "arguments": [...]} (arguments as
// RaiseNotification reads them); steps run in time order, steps of one time in file order.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "crt/Clock.h"

namespace enginesim {

class SimulatedEngine;

// Beside the engine's stores.
inline constexpr const char* kScenarioFileName = "notifications.json";
// A step of this name adds its argument, a sample line ("Provider;time;values"), to the log's live statistics
// instead of raising a notification. Steps named "AddConnection", "ChangeConnection" and "RemoveConnection" change
// the firewall's connections with their one argument, a connection description (SimulatedFirewall.h).
// A step named "ChangeDustRanger" moves the clean-up service (DustRangerService.h). Steps named "ChangeRescueDisk"
// move the rescue disc's task and count from a creation's start instead (RescueDiskTask.h). Steps named
// "AddActivityLogRecord", "AddConnectionLogRecord" and "AnnounceMoreLogRecords" change the firewall's logs
// (FirewallLog.h). Steps named "SetBlockedApplications", "SetAllowedApplications" and "SetCleanupApplications"
// replace one of the firewall's lists of applications (AppInfoLists.h).
inline constexpr const char* kStatisticsSampleStep = "AddStatisticsSample";

struct ScenarioStep {
  uint64_t afterMs = 0;
  std::string slot;
  // Compact JSON.
  std::string arguments;
};

// The steps of the prefix's scenario file, sorted by time; none without a file or for a file that is no JSON array.
std::vector<ScenarioStep> PrefixScenarioSteps();

// Steps sorted by time; a step without a slot name is left out. False, with the reason, for a text that is no
// JSON array.
bool ReadScenario(const std::string& text, std::vector<ScenarioStep>& steps, std::string& error);

class NotificationScenario {
 public:
  using RaiseStep = std::function<void(const ScenarioStep&)>;

  explicit NotificationScenario(crt::Clock& clock) : clock_(clock) {}
  // Waits for a step being raised, then ends the timeline.
  ~NotificationScenario();
  NotificationScenario(const NotificationScenario&) = delete;
  NotificationScenario& operator=(const NotificationScenario&) = delete;

  // Only the first start of a scenario runs; the times count from now.
  void Start(std::vector<ScenarioStep> steps, RaiseStep raise);
  bool Started() const;

 private:
  void Run(std::vector<ScenarioStep> steps, const RaiseStep& raise, uint64_t start);

  crt::Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// Reads the prefix's scenario file, when there is one, and starts it once for the engine's registered sinks;
// each raised step is journaled with its answer as "Notify:<slot>".
void StartPrefixScenario(SimulatedEngine& engine);

// Raises one slot of the registered sinks and journals it as "Notify:<slot>"; ERROR_INVALID_PARAMETER for an
// unknown slot or a description that is no JSON array, ERROR_INVALID_HANDLE without the slot's sink.
DWORD RaiseJournaledNotification(SimulatedEngine& engine, const std::string& slot, const std::string& arguments);

}  // namespace enginesim
