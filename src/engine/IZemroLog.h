#pragma once

// The engine's log as the data library hands it out (kdwGetLog), never deleted by the caller.
// Enumerations: a find-first operation binds the caller's output fields and gives a handle; FindNext
// fills them with the next record and answers ERROR_NO_MORE_ITEMS (259) at the end; FindClose ends the
// enumeration on every path.

#include "crt/WinTypes.h"

class IZemroLog {
 public:
  virtual DWORD FindNext(HANDLE find) = 0;
  virtual DWORD FindClose(HANDLE find) = 0;

 protected:
  virtual ~IZemroLog() = default;
};
