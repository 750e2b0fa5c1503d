/*
 * Plays the two update tasks from text entries in the engine's state section. Starting one stores
 * the current time and a first session; each later read compares the clock with that time,
 * overwrites the stored session with the timeline step reached and parses it. No thread or timer
 * moves an update on, so its progress becomes visible only through ReadUpdateSession. The same
 * state section also supplies the version facts for the status record.
 */
#include "UpdateSessions.h"

#include <cstring>
#include <vector>

#include "EngineState.h"
#include "EngineStore.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

constexpr int32_t kSessionRunning = 1;
constexpr size_t kSessionNumbers = 5;
constexpr DWORD kServiceNotReachable = 1753;

struct UpdateKeys {
  const char* session;
  const char* timeline;
};

// The comparison is exact, so a GUID in another letter case is an unknown task.
std::optional<UpdateKeys> KeysOf(const std::string& taskGuid) {
  if (taskGuid == kDefinitionsUpdateTask) {
    return UpdateKeys{kStateDefinitionsUpdateSession, kStateDefinitionsUpdateTimeline};
  }
  if (taskGuid == kProgramUpdateTask) {
    return UpdateKeys{kStateProgramUpdateSession, kStateProgramUpdateTimeline};
  }
  return std::nullopt;
}

std::string StartedKey(const UpdateKeys& keys) { return std::string(keys.session) + "Started"; }

// Kept as a positive decimal in the state, which holds 31-bit numbers.
int32_t NowMs() { return static_cast<int32_t>(crt::CurrentClock().TickCount() & 0x7FFFFFFF); }

struct TimelineStep {
  uint64_t afterMs = 0;
  UpdateSession session;
};

std::vector<TimelineStep> ParseTimeline(const std::string& text) {
  std::vector<TimelineStep> steps;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('|', start);
    end = end == std::string::npos ? text.size() : end;
    const std::string item = text.substr(start, end - start);
    // Only the first colon divides time from session, so a session's text may hold ":", but not
    // "|". From "0:1;1;2;0;0;A|500:1;2;2;50;0;B" come two steps, at 0 and 500 ms.
    const size_t colon = item.find(':');
    const std::optional<int32_t> after = ParseDecimal(item.substr(0, colon));
    const std::optional<UpdateSession> session =
        colon == std::string::npos ? std::nullopt : ParseUpdateSession(item.substr(colon + 1));
    // An item without a colon, with a negative time or with an unreadable session is skipped, and
    // the others still count.
    if (after && *after >= 0 && session) {
      steps.push_back({static_cast<uint64_t>(*after), *session});
    }
    start = end + 1;
  }
  return steps;
}

std::string StateText(SimulatedEngine& engine, const std::string& key) {
  std::string text;
  ReadEntry(engine, kStateSection, key, text);
  return text;
}

// Moves the stored session to the last step of its timeline whose time has come since the update started.
void Advance(SimulatedEngine& engine, const UpdateKeys& keys) {
  const std::optional<int32_t> started = ParseDecimal(StateText(engine, StartedKey(keys)));
  // Without a start time the stored session stays as it is, so one set directly in the store is
  // read back unmoved.
  if (!started) {
    return;
  }
  // NowMs wraps at 31 bits, after about 24.8 days. A clock below the start counts as no time
  // passed, since a negative difference would become a huge unsigned one and jump to the last
  // step.
  const uint64_t elapsed = NowMs() >= *started ? static_cast<uint64_t>(NowMs() - *started) : 0;
  const std::vector<TimelineStep> steps = ParseTimeline(StateText(engine, keys.timeline));
  const TimelineStep* reached = nullptr;
  // The last match in list order wins, so steps belong in rising order of time: with steps at 0,
  // 500 and 900, an elapsed 600 picks the one at 500.
  for (const TimelineStep& step : steps) {
    if (step.afterMs <= elapsed) {
      reached = &step;
    }
  }
  if (reached != nullptr) {
    WriteEntry(engine, kStateSection, keys.session, UpdateSessionText(reached->session));
  }
}

// Copying bytes needs no alignment of the record at the offset.
void PutWord(BYTE* record, size_t offset, uint32_t value) { std::memcpy(record + offset, &value, sizeof(value)); }

