/*
 * Steps through a task's sessions and writes each one into variables the caller bound when
 * opening. ParseTaskSessions builds such sessions from the store's text, Open keeps them with the
 * bound pointers, and each Next fills the pointers from the following session. One mutex guards
 * the open enumerations and the handle counter, and is held while the caller's variables are
 * written.
 */
#include "TaskSessions.h"

#include <algorithm>
#include <iterator>

#include "EngineStore.h"
#include "StoreText.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

template <typename Field, typename Value>
void Put(Field* field, Value value) {
  if (field != nullptr) {
    *field = value;
  }
}

void Fill(const SessionFields& fields, const TaskSession& session) {
  Put(fields.sessionId, session.id);
  Put(fields.state, session.state);
  // The order must match the slots of SessionFields::counts. The first three slots carry files,
  // folders and data for a scan, but step, step count and finish marker for an update.
  const int64_t counts[] = {session.step, session.stepCount, session.finish, session.infected};
  for (size_t index = 0; index < std::size(counts); ++index) {
    Put(fields.counts[index], counts[index]);
  }
  Put(fields.startTime, session.startTime);
  Put(fields.runTime, session.runTime);
  Put(fields.percent, session.percent);
  // The size counts characters with the terminator: 4 turns "abcdef" into "abc" and a null. A size
  // of 0 must be skipped, as size - 1 would wrap and even the terminator would not fit.
  if (fields.text != nullptr && fields.textSize > 0) {
    const size_t length = std::min<size_t>(session.text.size(), fields.textSize - 1);
    std::copy_n(session.text.begin(), length, fields.text);
    fields.text[length] = u'\0';
  }
}

constexpr size_t kSessionFields = 5;
constexpr size_t kScanFields = 5;

// Start time, run time, files, folders and data after the common fields; false when one does not read.
bool ReadScanFields(const std::vector<std::string>& fields, TaskSession& session) {
  // Indexes fields 5 to 9 unchecked, so the caller must have made sure that there are ten.
  const std::optional<int64_t> start = ParseWideDecimal(fields[kSessionFields]);
  const std::optional<int32_t> runTime = ParseDecimal(fields[kSessionFields + 1]);
  const std::optional<int64_t> files = ParseWideDecimal(fields[kSessionFields + 2]);
  const std::optional<int64_t> folders = ParseWideDecimal(fields[kSessionFields + 3]);
  const std::optional<int64_t> data = ParseWideDecimal(fields[kSessionFields + 4]);
  // Nothing is assigned until all five have been read, so a failure leaves the session unchanged.
  if (!start || !runTime || !files || !folders || !data) {
    return false;
  }
  session.startTime = *start;
  session.runTime = *runTime;
  session.step = *files;
  session.stepCount = *folders;
  session.finish = *data;
  return true;
}

}  // namespace

HANDLE TaskSessions::Open(std::vector<TaskSession> sessions, const SessionFields& fields) {
  std::lock_guard lock(mutex_);
  const uintptr_t handle = ++lastHandle_;
  // Only the pointers are copied, not what they point to: the caller's variables must live until
  // the last Next on this handle.
  open_[handle] = Enumeration{std::move(sessions), fields, 0};
  return reinterpret_cast<HANDLE>(handle);
}

DWORD TaskSessions::Next(HANDLE find) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(reinterpret_cast<uintptr_t>(find));
  if (found == open_.end()) {
    return ERROR_INVALID_HANDLE;
  }
  Enumeration& enumeration = found->second;
  if (enumeration.next >= enumeration.sessions.size()) {
    return ERROR_NO_MORE_ITEMS;
  }
  Fill(enumeration.fields, enumeration.sessions[enumeration.next++]);
  return ERROR_SUCCESS;
}

DWORD TaskSessions::Close(HANDLE find) {
  std::lock_guard lock(mutex_);
  return open_.erase(reinterpret_cast<uintptr_t>(find)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

size_t TaskSessions::OpenCount() {
  std::lock_guard lock(mutex_);
  return open_.size();
}

std::vector<TaskSession> ParseTaskSessions(const std::string& text) {
  std::vector<TaskSession> sessions;
  for (const std::string& entry : SplitStoreText(text, '|')) {
    const std::vector<std::string> fields = SplitStoreText(entry, ';');
    // Five fields, as in "7;3;100;2;Done" for id, state, percent, infected and text, or ten with
    // the scan's. A ";" inside the text shifts the count, and an entry with six fields is left
    // out.
    if (fields.size() != kSessionFields && fields.size() != kSessionFields + kScanFields) {
      continue;
    }
    const std::optional<int32_t> id = ParseDecimal(fields[0]);
    const std::optional<int32_t> state = ParseDecimal(fields[1]);
    const std::optional<int32_t> percent = ParseDecimal(fields[2]);
    const std::optional<int64_t> infected = ParseWideDecimal(fields[3]);
    if (!id || !state || !percent || !infected) {
      continue;
    }
    TaskSession session;
    session.id = *id;
    session.state = *state;
    session.percent = *percent;
    session.text = crt::Utf8ToUtf16(fields[4]);
    session.infected = *infected;
    // The short form leaves times and counts at zero; a long one with an unreadable scan field is
    // dropped whole.
    if (fields.size() == kSessionFields || ReadScanFields(fields, session)) {
      sessions.push_back(session);
    }
  }
  return sessions;
}

}  // namespace enginesim
