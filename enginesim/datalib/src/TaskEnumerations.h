#pragma once

// Open enumerations of the scan tasks, each a snapshot of the task list taken when it began.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim {

class TaskEnumerations {
 public:
  HANDLE Open(std::vector<std::string> taskGuids);
  // ERROR_SUCCESS with the next GUID, ERROR_NO_MORE_ITEMS at the end, ERROR_INVALID_HANDLE for an unknown
  // handle.
  DWORD Next(HANDLE find, std::string& taskGuid);
  // ERROR_SUCCESS, or ERROR_INVALID_HANDLE for an unknown handle.
  DWORD Close(HANDLE find);
  size_t OpenCount();

 private:
  struct Enumeration {
    std::vector<std::string> taskGuids;
    size_t next = 0;
  };

  std::mutex mutex_;
  std::map<uintptr_t, Enumeration> open_;
  uintptr_t lastHandle_ = 0;
};

}  // namespace enginesim
