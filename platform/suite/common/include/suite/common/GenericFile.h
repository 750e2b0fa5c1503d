#pragma once

// kdwCmnBS's file object and file digests, over the file handles of the machine prefix.

#include <string>

#include "crt/WinTypes.h"

// The digest algorithm numbers of the suite's hashing: 54 is SHA-256 (32 bytes).
inline constexpr DWORD kHashAlgorithmSha256 = 54;

// SHA-256 of the whole file behind an open handle (read from its start) into 32 bytes: ERROR_SUCCESS or
// the error of reading it.
DWORD sha256GenerateFromHandle(HANDLE file, BYTE* digest);

namespace kdw::root {

class CGenericFile {
 public:
  // Opening for reading an existing file, shared for reading.
  static constexpr DWORD kDefaultOpen = 0;
  // Opening for writing, replacing what was there.
  static constexpr DWORD kOpenForWriting = 1;

  CGenericFile() = default;
  // Closes the file without deleting it.
  ~CGenericFile();
  CGenericFile(const CGenericFile&) = delete;
  CGenericFile& operator=(const CGenericFile&) = delete;

  // Names the file; nothing is opened yet. ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a null name.
  DWORD InitFile(LPCWSTR name);
  // Opens the named file: ERROR_SUCCESS or the error.
  DWORD InitFile(DWORD openMode = kDefaultOpen);
  // A new file in the suite's temporary folder, named and opened for writing.
  DWORD InitTempFile();
  DWORD writein(const void* data, DWORD size);
  // The digest of the whole file into `digest` of `size` bytes: ERROR_SUCCESS, ERROR_NOT_SUPPORTED for
  // an unknown algorithm, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_HANDLE when not open, or a read error.
  DWORD hashblock(DWORD algorithm, BYTE* digest, DWORD size);
  void _Close();
  DWORD DeleteFileW();
  LPCWSTR GetPath() const { return path_.c_str(); }

 private:
  std::u16string path_;
  HANDLE file_ = nullptr;
};

}  // namespace kdw::root
