/*
 * Simulates the cleaning service through texts kept in the engine's state section, one session per
 * task as "status;counter" or "status;counter;stage". Starting a scan or a clean-up writes a
 * running session and records a scenario run. Progress comes when a session is read:
 * ReadDustRangerSession first applies the run's due steps through ChangeDustRanger and only then
 * reads the stored text. Pause, resume and stop rewrite the status of the scan's sessions, which
 * also decides whether its run takes further steps.
 */
#include "DustRangerService.h"

#include <algorithm>
#include <array>
#include <initializer_list>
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

// The status values a session stores as its first field. Running and paused count as active and
// block a new scan; only running lets a scenario run go on.
constexpr int32_t kRunning = 1;
constexpr int32_t kPaused = 2;
constexpr int32_t kStopped = 4;
// Compared with the first word of the service entry, not with a session's status, although the
// number equals kRunning.
constexpr DWORD kServiceBusy = 1;
constexpr DWORD kServiceNotReachable = 1753;
// Each name serves twice: as a member of a change description and as the last part of the setting
// it writes.
constexpr std::array<const char*, 6> kResultSettings = {"Services", "Garbage",  "Bloatware",
                                                        "Tweaks",   "Toolbars", "CleaningResult"};

// A task of the service: its GUID, where its session is kept and its name in the scenario step.
struct ServiceTask {
  const char* guid;
  const char* stateKey;
  const char* stepName;
};

// The GUIDs here must be in lower case, since FindTask lowers only the one it is asked for.
constexpr std::array<ServiceTask, 5> kServiceTasks = {{
    {kDustRangerCleanTask, kStateDustRangerCleanSession, "clean"},
    {kDustRangerTweakTask, kStateDustRangerTweakSession, "tweak"},
    {kDustRangerFirstTask, kStateDustRangerFirstSession, "first"},
    {kDustRangerBootTask, kStateDustRangerBootSession, "boot"},
    {kDustRangerSecondTask, kStateDustRangerSecondSession, "second"},
}};

const ServiceTask* FindTask(const std::string& taskGuid) {
  const std::string lower = crt::AsciiToLower(taskGuid);
  const auto found = std::find_if(kServiceTasks.begin(), kServiceTasks.end(),
                                  [&](const ServiceTask& task) { return lower == task.guid; });
  return found == kServiceTasks.end() ? nullptr : &*found;
}

const char* SessionKey(const std::string& taskGuid) {
  const ServiceTask* task = FindTask(taskGuid);
  // A GUID outside the table falls back to the second task's session, so a caller that must tell
  // them apart asks IsDustRangerTask first.
  return task == nullptr ? kStateDustRangerSecondSession : task->stateKey;
}

// Empty fields are kept: "4;7" gives two fields, "4;7;" three with an empty last one, and an empty
// text one empty field.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// A session without a stage keeps the two fields it always had.
std::string SessionText(const DustRangerSession& session) {
  std::string text = std::to_string(session.status) + ";" + std::to_string(session.counter);
  // Status 1, counter 0 and stage 5 give "1;0;5"; with stage 0 the text is "1;0", and
  // StoredSession reads the missing field back as 0.
  return session.stage == 0 ? text : text + ";" + std::to_string(session.stage);
}

// No session is written as an empty text, which StoredSession splits into a single field and so
// reads as no session again.
DWORD StoreSession(SimulatedEngine& engine, const char* key, const std::optional<DustRangerSession>& session) {
  return WriteEntry(engine, kStateSection, key, session ? SessionText(*session) : "");
}

bool ServiceStopped(SimulatedEngine& engine) { return StateValue(engine, kStateServiceStopped, 0) != 0; }

bool IsActive(const std::optional<DustRangerSession>& session) {
  return session && (session->status == kRunning || session->status == kPaused);
}

// Moves every session in `from` to `to`.
DWORD MoveSessions(SimulatedEngine& engine, std::initializer_list<int32_t> from, int32_t to) {
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  // The clean task is not among them, so pause, resume and stop leave a clean-up as it is. A
  // session whose status is not in `from` stays too, and the call still succeeds.
  for (const char* task : {kDustRangerFirstTask, kDustRangerSecondTask}) {
    std::optional<DustRangerSession> session = ReadDustRangerSession(engine, task);
    if (session && std::find(from.begin(), from.end(), session->status) != from.end()) {
      // Only the status changes: pausing "1;40" stores "2;40", so resuming goes on from the same
      // counter and stage.
      session->status = to;
      StoreSession(engine, SessionKey(task), session);
    }
  }
  return ERROR_SUCCESS;
}

