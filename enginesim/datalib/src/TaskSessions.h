#pragma once

// Open enumerations of a scan task's sessions: its earlier sessions and its last run. An enumeration copies the
// sessions when it begins and fills the caller's bound fields on each step.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim {

struct TaskSession {
  int32_t id = 0;
  int32_t state = 0;
  // An update's progress: its step and step count in the first two counts, the finish marker in the third; a
  // scan's session has its files, folders and data scanned there.
  int64_t step = 0;
  int64_t stepCount = 0;
  int64_t finish = 0;
  int32_t percent = 0;
  std::u16string text;
  int64_t infected = 0;
  // Seconds since 1970, and seconds.
  int64_t startTime = 0;
  int32_t runTime = 0;
};

// The caller's out fields; any may be null.
struct SessionFields {
  int32_t* sessionId = nullptr;
  int64_t* counts[4] = {};  // files, folders, data, infected
  int64_t* startTime = nullptr;
  int32_t* runTime = nullptr;
  int32_t* state = nullptr;
  int32_t* percent = nullptr;
  LPWSTR text = nullptr;
  DWORD textSize = 0;
};

class TaskSessions {
 public:
  HANDLE Open(std::vector<TaskSession> sessions, const SessionFields& fields);
  // ERROR_SUCCESS with the fields filled, ERROR_NO_MORE_ITEMS at the end, ERROR_INVALID_HANDLE for an unknown
  // handle.
  DWORD Next(HANDLE find);
  // ERROR_SUCCESS, or ERROR_INVALID_HANDLE for an unknown handle.
  DWORD Close(HANDLE find);
  size_t OpenCount();

 private:
  struct Enumeration {
    std::vector<TaskSession> sessions;
    SessionFields fields;
    size_t next = 0;
  };

  std::mutex mutex_;
  std::map<uintptr_t, Enumeration> open_;
  uintptr_t lastHandle_ = 0;
};

// A task's earlier sessions as the engine's store keeps them (EngineState.h), each perhaps followed by
// ";start time;run time;files;folders;data"; one that does not read so is left out.
std::vector<TaskSession> ParseTaskSessions(const std::string& text);

}  // namespace enginesim
