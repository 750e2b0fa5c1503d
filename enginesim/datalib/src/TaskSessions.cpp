#include "TaskSessions.h"

#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

template <typename Field, typename Value>
void Put(Field* field, Value value) {
  if (field != nullptr) {
    *field = value;
  }
}

// The simulated engine counts nothing and keeps no current item, so those fields read as empty.
void Fill(const SessionFields& fields, const TaskSession& session) {
  Put(fields.sessionId, session.id);
  Put(fields.state, session.state);
  for (int64_t* count : fields.counts) {
    Put(count, int64_t{0});
  }
  Put(fields.startTime, int64_t{0});
  Put(fields.runTime, 0);
  Put(fields.percent, 0);
  if (fields.textSize > 0) {
    Put(fields.text, u'\0');
  }
}

}  // namespace

HANDLE TaskSessions::Open(std::vector<TaskSession> sessions, const SessionFields& fields) {
  std::lock_guard lock(mutex_);
  const uintptr_t handle = ++lastHandle_;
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

}  // namespace enginesim