// Accepts null, [status, counter] or [status, counter, stage], where only the stage may need 64
// bits. SessionOf converts without checks of its own and relies on this having passed.
bool IsSessionValue(const Json::Value& value) {
  const bool sized = value.isArray() && (value.size() == 2 || value.size() == 3);
  return value.isNull() || (sized && value[0].isInt() && value[1].isInt() && (value.size() == 2 || value[2].isInt64()));
}

std::optional<DustRangerSession> SessionOf(const Json::Value& value) {
  if (value.isNull()) {
    return std::nullopt;
  }
  return DustRangerSession{value[0].asInt(), value[1].asInt(), value.size() == 3 ? value[2].asInt64() : 0};
}

bool IsTaskName(const std::string& name) {
  return std::any_of(kServiceTasks.begin(), kServiceTasks.end(),
                     [&](const ServiceTask& task) { return name == task.stepName; });
}

// One unknown name or one value of the wrong type refuses the whole description. ChangeDustRanger
// asks this before its first write, so a refused change alters nothing.
bool IsChange(const Json::Value& change) {
  if (!change.isObject()) {
    return false;
  }
  for (const std::string& name : change.getMemberNames()) {
    const Json::Value& value = change[name];
    const bool known = name == "service" || IsTaskName(name) ||
                       std::find(kResultSettings.begin(), kResultSettings.end(), name) != kResultSettings.end();
    const bool fits = IsTaskName(name) ? IsSessionValue(value) : value.isInt();
    if (!known || !fits) {
      return false;
    }
  }
  return true;
}

// Reads the text as it stands, without taking due steps. RunGoesOn needs this form, because
// ReadDustRangerSession would lead it back into TakeDueRunSteps.
std::optional<DustRangerSession> StoredSession(SimulatedEngine& engine, const std::string& taskGuid) {
  std::string text;
  if (ReadEntry(engine, kStateSection, SessionKey(taskGuid), text) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::vector<std::string> fields = Fields(text);
  const bool sized = fields.size() == 2 || fields.size() == 3;
  const std::optional<int32_t> status = sized ? ParseDecimal(fields[0]) : std::nullopt;
  const std::optional<int32_t> counter = sized ? ParseDecimal(fields[1]) : std::nullopt;
  // Two fields mean stage 0, whereas a third field that is not a number makes the session
  // unreadable.
  const std::optional<int64_t> stage = fields.size() == 3 ? ParseWideDecimal(fields[2]) : std::optional<int64_t>(0);
  if (!status || !counter || !stage) {
    return std::nullopt;
  }
  return DustRangerSession{*status, *counter, *stage};
}

// The scan runs the first and the second task, a clean-up the clean task alone.
struct RunKind {
  const char* name;
  const char* stepSlot;
  std::array<const char*, 2> tasks;
};

// The name is what StartRun records and FindRunKind looks up again, so the two must stay in step.
// The null slot of the clean run is skipped by RunGoesOn.
constexpr RunKind kScanRun{"scan", kChangeDustRangerScanStep, {kDustRangerFirstTask, kDustRangerSecondTask}};
constexpr RunKind kCleanRun{"clean", kChangeDustRangerCleanStep, {kDustRangerCleanTask, nullptr}};

const RunKind* FindRunKind(const std::string& name) {
  return name == kScanRun.name ? &kScanRun : name == kCleanRun.name ? &kCleanRun : nullptr;
}

// A scan goes on while at least one of its two tasks is running; a paused or absent session does
// not count.
bool RunGoesOn(SimulatedEngine& engine, const RunKind& kind) {
  return std::any_of(kind.tasks.begin(), kind.tasks.end(), [&](const char* task) {
    const std::optional<DustRangerSession> session = task != nullptr ? StoredSession(engine, task) : std::nullopt;
    return session && session->status == kRunning;
  });
}

// Lays the latest run's steps whose time has come over the service; a run that no longer runs (finished, stopped or
// paused) takes none.
void TakeDueRunSteps(SimulatedEngine& engine) {
  const std::optional<ScenarioRun> run = ReadScenarioRun(engine, kStateDustRangerRunTimeline);
  const RunKind* kind = run ? FindRunKind(run->kind) : nullptr;
  if (kind == nullptr) {
    return;
  }
  // Each due step goes through ChangeDustRanger, the same way as a direct change, and that
  // function takes no due steps itself, so applying one does not start another round.
  TakeDueScenarioSteps(
      engine, *run,
      {kStateDustRangerRunTimeline, "DustRanger", kind->stepSlot, [&] { return RunGoesOn(engine, *kind); },
       [&](const std::string& arguments) { return ChangeDustRanger(engine, arguments); }});
}

// Scan and clean-up use the same timeline key, so the steps followed are those of whichever
// started last.
DWORD StartRun(SimulatedEngine& engine, const RunKind& kind) {
  return StartScenarioRun(engine, kStateDustRangerRunTimeline, kind.name);
}

}  // namespace

