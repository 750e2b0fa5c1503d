#pragma once

// Open enumerations of a session's items (what a scan found), each a copy taken when it began that fills the
// caller's bound buffers and fields on each step. Their handles never meet those of the session enumerations,
// so the log's FindNext and FindClose can tell the two apart.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim {

struct SessionItem {
  std::u16string object;
  std::u16string detection;
  int32_t kind = 0;
  int32_t errorCode = 0;
  int32_t status = 0;
  int64_t value = 0;
};

// The caller's buffers (sizes in characters) and out fields; any may be null.
struct ItemFields {
  LPWSTR object = nullptr;
  DWORD objectSize = 0;
  LPWSTR detection = nullptr;
  DWORD detectionSize = 0;
  int32_t* kind = nullptr;
  int32_t* errorCode = nullptr;
  int32_t* status = nullptr;
  int64_t* value = nullptr;
};

class SessionItems {
 public:
  HANDLE Open(std::vector<SessionItem> items, const ItemFields& fields);
  bool Owns(HANDLE find) const;
  // ERROR_SUCCESS with the fields filled, ERROR_NO_MORE_ITEMS at the end, ERROR_INVALID_HANDLE for an unknown
  // handle.
  DWORD Next(HANDLE find);
  DWORD Close(HANDLE find);
  size_t OpenCount();

 private:
  struct Enumeration {
    std::vector<SessionItem> items;
    ItemFields fields;
    size_t next = 0;
  };

  std::mutex mutex_;
  std::map<uintptr_t, Enumeration> open_;
  uintptr_t lastHandle_ = kFirstHandle;
  static constexpr uintptr_t kFirstHandle = 0x40000000;
};

// The items as the engine's store keeps them: "kind;error code;status;value;object;detection", items separated
// by "|". An item that does not read so is left out.
std::vector<SessionItem> ParseSessionItems(const std::string& text);

}  // namespace enginesim
