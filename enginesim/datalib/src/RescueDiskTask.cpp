/*
 * Keeps the rescue disc's session as one text entry and moves it forward lazily: no thread runs
 * here, the due scenario steps are applied when the session is read. Start and cancel therefore go
 * through ReadRescueDiskSession, so that they judge the session as it stands now. ChangeRescueDisk
 * is what a due step calls, and it works on the stored session directly.
 */
#include "RescueDiskTask.h"

#include <vector>

#include <json/value.h>

#include "EngineState.h"
#include "EngineStore.h"
#include "ScenarioRun.h"
#include "SimulatedEngine.h"
#include "StoreText.h"
#include "crt/CaseFold.h"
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

// A creation without a toolkit download is written as "1;3;0"; StoredSession relies on this order
// and on exactly three fields.
DWORD Store(SimulatedEngine& engine, const RescueDiskSession& session) {
  return WriteEntry(
      engine, kStateSection, kStateRescueDiskSession,
      std::to_string(session.state) + ";" + std::to_string(session.stage) + ";" + std::to_string(session.progress));
}

// Unknown names are refused along with values that are no integers; only the stage may need 64
// bits. An empty object passes and changes nothing.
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

// A malformed entry reads like a missing one, so it never counts as a running session.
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

// A creation is the task's one kind of run.
constexpr const char* kCreationRun = "creation";

// Lays the steps whose time has come over the running session.
void TakeDueSteps(SimulatedEngine& engine) {
  const std::optional<ScenarioRun> run = ReadScenarioRun(engine, kStateRescueDiskTimeline);
  if (!run) {
    return;
  }
  // The running check uses StoredSession, since ReadRescueDiskSession would come back into this
  // function without end.
  TakeDueScenarioSteps(
      engine, *run,
      {kStateRescueDiskTimeline, "RescueDisk", kChangeRescueDiskStep, [&] { return IsRunning(StoredSession(engine)); },
       [&](const std::string& arguments) { return ChangeRescueDisk(engine, arguments); }});
}

}  // namespace

// Only the given GUID is folded, so kRescueDiskTask has to stay in lower case.
bool IsRescueDiskTask(const std::string& taskGuid) { return crt::AsciiToLower(taskGuid) == kRescueDiskTask; }

std::optional<RescueDiskSession> ReadRescueDiskSession(SimulatedEngine& engine) {
  TakeDueSteps(engine);
  return StoredSession(engine);
}

// The arguments are checked before the service, so a wrong target kind answers 87 even while the
// service is stopped.
DWORD StartRescueDiskSession(SimulatedEngine& engine, DWORD kind, const std::u16string& target, DWORD toolkitKind) {
  if ((kind != kIsoFile && kind != kUsbDrive) || target.empty()) {
    return ERROR_INVALID_PARAMETER;
  }
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  // Reading takes the due steps first: a session whose final step has come due no longer blocks a
  // new creation.
  if (IsRunning(ReadRescueDiskSession(engine))) {
    return ERROR_ALREADY_EXISTS;
  }
  // An installed deployment kit leaves no toolkit to fetch.
  const DWORD stored = Store(engine, {kRunning, toolkitKind == 0 ? kDefinitionsStage : kToolkitDownloadStage, 0});
  // The timeline starts only once the session is stored, as its steps are laid over a running
  // session.
  return stored != ERROR_SUCCESS ? stored : StartScenarioRun(engine, kStateRescueDiskTimeline, kCreationRun);
}

DWORD CancelRescueDiskSession(SimulatedEngine& engine) {
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  // A step due by now may already have ended the session, in which case there is nothing left to
  // cancel.
  std::optional<RescueDiskSession> session = ReadRescueDiskSession(engine);
  if (!IsRunning(session)) {
    return ERROR_NOT_FOUND;
  }
  // Stage and progress stay where the creation stopped: "2;3;40" becomes "4;3;40".
  session->state = kCancelled;
  return Store(engine, *session);
}

DWORD ChangeRescueDisk(SimulatedEngine& engine, const std::string& description) {
  std::optional<Json::Value> change = outsidejson::ParseOutsideJson(description);
  // Accepts the change as a bare object or as the only element of an argument array.
  if (change && change->isArray() && change->size() == 1) {
    change = (*change)[0];
  }
  // The whole change is checked before the first field is taken, so a refused one leaves the
  // stored session untouched.
  if (!change || !IsChange(*change)) {
    return ERROR_INVALID_PARAMETER;
  }
  // Fields left out keep their stored value: {"progress": 40} over "1;3;0" gives "1;3;40", and
  // over no session "0;0;40".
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