void PutTime(BYTE* record, size_t offset, int64_t value) { std::memcpy(record + offset, &value, sizeof(value)); }

}  // namespace

std::optional<UpdateSession> ParseUpdateSession(const std::string& text) {
  int32_t numbers[kSessionNumbers] = {};
  size_t start = 0;
  for (int32_t& number : numbers) {
    const size_t end = text.find(';', start);
    const std::optional<int32_t> parsed =
        ParseDecimal(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!parsed) {
      return std::nullopt;
    }
    number = *parsed;
    // When the separators run out, the start moves to the end, so the next number is parsed from
    // an empty text; after the fifth number everything left is the text, with any ";" in it.
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return UpdateSession{numbers[0], numbers[1],        numbers[2], static_cast<uint32_t>(numbers[3]),
                       numbers[4], text.substr(start)};
}

// Writes the fields in the order ParseUpdateSession reads them; the text has to stay last because
// its ";" are not escaped.
std::string UpdateSessionText(const UpdateSession& session) {
  return std::to_string(session.state) + ";" + std::to_string(session.step) + ";" + std::to_string(session.count) +
         ";" + std::to_string(session.percent) + ";" + std::to_string(session.finish) + ";" + session.text;
}

bool IsUpdateTask(const std::string& taskGuid) { return KeysOf(taskGuid).has_value(); }

std::optional<UpdateSession> ReadUpdateSession(SimulatedEngine& engine, const std::string& taskGuid) {
  const std::optional<UpdateKeys> keys = KeysOf(taskGuid);
  if (!keys) {
    return std::nullopt;
  }
  // Must come before the parse, which would otherwise return the step stored by an earlier read.
  Advance(engine, *keys);
  return ParseUpdateSession(StateText(engine, keys->session));
}

DWORD StartUpdateSession(SimulatedEngine& engine, const std::string& taskGuid) {
  const std::optional<UpdateKeys> keys = KeysOf(taskGuid);
  if (!keys) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (StateValue(engine, kStateServiceStopped, 0) != 0) {
    return kServiceNotReachable;
  }
  // Reading through the timeline first lets an update whose last step has come due be started
  // again, instead of being refused on an outdated session.
  const std::optional<UpdateSession> current = ReadUpdateSession(engine, taskGuid);
  // A nonzero finish marker ends a session even while its state is still 1.
  if (current && current->state == kSessionRunning && current->finish == 0) {
    return ERROR_ALREADY_EXISTS;
  }
  // Replaces the old start, so the timeline counts from zero again.
  WriteEntry(engine, kStateSection, StartedKey(*keys), std::to_string(NowMs()));
  const std::vector<TimelineStep> steps = ParseTimeline(StateText(engine, keys->timeline));
  // The first step is stored at once, whatever its time; without a timeline the session is step 1
  // of 1 at 0 percent and stays so until the store is changed.
  const UpdateSession first = steps.empty() ? UpdateSession{kSessionRunning, 1, 1, 0, 0, ""} : steps.front().session;
  return WriteEntry(engine, kStateSection, keys->session, UpdateSessionText(first));
}

// The offsets are the status record's, in bytes.
void FillVersionFacts(SimulatedEngine& engine, BYTE* record) {
  // Words take 4 bytes and times 8, so the last write, at 1336, needs a record of at least 1344
  // bytes.
  PutWord(record, 80, static_cast<uint32_t>(StateValue(engine, "DefinitionsVersion", 0)));
  PutTime(record, 88, StateValue(engine, "DefinitionsDate", 0));
  PutWord(record, 96, static_cast<uint32_t>(StateValue(engine, "Detections", 0)));
  PutWord(record, 108, static_cast<uint32_t>(StateValue(engine, "LatestDefinitionsVersion", 0)));
  PutWord(record, 112, static_cast<uint32_t>(StateValue(engine, "LatestProgramVersion", 0)));
  PutTime(record, 120, StateValue(engine, "LastUpdateAttempt", 0));
  PutTime(record, 1336, StateValue(engine, "ProgramDate", 0));
}

}  // namespace enginesim
