#include "DustRangerService.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include <json/value.h>

#include "EngineState.h"
#include "EngineStore.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "suite/json/OutsideJson.h"

namespace enginesim {
namespace {

constexpr int32_t kRunning = 1;
constexpr int32_t kPaused = 2;
constexpr int32_t kStopped = 4;
constexpr DWORD kServiceBusy = 1;
constexpr DWORD kServiceNotReachable = 1753;
constexpr std::array<const char*, 4> kIssueCounters = {"Services", "Garbage", "Bloatware", "Tweaks"};

const char* SessionKey(const std::string& taskGuid) {
  return crt::AsciiToLower(taskGuid) == kDustRangerFirstTask ? kStateDustRangerFirstSession
                                                             : kStateDustRangerSecondSession;
}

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

DWORD StoreSession(SimulatedEngine& engine, const char* key, const std::optional<DustRangerSession>& session) {
  return WriteEntry(engine, kStateSection, key,
                    session ? std::to_string(session->status) + ";" + std::to_string(session->counter) : "");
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
  for (const char* task : {kDustRangerFirstTask, kDustRangerSecondTask}) {
    std::optional<DustRangerSession> session = ReadDustRangerSession(engine, task);
    if (session && std::find(from.begin(), from.end(), session->status) != from.end()) {
      session->status = to;
      StoreSession(engine, SessionKey(task), session);
    }
  }
  return ERROR_SUCCESS;
}

bool IsSessionValue(const Json::Value& value) {
  return value.isNull() || (value.isArray() && value.size() == 2 && value[0].isInt() && value[1].isInt());
}

std::optional<DustRangerSession> SessionOf(const Json::Value& value) {
  if (value.isNull()) {
    return std::nullopt;
  }
  return DustRangerSession{value[0].asInt(), value[1].asInt()};
}

bool IsChange(const Json::Value& change) {
  if (!change.isObject()) {
    return false;
  }
  for (const std::string& name : change.getMemberNames()) {
    const Json::Value& value = change[name];
    const bool known = name == "service" || name == "first" || name == "second" ||
                       std::find(kIssueCounters.begin(), kIssueCounters.end(), name) != kIssueCounters.end();
    const bool fits = name == "first" || name == "second" ? IsSessionValue(value) : value.isInt();
    if (!known || !fits) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsDustRangerTask(const std::string& taskGuid) {
  const std::string lower = crt::AsciiToLower(taskGuid);
  return lower == kDustRangerFirstTask || lower == kDustRangerSecondTask;
}

std::optional<DustRangerSession> ReadDustRangerSession(SimulatedEngine& engine, const std::string& taskGuid) {
  std::string text;
  if (ReadEntry(engine, kStateSection, SessionKey(taskGuid), text) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::vector<std::string> fields = Fields(text);
  const std::optional<int32_t> status = fields.size() == 2 ? ParseDecimal(fields[0]) : std::nullopt;
  const std::optional<int32_t> counter = fields.size() == 2 ? ParseDecimal(fields[1]) : std::nullopt;
  if (!status || !counter) {
    return std::nullopt;
  }
  return DustRangerSession{*status, *counter};
}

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
  if (serviceState == kServiceBusy || IsActive(ReadDustRangerSession(engine, kDustRangerFirstTask)) ||
      IsActive(ReadDustRangerSession(engine, kDustRangerSecondTask))) {
    return ERROR_ALREADY_EXISTS;
  }
  StoreSession(engine, kStateDustRangerSecondSession, std::nullopt);
  return StoreSession(engine, kStateDustRangerFirstSession, DustRangerSession{kRunning, 0});
}

DWORD StopDustRangerSessions(SimulatedEngine& engine) { return MoveSessions(engine, {kRunning, kPaused}, kStopped); }

DWORD PauseDustRangerSessions(SimulatedEngine& engine) { return MoveSessions(engine, {kRunning}, kPaused); }

DWORD ResumeDustRangerSessions(SimulatedEngine& engine) { return MoveSessions(engine, {kPaused}, kRunning); }

DWORD ChangeDustRanger(SimulatedEngine& engine, const std::string& description) {
  std::optional<Json::Value> change = suite::json::ParseOutsideJson(description);
  if (change && change->isArray() && change->size() == 1) {
    change = (*change)[0];
  }
  if (!change || !IsChange(*change)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (change->isMember("service")) {
    WriteEntry(engine, kStateSection, kStateDustRangerService, std::to_string((*change)["service"].asInt()) + ";0;0");
  }
  if (change->isMember("first")) {
    StoreSession(engine, kStateDustRangerFirstSession, SessionOf((*change)["first"]));
  }
  if (change->isMember("second")) {
    StoreSession(engine, kStateDustRangerSecondSession, SessionOf((*change)["second"]));
  }
  for (const char* counter : kIssueCounters) {
    if (change->isMember(counter)) {
      WriteSetting(engine, std::string("zemrocfg://zemro5/DustRanger/") + counter,
                   std::to_string((*change)[counter].asInt()));
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace enginesim
