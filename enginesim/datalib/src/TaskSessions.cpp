#include "TaskSessions.h"

#include <algorithm>
#include <iterator>

#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

template <typename Field, typename Value>
void Put(Field* field, Value value) {
  if (field != nullptr) {
    *field = value;
  }
}

// The simulated engine counts no scanned items and keeps no current item, so a scan's fields read as empty.
void Fill(const SessionFields& fields, const TaskSession& session) {
  Put(fields.sessionId, session.id);
  Put(fields.state, session.state);
  const int64_t counts[] = {session.step, session.stepCount, session.finish, 0};
  for (size_t index = 0; index < std::size(counts); ++index) {
    Put(fields.counts[index], counts[index]);
  }
  Put(fields.startTime, int64_t{0});
  Put(fields.runTime, 0);
  Put(fields.percent, session.percent);
  if (fields.text != nullptr && fields.textSize > 0) {
    const size_t length = std::min<size_t>(session.text.size(), fields.textSize - 1);
    std::copy_n(session.text.begin(), length, fields.text);
    fields.text[length] = u'\0';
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