bool IsDustRangerTask(const std::string& taskGuid) { return FindTask(taskGuid) != nullptr; }

std::optional<DustRangerSession> ReadDustRangerSession(SimulatedEngine& engine, const std::string& taskGuid) {
  // The due steps must come before the read, or the caller would get the session as it was at the
  // previous look. A read can therefore write to the stored state.
  TakeDueRunSteps(engine);
  return StoredSession(engine, taskGuid);
}

// When the service is stopped, `state` is left untouched, so the caller must look at the result
// first.
DWORD DustRangerAvailability(SimulatedEngine& engine, int32_t& state) {
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  state = StateValue(engine, kStateDustRangerState, 0);
  return ERROR_SUCCESS;
}

DWORD DustRangerStatus(SimulatedEngine& engine, DWORD& serviceState, DWORD& second, DWORD& third) {
  if (ServiceStopped(engine)) {
    return kServiceNotReachable;
  }
  std::string text;
  std::array<DWORD, 3> words{};
  if (ReadEntry(engine, kStateSection, kStateDustRangerService, text) == ERROR_SUCCESS) {
    const std::vector<std::string> fields = Fields(text);
    // Fields that are missing or not numbers count as 0 and those after the third are ignored:
    // "1;0;0" gives 1, 0 and 0, and so does "1".
    for (size_t index = 0; index < words.size() && index < fields.size(); ++index) {
      words[index] = static_cast<DWORD>(ParseDecimal(fields[index]).value_or(0));
    }
  }
  serviceState = words[0];
  second = words[1];
  third = words[2];
  return ERROR_SUCCESS;
}

DWORD StartDustRangerSessions(SimulatedEngine& engine) {
  DWORD serviceState = 0;
  DWORD second = 0;
  DWORD third = 0;
  if (const DWORD status = DustRangerStatus(engine, serviceState, second, third); status != ERROR_SUCCESS) {
    return status;
  }
  // Reading the sessions also takes due steps, so a scan whose last step has just ended it no
  // longer blocks a new one.
  if (serviceState == kServiceBusy || IsActive(ReadDustRangerSession(engine, kDustRangerFirstTask)) ||
      IsActive(ReadDustRangerSession(engine, kDustRangerSecondTask))) {
    return ERROR_ALREADY_EXISTS;
  }
  // A second session left from an earlier scan, say "4;90", is cleared so that it does not pass
  // for a result of the new one. Only the first session is set running here; the second appears
  // once a change gives it a value.
  StoreSession(engine, kStateDustRangerSecondSession, std::nullopt);
  StartRun(engine, kScanRun);
  return StoreSession(engine, kStateDustRangerFirstSession, DustRangerSession{kRunning, 0});
}

DWORD StopDustRangerSessions(SimulatedEngine& engine) { return MoveSessions(engine, {kRunning, kPaused}, kStopped); }

DWORD PauseDustRangerSessions(SimulatedEngine& engine) { return MoveSessions(engine, {kRunning}, kPaused); }

DWORD ResumeDustRangerSessions(SimulatedEngine& engine) { return MoveSessions(engine, {kPaused}, kRunning); }

// A clean session already there is replaced by a fresh one with its counter at 0.
DWORD StartDustRangerClean(SimulatedEngine& engine) {
  StartRun(engine, kCleanRun);
  return StoreSession(engine, kStateDustRangerCleanSession, DustRangerSession{kRunning, 0, 0});
}

DWORD ChangeDustRanger(SimulatedEngine& engine, const std::string& description) {
  std::optional<Json::Value> change = outsidejson::ParseOutsideJson(description);
  // A scenario step carries its arguments as an array, so [{"service": 1}] is read like
  // {"service": 1}.
  if (change && change->isArray() && change->size() == 1) {
    change = (*change)[0];
  }
  if (!change || !IsChange(*change)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (change->isMember("service")) {
    // Only the first word can be given: a service value of 1 stores "1;0;0", setting the other two
    // back to 0.
    WriteEntry(engine, kStateSection, kStateDustRangerService, std::to_string((*change)["service"].asInt()) + ";0;0");
  }
  for (const ServiceTask& task : kServiceTasks) {
    if (change->isMember(task.stepName)) {
      // A null clears the task's session, and [1, 50] stores "1;50". Tasks the description does
      // not name keep theirs.
      StoreSession(engine, task.stateKey, SessionOf((*change)[task.stepName]));
    }
  }
  for (const char* setting : kResultSettings) {
    if (change->isMember(setting)) {
      WriteSetting(engine, std::string("zemrocfg://zemro5/DustRanger/") + setting,
                   std::to_string((*change)[setting].asInt()));
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace enginesim
