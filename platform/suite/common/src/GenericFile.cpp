/*
 * Hashes open files with SHA-256 and implements a file object that owns at most one handle. The
 * object is first given a path and then opened by mode, or both at once for a temporary file;
 * writing and hashing then use that handle. A null file_ means closed, and reopening, renaming or
 * deleting closes the current handle first.
 */
#include "suite/common/GenericFile.h"

#include <array>
#include <cstring>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/common/SuiteFolders.h"
#include "suite/crypto/Digest.h"
#include "win32/KernelObject.h"

namespace {

constexpr DWORD kSha256Size = 32;

// Rewinds first, so the hash covers the whole file wherever the caller had got to, and leaves the
// position at the end. The digest is filled only on success.
DWORD DigestOfHandle(HANDLE file, std::vector<uint8_t>& digest) {
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
    return GetLastError();
  }
  suite::crypto::Digest hash(suite::crypto::DigestAlgorithm::Sha256);
  std::array<uint8_t, 65536> block{};
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr)) {
      return GetLastError();
    }
    // A successful read of zero bytes marks the end of the file.
    if (read == 0) {
      break;
    }
    hash.Update({block.data(), read});
  }
  digest = hash.Finish();
  return ERROR_SUCCESS;
}

}  // namespace

DWORD sha256GenerateFromHandle(HANDLE file, BYTE* digest) {
  if (file == nullptr || digest == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<uint8_t> hash;
  // DigestOfHandle consults the last error to tell a failed seek from a valid position, so a stale
  // error must not linger.
  SetLastError(ERROR_SUCCESS);
  const DWORD status = DigestOfHandle(file, hash);
  if (status == ERROR_SUCCESS) {
    std::memcpy(digest, hash.data(), kSha256Size);
  }
  return status;
}

namespace kdw::root {

CGenericFile::~CGenericFile() { _Close(); }

DWORD CGenericFile::InitFile(LPCWSTR name) {
  if (name == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  _Close();
  // Only stores the path; the overload that takes a mode opens it.
  path_ = name;
  return ERROR_SUCCESS;
}

// Any mode other than kOpenForWriting opens an existing file for reading; writing creates the file
// or empties it.
DWORD CGenericFile::InitFile(DWORD openMode) {
  _Close();
  const bool writing = openMode == kOpenForWriting;
  file_ = CreateFileW(path_.c_str(), writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                      writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) {
    // The other methods test for null only, so the failure value must not stay in file_.
    file_ = nullptr;
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

DWORD CGenericFile::InitTempFile() {
  CStr temporary;
  if (const DWORD status = temporary.GetTempFile(); status != ERROR_SUCCESS) {
    return status;
  }
  InitFile(temporary.c_str());
  // GetTempFile has already created the file to reserve its name, and this open truncates it.
  return InitFile(kOpenForWriting);
}

DWORD CGenericFile::writein(const void* data, DWORD size) {
  if (file_ == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  DWORD written = 0;
  if (!WriteFile(file_, data, size, &written, nullptr)) {
    return GetLastError();
  }
  return written == size ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

DWORD CGenericFile::hashblock(DWORD algorithm, BYTE* digest, DWORD size) {
  if (algorithm != kHashAlgorithmSha256) {
    return ERROR_NOT_SUPPORTED;
  }
  if (digest == nullptr || size < kSha256Size) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  if (file_ == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  // Hashing reads through file_, so the file must have been opened for reading. A larger buffer is
  // fine; 32 bytes are written.
  return sha256GenerateFromHandle(file_, digest);
}

void CGenericFile::_Close() {
  if (file_ != nullptr) {
    CloseHandle(file_);
  }
  file_ = nullptr;
}

DWORD CGenericFile::DeleteFileW() {
  // The handle was opened without delete sharing, so it has to go before the file can. The path
  // stays set.
  _Close();
  return ::DeleteFileW(path_.c_str()) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace kdw::root
