#pragma once

// A handle that ReadFile and WriteFile serve although no file on disk stands behind it, such as one end of
// a named pipe. The library that makes such handles decides what a read or write means for them.

#include "crt/WinTypes.h"
#include "win32/KernelObject.h"

namespace fs {

class ByteStream : public win32::KernelObject {
 public:
  // Both set the last error and answer FALSE on failure; `done` holds what was moved either way.
  virtual BOOL Read(void* buffer, DWORD toRead, DWORD& done) = 0;
  virtual BOOL Write(const void* buffer, DWORD toWrite, DWORD& done) = 0;
};

}  // namespace fs
