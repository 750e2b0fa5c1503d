#pragma once

// An archive of named entries, opened lazily by its operations. Every operation answers 0 or a Windows
// error code; ReadFile answers 122 with the needed size when the caller's slot is too small.

#include <string>
#include <utility>

#include "crt/WinTypes.h"

// What GetFileInfo fills: 48 bytes, the four times all the entry's date and time.
struct ResFileInfo {
  DWORD attributes = 0;
  DWORD reserved = 0;
  ULONGLONG size = 0;
  FILETIME creationTime;
  FILETIME lastAccessTime;
  FILETIME lastWriteTime;
  FILETIME changeTime;
};
static_assert(sizeof(ResFileInfo) == 48);

class ResFileInterface {
 public:
  // `access`: the Windows access bits (GENERIC_READ, GENERIC_WRITE); `disposition`: the Windows creation
  // values (1 create new, 2 create always, 3 open existing, 4 open always, 5 truncate existing).
  ResFileInterface(std::u16string path, DWORD access, DWORD disposition)
      : disposition_(disposition), access_(access), path_(std::move(path)) {}
  virtual ~ResFileInterface() = default;
  ResFileInterface(const ResFileInterface&) = delete;
  ResFileInterface& operator=(const ResFileInterface&) = delete;

  virtual DWORD Close() = 0;
  virtual DWORD Open() = 0;
  // `size` in: the buffer's size; a smaller value than the entry's size receives that size with 122.
  virtual DWORD ReadFile(LPCWSTR name, void* buffer, DWORD* size) = 0;
  virtual DWORD ExtractFile(LPCWSTR name, LPCWSTR diskPath, bool overwrite) = 0;
  virtual DWORD CreateFolder(LPCWSTR name) = 0;
  virtual DWORD GetFileInfo(LPCWSTR name, ResFileInfo* info) = 0;
  // `time` null: the current system time.
  virtual DWORD WriteFile(LPCWSTR name, const void* data, DWORD size, const SYSTEMTIME* time, bool overwrite) = 0;
  virtual DWORD AddFile(LPCWSTR name, LPCWSTR diskPath, bool overwrite) = 0;

 protected:
  DWORD disposition_;
  DWORD access_;
  std::u16string path_;
};
