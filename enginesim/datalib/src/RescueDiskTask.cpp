#include "RescueDiskTask.h"

#include <algorithm>
#include <vector>

#include <json/value.h>

#include "EngineState.h"
#include "EngineStore.h"
#include "NotificationScenario.h"
#include "SimulatedEngine.h"
#include "StoreText.h"
#include "crt/CaseFold.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

constexpr int32_t kRunning = 1;
constexpr int32_t kLastRunning = 3;
constexpr int32_t kCancelled = 4;
constexpr int64_t kToolkitDownloadStage = 1;
constexpr int64_t kDefinitionsStage = 3;
constexpr DWORD kIsoFile = 0;
constexpr DWORD kUsbDrive = 1;
constexpr DWORD kServiceNotReachable = 1753;

bool ServiceStopped(SimulatedEngine& engine) { return StateValue(engine, kStateServiceStopped, 0) != 0; }

bool IsRunning(const std::optional<RescueDiskSession>& session) {
  return session && session->state >= kRunning && session->state <= kLastRunning;
}

DWORD Store(SimulatedEngine& engine, const RescueDiskSession& session) {
  return WriteEntry(
      engine, kStateSection, kStateRescueDiskSession,
      std::to_string(session.state) + ";" + std::to_string(session.stage) + ";" + std::to_string(session.progress));
}

bool IsChange(const Json::Value& change) {
  if (!change.isObject()) {
    return false;
  }
  for (const std::string& name : change.getMemberNames()) {
    const bool known = name == "state" || name == "stage" || name == "progress";
    const bool fits = name == "stage" ? change[name].isInt64() : change[name].isInt();
    if (!known || !fits) {
      return false;
    }
  }
  return true;
}

std::optional<RescueDiskSession> StoredSession(SimulatedEngine& engine) {
  std::string text;
  if (ReadEntry(engine, kStateSection, kStateRescueDiskSession, text) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::vector<std::string> fields = SplitStoreText(text, ';');
  if (fields.size() != 3) {
    return std::nullopt;
  }
  const std::optional<int32_t> state = ParseDecimal(fields[0]);
  const std::optional<int64_t> stage = ParseWideDecimal(fields[1]);
  const std::optional<int32_t> progress = ParseDecimal(fields[2]);
  if (!state || !stage || !progress) {
    return std::nullopt;
  }
  return RescueDiskSession{*state, *stage, *progress};
}

int64_t NowMs() { return static_cast<int64_t>(crt::CurrentClock().TickCount()); }

struct Timeline {
  int64_t start = 0;
  int64_t stepsTaken = 0;
};

std::optional<Timeline> ReadTimeline(SimulatedEngine& engine) {
  std::string text;
  if (ReadEntry(engine, kStateSection, kStateRescueDiskTimeline, text) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::vector<std::string> fields = SplitStoreText(text, ';');
  const std::optional<int64_t> start = fields.size() == 2 ? ParseWideDecimal(fields[0]) : std::nullopt;
  const std::optional<int64_t> taken = fields.size() == 2 ? ParseWideDecimal(fields[1]) : std::nullopt;
  if (!start || !taken || *taken < 0) {
    return std::nullopt;
  }
  return Timeline{*start, *taken};
}

DWORD StoreTimeline(SimulatedEngine& engine, const Timeline& timeline) {
  return WriteEntry(engine, kStateSection, kStateRescueDiskTimeline,
                    std::to_string(timeline.start) + ";" + std::to_string(timeline.stepsTaken));
}

std::vector<ScenarioStep> RescueDiskSteps() {
  std::vector<ScenarioStep> steps = PrefixScenarioSteps();
  std::erase_if(steps, [](const ScenarioStep& step) { return step.slot != kChangeRescueDiskStep; });
  return steps;
}

// Lays the steps whose time has come over the running session, in time order, each journaled as the scenario's
// other steps are; a step that ends the session leaves the later ones untaken.
void TakeDueSteps(SimulatedEngine& engine) {
  const std::optional<Timeline> timeline = ReadTimeline(engine);
  if (!timeline || !IsRunning(StoredSession(engine))) {
    return;
  }
  const std::vector<ScenarioStep> steps = RescueDiskSteps();
  // A clock that went back counts as no time.
  const uint64_t elapsed = static_cast<uint64_t>(std::max<int64_t>(NowMs() - timeline->start, 0));
  auto taken = static_cast<size_t>(timeline->stepsTaken);
  while (taken < steps.size() && steps[taken].afterMs <= elapsed && IsRunning(StoredSession(engine))) {
    const std::string& arguments = steps[taken].arguments;
    engine.Call(std::string("RescueDisk:") + kChangeRescueDiskStep, arguments,
                [&] { return ChangeRescueDisk(engine, arguments); });
    ++taken;
  }
  if (static_cast<int64_t>(taken) != timeline->stepsTaken) {
    StoreTimeline(engine, {timeline->start, static_cast<int64_t>(taken)});
  }
}

}  // namespace

bool IsRescueDiskTask(const std::string& taskGuid) { return crt::AsciiToLower(taskGuid) == kRescueDiskTask; }

std::optional<RescueDiskSession> ReadRescueDiskSession(SimulatedEngine& engine) {
  TakeDueSteps(engine);
  return StoredSession(engine);
}

DWORD StartRescueDiskSession(SimulatedEngine& engine, DWORD kind, const std::u16string& target, DWORD toolkitKind) {
  if ((kind != kIsoFile && kind != kUsbDrive) || target.empty()) {
    return ERROR_INVALID_PARAMETER;
  }
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  if (IsRunning(ReadRescueDiskSession(engine))) {
    return ERROR_ALREADY_EXISTS;
  }
  // An installed deployment kit leaves no toolkit to fetch.
  const DWORD stored = Store(engine, {kRunning, toolkitKind == 0 ? kDefinitionsStage : kToolkitDownloadStage, 0});
  return stored != ERROR_SUCCESS ? stored : StoreTimeline(engine, {NowMs(), 0});
}

DWORD CancelRescueDiskSession(SimulatedEngine& engine) {
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  std::optional<RescueDiskSession> session = ReadRescueDiskSession(engine);
  if (!IsRunning(session)) {
    return ERROR_NOT_FOUND;
  }
  session->state = kCancelled;
  return Store(engine, *session);
}

DWORD ChangeRescueDisk(SimulatedEngine& engine, const std::string& description) {
  std::optional<Json::Value> change = outsidejson::ParseOutsideJson(description);
  if (change && change->isArray() && change->size() == 1) {
    change = (*change)[0];
  }
  if (!change || !IsChange(*change)) {
    return ERROR_INVALID_PARAMETER;
  }
  RescueDiskSession session = StoredSession(engine).value_or(RescueDiskSession{});
  if (change->isMember("state")) {
    session.state = (*change)["state"].asInt();
  }
  if (change->isMember("stage")) {
    session.stage = (*change)["stage"].asInt64();
  }
  if (change->isMember("progress")) {
    session.progress = (*change)["progress"].asInt();
  }
  return Store(engine, session);
}

}  // namespace enginesim
