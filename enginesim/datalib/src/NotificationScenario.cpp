/*
 * Plays a scenario, a JSON array of timed steps in the store folder, against the simulated engine.
 * The text is parsed into steps sorted by delay, and one background thread waits for each step's
 * moment and hands it to a callback. That callback sends steps with known names to the log, the
 * firewall or the clean-up service and raises the others as journaled notifications. A mutex
 * guards the stop flag and the thread handle, so the destructor can interrupt a wait and join.
 */
#include "NotificationScenario.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <json/json.h>

#include "AppInfoLists.h"
#include "DustRangerService.h"
#include "FirewallLog.h"
#include "NotificationRaiser.h"
#include "RescueDiskTask.h"
#include "SimulatedEngine.h"
#include "StoreLocation.h"
#include "TunnelixStore.h"
#include "crt/ErrorCodes.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

// Nothing means no folder or a file that did not open; an empty file still gives an empty text,
// which goes on to the parser.
std::optional<std::string> ScenarioText() {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return std::nullopt;
  }
  std::ifstream file(*folder / kScenarioFileName, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// Gives the unfiltered list, including the steps StartPrefixScenario leaves out. A scenario that
// is absent and one that cannot be read both give an empty list.
std::vector<ScenarioStep> PrefixScenarioSteps() {
  const std::optional<std::string> text = ScenarioText();
  std::vector<ScenarioStep> steps;
  std::string error;
  if (!text || !ReadScenario(*text, steps, error)) {
    return {};
  }
  return steps;
}

// Appends to steps without clearing it first. Only bad JSON or a non-array fails; an entry that is
// no object or has no string slot is skipped.
bool ReadScenario(const std::string& text, std::vector<ScenarioStep>& steps, std::string& error) {
  const std::optional<Json::Value> read = outsidejson::ParseOutsideJson(text, &error);
  if (!read) {
    return false;
  }
  const Json::Value& values = *read;
  if (!values.isArray()) {
    error = "the scenario is no JSON array";
    return false;
  }
  for (const Json::Value& entry : values) {
    if (!entry.isObject() || !entry["slot"].isString()) {
      continue;
    }
    const Json::Value& after = entry["afterMs"];
    // A missing, negative or non-integer delay counts as 0. Absent arguments become an empty
    // array, while an explicit null stays "null", which the raiser refuses as no array.
    steps.push_back({after.isUInt64() ? after.asUInt64() : 0, entry["slot"].asString(),
                     entry.isMember("arguments") ? Compact(entry["arguments"]) : "[]"});
  }
  // Run waits for the steps in list order, so they must be sorted. Stability keeps file order for
  // equal delays: 300, 100 (a), 100 (b) becomes a, b, 300.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const ScenarioStep& a, const ScenarioStep& b) { return a.afterMs < b.afterMs; });
  return true;
}

NotificationScenario::~NotificationScenario() {
  {
    // The flag is set under the lock so that the wake-up cannot fall between the thread's check
    // and its wait. The lock is released before the join because Run needs it to leave; a raise
    // under way is finished first.
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void NotificationScenario::Start(std::vector<ScenarioStep> steps, RaiseStep raise) {
  std::lock_guard guard(mutex_);
  // The thread stays joinable after its last step, so a scenario runs at most once per object.
  if (thread_.joinable() || stopping_) {
    return;
  }
  const uint64_t start = clock_.TickCount();
  thread_ = std::thread([this, steps = std::move(steps), raise = std::move(raise), start]() mutable {
    Run(std::move(steps), raise, start);
  });
}

bool NotificationScenario::Started() const {
  std::lock_guard guard(mutex_);
  return thread_.joinable();
}

void NotificationScenario::Run(std::vector<ScenarioStep> steps, const RaiseStep& raise, uint64_t start) {
  for (const ScenarioStep& step : steps) {
    {
      std::unique_lock lock(mutex_);
      // Due times are absolute, so a slow raise does not shift later steps: with start 5000 and
      // delays 100 and 300, they fall due at 5100 and 5300.
      clock_.WaitUntil(lock, wake_, start + step.afterMs, [this] { return stopping_; });
      if (stopping_) {
        return;
      }
    }
    // Raised with the mutex released, so Started and the destructor's stop request are not held up
    // by a handler.
    raise(step);
  }
}

DWORD RaiseJournaledNotification(SimulatedEngine& engine, const std::string& slot, const std::string& arguments) {
  return engine.Call("Notify:" + slot, arguments, [&]() -> DWORD {
    KeepRaisedTunnelixState(engine, slot, arguments);
    const RaiseOutcome outcome =
        RaiseNotification({engine.core().NotificationSink(), engine.firewall().NotificationSink()}, slot, arguments);
    for (const std::string& answers : outcome.recordAnswers) {
      engine.journal().Record("Notify:" + slot + " answered: " + answers);
    }
    // Tests for presence, not value, so a handler's answer of 0 is returned as it is.
    if (outcome.answer) {
      return *outcome.answer;
    }
    return outcome.error == kNoSinkRegistered ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
  });
}

// The log's own step: its one argument is a sample line, as the control export takes it.
void AddScenarioStatisticsSample(SimulatedEngine& engine, const std::string& arguments) {
  const std::optional<Json::Value> values = outsidejson::ParseOutsideJson(arguments);
  engine.log().AddStatisticsSample(values && values->isArray() && (*values)[0].isString() ? (*values)[0].asString()
                                                                                          : "");
}

void StartPrefixScenario(SimulatedEngine& engine) {
  // Shared by all calls and bound to the clock current at the first one. Its thread uses the
  // engine by reference, so the engine must outlive the run.
  static NotificationScenario scenario(crt::CurrentClock());
  if (scenario.Started()) {
    return;
  }
  const std::optional<std::string> text = ScenarioText();
  std::vector<ScenarioStep> steps;
  std::string error;
  if (!text) {
    return;
  }
  if (!ReadScenario(*text, steps, error)) {
    // Nothing has started at this point, so a later call reads the file again.
    engine.journal().Record("Notify scenario not read: " + error);
    return;
  }
  // The rescue disc's steps count from a creation's start and the clean-up service's run steps from a run's start:
  // the task and the service take them themselves (RescueDiskTask.h, DustRangerService.h).
  std::erase_if(steps, [](const ScenarioStep& step) {
    return step.slot == kChangeRescueDiskStep || step.slot == kChangeDustRangerScanStep ||
           step.slot == kChangeDustRangerCleanStep;
  });
  scenario.Start(std::move(steps), [&engine](const ScenarioStep& step) {
    if (step.slot == kStatisticsSampleStep) {
      AddScenarioStatisticsSample(engine, step.arguments);
      return;
    }
    if (step.slot == kAddConnectionStep || step.slot == kChangeConnectionStep || step.slot == kRemoveConnectionStep) {
      engine.firewall().ChangeConnections(step.slot, step.arguments);
      return;
    }
    if (step.slot == kAddActivityLogRecordStep || step.slot == kAddConnectionLogRecordStep ||
        step.slot == kAnnounceLogRecordsStep) {
      engine.log().ChangeFirewallLog(step.slot, step.arguments);
      return;
    }
    if (AppInfoLists::KindOfStep(step.slot)) {
      engine.firewall().ChangeApplicationLists(step.slot, step.arguments);
      return;
    }
    if (step.slot == kChangeDustRangerStep) {
      engine.Call(std::string("DustRanger:") + kChangeDustRangerStep, step.arguments,
                  [&] { return ChangeDustRanger(engine, step.arguments); });
      return;
    }
    RaiseJournaledNotification(engine, step.slot, step.arguments);
  });
}

}  // namespace enginesim
